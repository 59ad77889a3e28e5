#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QPagedPaintDevice>
#include <optional>
#include <string>

#include "verdicts/CtVerdicts.h"

namespace travenor {

// What the report says of where and when it was made.
struct ReportHeading {
    std::string when;    // "2026-12-10 09:41"
    std::string source;  // "instrument on /dev/ttyUSB0", "file records.txt"
    std::string creator;
    bool letter = false;  // Letter paper, else A4
    // The file's own creation date; the clock's when none.
    std::optional<QDateTime> created;
    // What of the input was not read and so not judged; empty when all was.
    std::string leftOut;
};

// Whether Letter is the usual paper where the locale is; A4 elsewhere.
bool letterPaper(const QLocale& locale);
// The locale whose paper the report is printed on: as the C library picks
// it for LC_PAPER, from LC_ALL, else LC_PAPER, else LANG.
QLocale paperLocale();

// SOURCE_DATE_EPOCH, where it is set: the fixed time a reproducible build
// dates what it makes by, whole seconds from 1970 to the end of year 9999.
// Set to anything else, an error.
std::optional<QDateTime> sourceDateEpoch(std::string& error);
// The time the report is made: now, or the fixed time where given, so that
// the same records make the same report.
std::string reportTime(const std::optional<QDateTime>& fixed);

// The test report as a PDF: the job's heading and every CT with its verdict;
// then per CT its identity, its verdict, a summary per phase, a chart of
// ratio error against current per measured phase with the class's limits,
// and its records with their verdicts; signature lines at the end; "page k
// of n" on each page. Needs a QGuiApplication for its fonts.
QByteArray pdfReport(const JudgedJob& report, const ReportHeading& heading);
// The same pages on another paged device: a printer, a print preview.
void paintReport(const JudgedJob& report, const ReportHeading& heading, QPagedPaintDevice& device);

}  // namespace travenor
