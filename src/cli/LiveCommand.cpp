#include <QDateTime>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "cli/Commands.h"
#include "cli/Exit.h"
#include "cli/Instrument.h"
#include "cli/Terminal.h"
#include "formats/Rows.h"
#include "platform/ProcessControl.h"
#include "platform/SafeFile.h"

namespace travenor::cli {

namespace {

// A live reading's values in the columns of the record export, without the
// record number, and the two battery warnings.
std::vector<std::string> liveCells(const DecodedReply& reading) {
    std::vector<std::string> cells = exportCells(0, reading.record());
    cells.erase(cells.begin());
    cells.insert(cells.end() - 1, reading.highVoltageBatteryLow ? "true" : "false");
    cells.insert(cells.end() - 1, reading.lowVoltageBatteryLow ? "true" : "false");
    return cells;
}

std::vector<std::string> liveColumns() {
    std::vector<std::string> columns(std::begin(EXPORT_COLUMNS) + 1, std::end(EXPORT_COLUMNS));
    columns.insert(columns.end() - 1, "hv_battery_low");
    columns.insert(columns.end() - 1, "lv_battery_low");
    columns.insert(columns.begin(), "time");
    return columns;
}

std::string liveLine(ExportFormat format, const std::string& time, const ShownReadings& v,
                     const DecodedReply& reading) {
    if (format == ExportFormat::Table) {
        const auto& p = v.primary;
        const auto& s = v.secondary;
        const auto& e = v.ratioError;
        return time + " | 1st R " + p[0] + " S " + p[1] + " T " + p[2] + " | 2nd R " + s[0] +
               " S " + s[1] + " T " + s[2] + " | F.Er R " + e[0] + " S " + e[1] + " T " + e[2] +
               " | " + v.setRatio + " " + v.measuredRatio +
               (v.highVoltageBatteryLow ? " | HVDev LowBat." : "") +
               (v.lowVoltageBatteryLow ? " | LVDev LowBat" : "") + "\n";
    }
    std::vector<std::string> cells = liveCells(reading);
    cells.insert(cells.begin(), time);
    if (format == ExportFormat::Csv) return csvLine(cells);
    return jsonObject(liveColumns(), cells, {{"time", "channel", "status"}, {"status"}}) + "\n";
}

// The time of a reading in ISO 8601 with milliseconds and the offset from UTC.
std::string isoTimeNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace

int live(Instrument& instrument, ExportFormat format, int count, const QString& output) {
    const std::optional<int> stream = streamOf(output);
    const bool toFile = !stream;
    std::string kept;
    int written = 0;
    std::string failure;
    const auto put = [&](const std::string& text) {
        if (toFile)
            kept += text;
        else if (failure.empty())
            failure = writeStream(*stream, text);
    };
    if (format == ExportFormat::Csv) put(csvLine(liveColumns()));
    const LinkSupervisor& supervisor = instrument.session.supervisor();
    instrument.readingTaken = [&](const DecodedReply& reading) {
        if ((count > 0 && written >= count) || !failure.empty()) return;
        put(liveLine(format, isoTimeNow(), instrument.readings, reading));
        ++written;
        wake();
    };
    instrument.startLive();
    waitUntil(
        [&] {
            return (count > 0 && written >= count) || !failure.empty() ||
                   (!toFile && standardOutputClosed()) || !supervisor.isLinked();
        },
        count > 0 ? count * 5000LL + 5000 : 365LL * 24LL * 3600 * 1000);
    instrument.stop();
    instrument.readingTaken = nullptr;
    if (toFile && !writeOutput(output, kept)) return FAILED;
    if (!failure.empty() || (!toFile && standardOutputClosed())) {
        sayWriteFailure(failure.empty()
                            ? std::string("cannot write standard output: ") + std::strerror(EPIPE)
                            : failure);
        return FAILED;
    }
    if (count > 0 && written >= count) return OK;
    if (interrupted) {
        say("interrupted after " + std::to_string(written) + " readings");
        return INTERRUPTED;
    }
    if (!supervisor.isLinked()) {
        say("the instrument stopped answering");
        return FAILED;
    }
    say("fewer readings came than asked for");
    return FAILED;
}

}  // namespace travenor::cli
