/*
 * Turns each stored record into the cells of the record export and writes all records as the saved
 * table, CSV or JSON. recordStatus gathers why values are missing. exportCells builds a row in
 * column order, and exportRecords hands the rows to writeRows.
 */
#include "formats/RecordExport.h"

#include "formats/Rows.h"
#include "formats/TableText.h"
#include "model/RecordStore.h"
#include "text/CurrentText.h"
#include "text/FillText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"

namespace travenor {

namespace {

constexpr std::size_t COLUMNS = std::size(EXPORT_COLUMNS);

void addMarker(std::string& status, const std::string& reading, const Current& current) {
    // Overload is tested first, so a current that is both gets only " overload"; an overloaded S
    // secondary adds "secondary S overload".
    const char* marker = current.isOverload()         ? " overload"
                         : current.isMeasuringError() ? " measuring error"
                                                      : nullptr;
    if (marker == nullptr) return;
    status += (status.empty() ? "" : "; ") + reading + marker;
}

}  // namespace

std::string recordStatus(const Record& record) {
    std::string status;
    addMarker(status, "primary", record.primary);
    for (const Phase phase : PHASES)
        addMarker(status, std::string("secondary ") + phaseLetter(phase),
                  record.secondary[indexOf(phase)]);
    const auto add = [&status](const char* reason) {
        status += (status.empty() ? "" : "; ") + std::string(reason);
    };
    // Reasons follow the current markers in fixed order, e.g. "primary overload; no ratio error".
    if (!record.error.present()) add("no ratio error");
    if (!record.ratio.inRange) add("ratio out of range");
    if (!record.phase()) add("no phase");
    return status;
}

std::vector<std::string> exportCells(int number, const Record& record) {
    std::vector<std::string> cells;
    // Push order must match EXPORT_COLUMNS, because readers and jsonObject pair cells with columns
    // by position.
    cells.reserve(COLUMNS);
    cells.push_back(std::to_string(number));
    cells.push_back(record.phase() ? phaseLetter(*record.phase()) : "");
    cells.push_back(amperesText(record.primary));
    for (const Current& secondary : record.secondary) cells.push_back(amperesText(secondary));
    cells.push_back(percentText(record.error));
    cells.push_back(record.setPrimary ? std::to_string(*record.setPrimary) : "");
    cells.push_back(ratedAmperesText(record.rated()));
    cells.push_back(record.ratio.inRange ? std::to_string(record.ratio.primary) : "");
    cells.push_back(recordStatus(record));
    return cells;
}

std::string exportRecords(const RecordStore& store, ExportFormat format) {
    if (format == ExportFormat::Table)
        return tableText(store, table::FIRST_RECORD, RecordStore::LAST_SLOT) + "\r\n";
    std::vector<std::vector<std::string>> rows;
    for (const auto& [n, record] : store.records()) rows.push_back(exportCells(n, record));
    // Channel and status are JSON strings. An empty status stays "" while an empty channel becomes
    // null.
    return writeRows({std::begin(EXPORT_COLUMNS), std::end(EXPORT_COLUMNS)}, rows,
                     format == ExportFormat::Csv, {{"channel", "status"}, {"status"}});
}

}  // namespace travenor
