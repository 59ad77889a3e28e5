#include <algorithm>
#include <string_view>

#include "cli/Commands.h"
#include "cli/Exit.h"
#include "cli/Terminal.h"
#include "formats/ExportReader.h"
#include "model/RecordStore.h"
#include "platform/SafeFile.h"

namespace travenor::cli {

int convert(const QString& file, const Render& render, const QString& output) {
    std::string bytes;
    const bool standardInput = file == QLatin1String("-");
    const std::string name = standardInput ? "standard input" : file.toStdString();
    const FileOutcome read =
        standardInput ? readStandardInput(bytes) : readRegularFile(file.toStdString(), bytes);
    if (!read.ok) {
        say("cannot read " + name + ": " + read.reason);
        return FAILED;
    }
    const ReadTable table = readRecordFile(bytes);
    // What `live` writes: a time on every line, no record number.
    const std::string_view start(bytes.data(), std::min<std::size_t>(bytes.size(), 64));
    if (!table.isTable && (start.starts_with("time,") || start.starts_with("{\"time\""))) {
        say(name + " is a live log, not records: it has no number column");
        return FAILED;
    }
    if (!table.refusal.empty()) {
        say(name + " is not read: " + table.refusal);
        return FAILED;
    }
    if (!table.isTable) {
        say(name +
            " is not a record table (it has no header line) nor a csv or json export of records");
        return FAILED;
    }
    const auto sayUnread = [&] {
        for (const UnreadLine& line : table.unread)
            say(name + " " + line.where() + ": " + line.reason + "; left out");
    };
    // A table of no record is written for nobody: its lines are said instead.
    if (table.records.empty()) {
        sayUnread();
        say(name + " holds no record");
        return FAILED;
    }
    RecordStore store;
    store.replaceWith(table.records);
    std::string shortfall;
    if (!table.unread.empty()) {
        shortfall = countText(table.unread.size(), "line", "lines") + " of the file " +
                    (table.unread.size() == 1 ? "holds" : "hold") + " no record: line";
        for (std::size_t i = 0; i < table.unread.size() && i < 4; ++i)
            shortfall += (i > 0                      ? ", "
                          : table.unread.size() == 1 ? " "
                                                     : "s ") +
                         table.unread[i].position();
        if (table.unread.size() > 4) shortfall += ", ...";
    }
    const auto rendered = render(store, shortfall);
    if (!rendered) return USAGE;
    if (!writeOutput(output, *rendered)) return FAILED;
    sayUnread();
    return table.unread.empty() ? OK : STOPPED_SHORT;
}

}  // namespace travenor::cli
