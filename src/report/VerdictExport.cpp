#include "report/VerdictExport.h"

#include "formats/RecordExport.h"
#include "formats/Rows.h"
#include "text/NumberText.h"
#include "text/RatioText.h"
#include "text/VerdictText.h"
#include "verdicts/CtVerdicts.h"

namespace travenor {

std::string exportVerdicts(const JudgedJob& job, bool csv) {
    std::vector<std::string> columns(std::begin(EXPORT_COLUMNS), std::end(EXPORT_COLUMNS));
    for (const char* column : {"percent_of_rated", "limit_percent", "verdict", "reason", "ct",
                               "ct_verdict", "rated_ratio_error_percent", "source"})
        columns.emplace_back(column);
    std::vector<std::vector<std::string>> rows;
    for (const JudgedCt& ct : job.cts)
        for (const JudgedRecord& row : ct.verdicts.rows) {
            const Judgement& j = row.judgement;
            // A taken reading keeps its own number; its source tells it apart.
            std::vector<std::string> cells =
                exportCells(row.number < 0 ? -row.number : row.number, row.record);
            cells.push_back(j.percentOfRated ? decimalText(*j.percentOfRated, 4) : "");
            cells.push_back(j.limit ? j.limit->percentText() : "");
            cells.push_back(verdictName(j.verdict));
            cells.push_back(notEvaluatedText(j.reason));
            cells.push_back(ct.entry.id);
            cells.push_back(ctVerdictName(ct.verdict));
            // The error judged, against the rated ratio.
            const bool judged = j.verdict != Verdict::NotEvaluated || j.fromCurrents;
            cells.push_back(judged ? tenthsPercentText(j.errorTenths) : "");
            cells.push_back(row.number < 0 ? "taken live" : "instrument");
            rows.push_back(std::move(cells));
        }
    return writeRows(columns, rows, csv,
                     {{"channel", "status", "verdict", "reason", "ct", "ct_verdict", "source"},
                      {"status", "reason"}});
}

}  // namespace travenor
