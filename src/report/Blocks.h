#pragma once

#include <QColor>
#include <cstddef>
#include <string>

#include "report/Page.h"
#include "report/PdfReport.h"
#include "verdicts/CtVerdicts.h"

namespace travenor {

// What the report draws, each part in its own file, one after the other on
// the pages.

inline constexpr const char* PHASE_NAMES[] = {"R", "S", "T", "none"};

// The job's pages: the heading, every CT with its verdict, the signatures.
void drawJobHeading(Page& page, const JudgedJob& job, const ReportHeading& heading);
void drawCtList(Page& page, const JudgedJob& job);
// The signatures, with the names the job gives, and the end of the report.
void drawSignatures(Page& page, const JobHeading& heading);

// What stands where a field of the certificate was left empty.
inline constexpr const char* NOT_RECORDED = "not recorded";
inline std::string orNotRecorded(const std::string& value) {
    return value.empty() ? NOT_RECORDED : value;
}
// The decision rule as the certificate states it.
std::string decisionRuleText(const DecisionRule& rule);

// A CT's own page, begun on a new one: its identity and verdict, a summary
// per phase, the notes.
void drawCtSection(Page& page, const JudgedCt& ct);
// Ratio error against percent of rated current for one phase's records,
// and where given the live reading, ringed.
struct LiveMark {
    double percentOfRated;
    int errorTenths;
    Verdict verdict;
};
void drawChart(Page& page, const RecordVerdicts& verdicts, std::size_t phase,
               const LiveMark* live = nullptr);
// Every record with its verdict, the heads again on each new page.
void drawRecordList(Page& page, const RecordVerdicts& verdicts);

// A limit in percent to two decimals, rounded half up: "0.35".
std::string limitText(const Limit& limit);
QColor verdictColour(CtVerdict verdict);

}  // namespace travenor
