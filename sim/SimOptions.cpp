#include "sim/SimOptions.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/SafeFile.h"

namespace travenor::sim {

namespace {

bool toDouble(const std::string& text, double& value) {
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value);
    } catch (...) {
        return false;
    }
}

bool toLong(const std::string& text, long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string simUsage() {
    return R"(Usage: travenor-sim [options]

Serves a simulated ratio test set on a pseudo-terminal at 38400 baud, 8N1.
Prints the device path (and the link, if one is made) on standard output.

Options:
  --link PATH              make a symbolic link PATH to the device (removed on exit)
  --records N              number of stored records (default 120)
  --seed N                 seed of the generated records (default 1)
  --record-file FILE       replay the frames of FILE (hex, one frame per line)
  --day                    hold a day of CT tests (48 records: four CTs, three
                           phases, each at the points of its class)
  --turnaround MS          instrument turnaround time in ms (default 1)
  --no-line-delay          answer at once instead of at line rate (6.25 ms a exchange)
  --adapter-latency MS     play a USB serial adapter whose latency timer holds each
                           reply MS after its last byte (16 on most adapters)
  --live-test STEPS        play a live test: the steps, or a file of them, each
                           "phase percent error seconds" ("R 100 0.2 5", "R/S"
                           for current flowing in S), ";" or lines between them
  --live-ratio P/S         the set ratio of the live test (default 600/5)
  --count N                report N as the record count (0, 4001, 40000 ...)
  --drop-fraction F        drop this share of replies (0 to 1)
  --drop-every K           drop every K-th reply
  --drop-count-replies N   leave the first N record-count requests unanswered
  --corrupt-fraction F     send this share of replies with a wrong checksum
  --late MS                send every reply MS later
  --wrong-record-fraction F  answer this share of record requests with the previous record
  --silent-after SEC       fall silent SEC seconds after start
  --silent-after-record N  fall silent once record N has been sent
  --silent-for SEC         answer again after SEC seconds of silence (default: never)
  --hang-up-after SEC      hang the line up SEC seconds after start
  --hang-up-for SEC        offer the line again after SEC seconds (default 1)
  --stray-every K          send three stray bytes before every K-th reply
  --log FILE               log every frame in and out (time, hex, kind); "-" for stderr
  -h, --help               show this text
  -v, --version            show the version

A value goes after its option or after "=": --records 500, --records=500.
)";
}

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    SimOptions options;
    Faults& f = options.config.faults;

    auto fraction = [](double& target) {
        return [&target](const std::string& v) {
            double x = 0;
            if (!toDouble(v, x) || x < 0 || x > 1) return false;
            target = x;
            return true;
        };
    };
    auto nonNegative = [](double& target) {
        return [&target](const std::string& v) {
            double x = 0;
            if (!toDouble(v, x) || x < 0) return false;
            target = x;
            return true;
        };
    };
    auto whole = [](auto& target, long low, long high) {
        return [&target, low, high](const std::string& v) {
            long x = 0;
            if (!toLong(v, x) || x < low || x > high) return false;
            target = static_cast<std::remove_reference_t<decltype(target)>>(x);
            return true;
        };
    };
    auto text = [](std::string& target) {
        return [&target](const std::string& v) {
            if (v.empty()) return false;
            target = v;
            return true;
        };
    };
    long count = 0;

    const std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"link", text(options.linkPath)},
        {"records", whole(options.config.recordCount, 0, 65535)},
        {"seed", whole(options.config.seed, 0, 4294967295L)},
        {"record-file", text(options.config.recordFile)},
        {"turnaround", nonNegative(options.config.turnaroundMs)},
        {"adapter-latency", nonNegative(options.config.adapterLatencyMs)},
        {"live-test",
         [&](const std::string& v) {
             std::string steps = v, wrong;
             if (QFileInfo(QFile::decodeName(v.c_str())).isFile() &&
                 !readRegularFile(v, steps, 1u << 16).ok)
                 return false;
             auto parsed = InstrumentModel::parseLiveTest(steps, wrong);
             if (parsed) options.config.liveTest = std::move(*parsed);
             return parsed.has_value();
         }},
        {"live-ratio",
         [&](const std::string& v) {
             const auto slash = v.find('/');
             long primary = 0;
             double secondary = 0;
             if (slash == std::string::npos || !toLong(v.substr(0, slash), primary) ||
                 !toDouble(v.substr(slash + 1), secondary) || primary < 1 || primary > 16383)
                 return false;
             const long tenths = std::lround(secondary * 10);
             if (tenths < 1 || tenths > 255 || std::abs(secondary * 10 - tenths) > 1e-9)
                 return false;
             options.config.liveSetPrimary = static_cast<int>(primary);
             options.config.liveRated = static_cast<std::uint8_t>(tenths);
             return true;
         }},
        {"count",
         [&](const std::string& v) {
             return whole(count, 0, 65535)(v) && (f.reportedCount = count, true);
         }},
        {"drop-fraction", fraction(f.dropFraction)},
        {"drop-every", whole(f.dropEvery, 1, 1000000)},
        {"drop-count-replies", whole(f.dropCountReplies, 1, 1000000)},
        {"corrupt-fraction", fraction(f.corruptFraction)},
        {"late", whole(f.lateMs, 0, 60000)},
        {"wrong-record-fraction", fraction(f.wrongRecordFraction)},
        {"silent-after", nonNegative(f.silentAfterSeconds)},
        {"silent-after-record", whole(f.silentAfterRecord, 1, 65535)},
        {"silent-for", nonNegative(f.silentForSeconds)},
        {"hang-up-after", nonNegative(f.hangUpAfterSeconds)},
        {"hang-up-for", nonNegative(f.hangUpForSeconds)},
        {"stray-every", whole(f.strayEvery, 1, 1000000)},
        {"log", text(options.logPath)},
    };

    // The command line's own parser: --name VALUE and --name=VALUE alike.
    QCommandLineParser parser;
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    parser.addOption({{QStringLiteral("v"), QStringLiteral("version")}, QString()});
    parser.addOption({QStringLiteral("no-line-delay"), QString()});
    parser.addOption({QStringLiteral("day"), QString()});
    for (const auto& entry : valued)
        parser.addOption({QString::fromStdString(entry.first), QString(), QStringLiteral("VALUE")});
    QStringList given{QStringLiteral("travenor-sim")};
    for (const std::string& arg : args) given << QFile::decodeName(QByteArray::fromStdString(arg));
    if (!parser.parse(given)) {
        error = parser.errorText().toStdString();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = "unexpected argument '" + parser.positionalArguments().front().toStdString() + "'";
        return std::nullopt;
    }
    options.help = parser.isSet(QStringLiteral("help"));
    options.version = parser.isSet(QStringLiteral("version"));
    if (parser.isSet(QStringLiteral("no-line-delay"))) options.config.lineRate = false;
    options.config.day = parser.isSet(QStringLiteral("day"));
    for (const auto& [name, set] : valued) {
        const QString key = QString::fromStdString(name);
        if (!parser.isSet(key)) continue;
        const std::string value = QFile::encodeName(parser.value(key)).toStdString();
        if (!set(value)) {
            error = "bad value '" + value + "' for --" + name;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace travenor::sim
