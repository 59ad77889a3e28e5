#include "cli/ReportCommand.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/Exit.h"
#include "cli/Terminal.h"
#include "model/RecordStore.h"
#include "report/PdfReport.h"
#include "report/VerdictExport.h"
#include "verdicts/CtVerdicts.h"
#include "verdicts/RecordVerdicts.h"

namespace travenor::cli {

namespace {

// What the report must say on standard error besides its verdicts.
std::vector<std::string> guardRails(const JudgedJob& report) {
    std::vector<std::string> lines;
    for (const JudgedCt& ct : report.cts) {
        if (!ct.ratedDiffers.empty())
            lines.push_back("CT \"" + ct.entry.id + "\": judged against its rated ratio " +
                            ratedRatioText(ct) + "; record" +
                            (ct.ratedDiffers.size() == 1 ? " " : "s ") +
                            recordNumbersText(ct.ratedDiffers) +
                            (ct.ratedDiffers.size() == 1 ? " was" : " were") +
                            " set to another, their error worked out from their currents");
        if (!ct.otherTap.empty())
            lines.push_back(
                "CT \"" + ct.entry.id + "\": record" + (ct.otherTap.size() == 1 ? " " : "s ") +
                recordNumbersText(ct.otherTap) + (ct.otherTap.size() == 1 ? " was" : " were") +
                " tested on another tap and not evaluated");
        if (ct.extendedNotVerified)
            lines.push_back("CT \"" + ct.entry.id + "\": extended current rating " +
                            std::to_string(*ct.extendedNotVerified) + " % not verified");
        if (!ct.suspect.empty())
            lines.push_back("CT \"" + ct.entry.id + "\": suspect record" +
                            (ct.suspect.size() == 1 ? " " : "s ") + recordNumbersText(ct.suspect) +
                            ": the ratio error disagrees with the currents by more than 0.2 % "
                            "(a wrong tap or set ratio?); judged all the same");
    }
    if (!report.unassigned.empty()) lines.push_back(unassignedText(report.unassigned));
    if (std::any_of(report.cts.begin(), report.cts.end(),
                    [](const JudgedCt& ct) { return ct.verdicts.accuracy->ieee; }))
        lines.push_back(
            "the IEEE C57.13 classes are a ratio screen on the ratio correction factor: the "
            "instrument measures no phase angle, so it is no full accuracy-class verdict");
    return lines;
}

// Why no record could be judged at all.
std::string nothingJudged(const JudgedJob& report) {
    for (const JudgedCt& ct : report.cts)
        for (const JudgedRecord& row : ct.verdicts.rows)
            if (row.judgement.reason.why == NotEvaluated::Why::NoRatedPrimary)
                return "no record could be judged: a saved table shows no set primary current; "
                       "give --rated-primary (or rated_primary_A in the job)";
    return "no record could be judged against its class";
}

}  // namespace

Reporting::Reporting(const Request& request, std::optional<QDateTime> epoch)
    : request(request), epoch(std::move(epoch)) {}

std::optional<std::string> Reporting::render(const RecordStore& store,
                                             const std::string& shortfall) {
    const RecordSet records = store.records();
    const Job* job = request.job ? &*request.job : nullptr;
    // A download that stopped short or was interrupted is judged on what it
    // read; the report says what was not.
    Job readPart;
    if (job != nullptr && !shortfall.empty()) {
        readPart = onlyRecordsRead(*job, records);
        job = &readPart;
    }
    JudgedJobMade made = judgeJob(records, job, request.defaults);
    if (!made.job) {
        usage((job ? request.jobFile + ": " : std::string()) + made.fault.text());
        return std::nullopt;
    }
    const JudgedJob& judged = *made.job;
    failed = judged.anyFailing() ? 1 : 0;
    incomplete = judged.anyIncomplete() || !judged.anyJudged();
    for (const std::string& line : guardRails(judged)) say(line);
    if (!judged.anyJudged()) say(nothingJudged(judged));
    std::string notJudged = shortfall;
    if (!judged.unassigned.empty())
        notJudged += (notJudged.empty() ? "" : "; ") + unassignedText(judged.unassigned);
    if (request.format != ExportFormat::Table)
        return exportVerdicts(judged, request.format == ExportFormat::Csv);
    const QByteArray bytes =
        pdfReport(judged, {reportTime(epoch), source, "travenor-cli " TRAVENOR_VERSION,
                           letterPaper(paperLocale()), epoch, notJudged});
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int Reporting::judged(int code) const {
    if (failed > 0 && (code == OK || code == STOPPED_SHORT)) return FAILED_CLASS;
    if (incomplete && code == OK) return INCOMPLETE;
    return code;
}

}  // namespace travenor::cli
