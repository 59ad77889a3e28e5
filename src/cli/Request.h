#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <variant>

#include "formats/RecordExport.h"
#include "verdicts/CtVerdicts.h"
#include "verdicts/Job.h"

namespace travenor::cli {

enum class Verb { List, Download, Live, Convert, Report };

// What the command line asks for, read and checked whole before anything
// is opened.
struct Request {
    Verb verb = Verb::List;
    // Table for the report is its PDF.
    ExportFormat format = ExportFormat::Table;
    int port = 0;    // the port named, 1 to 16; 0 for none
    QString device;  // the device named; empty for none
    QString output;  // empty or "-" for standard output
    QString file;    // convert FILE, report FILE; empty for none
    bool quiet = false;
    bool force = false;  // a download that did not end complete may replace the output
    int count = 0;       // live: the readings asked for; 0 for no end
    // report: the class and ratings given, the job and the file it came from.
    JobDefaults defaults;
    std::optional<Job> job;
    std::string jobFile;
};

// The request of `arguments` (the program's name first), or the exit code
// where there is nothing to run: the help or version written, a usage error
// or an unreadable job file said.
std::variant<Request, int> readRequest(const QStringList& arguments);

// Whether `arguments` ask for a PDF report, which needs Qt's fonts and so a
// QGuiApplication; read before there is any application object.
bool wantsPdf(const QStringList& arguments);

}  // namespace travenor::cli
