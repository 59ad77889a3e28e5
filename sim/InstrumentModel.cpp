/*
 * Plays the test set over its command and reply frames: each request is answered from a list of
 * 20-byte reply frames that is built once in the constructor (from a hex record file, a fixed day
 * of CT tests, or seeded generation), or with a live reading, a record count, a port-found frame
 * or an end-of-records frame. Every frame goes through the put helpers, which place currents,
 * ratio, error and record number into fixed byte offsets, and then through `sealed`, which sets
 * channel and kind and seals last. `respond` applies the configured faults after it picks a frame.
 * Its drop, silence and wrong-record faults use state shared across calls: the reply counter, the
 * count of dropped count replies, the silence start and the random state. Times are seconds since
 * the start, passed in by the caller.
 */
#include "sim/InstrumentModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/SafeFile.h"
#include "text/RatioText.h"

namespace travenor::sim {

namespace {

// Advances `state` by a fixed step and mixes it into a 64-bit output, so a single seed gives a
// repeatable stream.
std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Writes a 16-bit count big-endian followed by its range code into three bytes starting at
// `offset`.
void putCurrent(ReplyFrame& frame, std::size_t offset, unsigned count, std::uint8_t code) {
    frame.bytes[offset] = static_cast<std::uint8_t>(count >> 8);
    frame.bytes[offset + 1] = static_cast<std::uint8_t>(count & 0xFF);
    frame.bytes[offset + 2] = code;
}

// A current in amperes as a count and range code, keeping four significant digits.
void putAmperes(ReplyFrame& frame, std::size_t offset, double amperes, bool preferMilli) {
    // The milliampere form is used only on request and below 0.9999 A, e.g. 0.0123 A becomes 12.3
    // mA, count 123, code 0x41.
    if (preferMilli && amperes < 0.9999) {
        const double milli = amperes * 1000.0;
        if (milli < 999.9) {
            putCurrent(frame, offset, static_cast<unsigned>(std::lround(milli * 10)), 0x41);
            return;
        }
    }
    // Each range's limit sits half a count below where the rounded count would reach 10000: 9.9994
    // A times 1000 rounds to 9999, while 9.9995 A moves to the next range. Example: 250.0 A fails
    // the first two limits and is stored as count 2500 with code 0x31.
    static constexpr struct {
        double below;
        double scale;
        std::uint8_t code;
    } RANGES[] = {{9.9995, 1000, 0x33}, {99.995, 100, 0x32}, {999.95, 10, 0x31}, {9999.5, 1, 0x30}};
    for (const auto& range : RANGES) {
        if (amperes < range.below) {
            putCurrent(frame, offset, static_cast<unsigned>(std::lround(amperes * range.scale)),
                       range.code);
            return;
        }
    }
    putCurrent(frame, offset, 10000, 0x30);  // beyond the range: overload
}

// Byte 15 holds the battery flags in its top two bits and the top six bits of the set primary
// below them, and byte 16 holds the low eight, so set primaries up to 16383 fit. For example, 3000
// becomes 0x0B and 0xB8.
void putSetRatio(ReplyFrame& frame, unsigned setPrimary, std::uint8_t rated, std::uint8_t battery) {
    frame.bytes[15] = static_cast<std::uint8_t>(battery | ((setPrimary >> 8) & 0x3F));
    frame.bytes[16] = static_cast<std::uint8_t>(setPrimary & 0xFF);
    frame.bytes[17] = rated;
}

// Bit 7 marks a positive error and the low seven bits hold its size in tenths, capped at 127: +15
// gives 0x8F, -15 gives 0x0F, and 0 gives 0x00.
std::uint8_t errorByte(int tenths) {
    const auto magnitude = static_cast<std::uint8_t>(std::min(std::abs(tenths), 127));
    return static_cast<std::uint8_t>((tenths > 0 ? 0x80 : 0x00) | magnitude);
}

// Channel and kind are set before sealing, so every byte is in place when the frame is sealed.
ReplyFrame sealed(ReplyFrame frame, int channel, FrameKind kind) {
    frame.setChannelAndKind(channel, static_cast<std::uint8_t>(kind));
    frame.seal();
    return frame;
}

ReplyFrame generatedRecord(int n, std::uint32_t seed) {
    // The state depends only on the seed and on n, so record n is the same whatever the count and
    // in whatever order records are made.
    std::uint64_t state = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(n);
    auto pick = [&state](std::uint64_t size) { return splitMix(state) % size; };
    // Keeps the top 53 bits of the output and scales them into [0, 1).
    auto unit = [&state] {
        return static_cast<double>(splitMix(state) >> 11) / 9007199254740992.0;
    };

    static constexpr unsigned SET_PRIMARIES[] = {50,  100, 150,  200,  300,  400,  500,
                                                 600, 800, 1000, 1200, 1500, 2000, 3000};
    // Values are rated secondaries in tenths of an ampere. The repeated 50 makes 5 A the most
    // likely pick.
    static constexpr std::uint8_t RATINGS[] = {50, 50, 50, 10, 10, 5, 15};
    const unsigned setPrimary = SET_PRIMARIES[pick(std::size(SET_PRIMARIES))];
    const std::uint8_t rated = RATINGS[pick(std::size(RATINGS))];
    const int channel = static_cast<int>(pick(3));
    // The load runs from 5 % to 115 % of the set primary.
    const double load = 0.05 + 1.1 * unit();
    const double primary = setPrimary * load;
    const int errorTenths = static_cast<int>(pick(41)) - 20;
    // Example: set primary 600 with rated 50 (5.0 A) at load 0.5 gives a 300 A primary and 2.5 A ×
    // (1 + error/1000) on the secondary. An error of -15 tenths therefore gives 2.4625 A.
    const double secondary = primary * (rated / 10.0) / setPrimary * (1.0 + errorTenths / 1000.0);
    const bool milli = pick(3) == 0;

    ReplyFrame frame;
    putAmperes(frame, ReplyFrame::PRIMARY, primary, false);
    for (int phase = 0; phase < 3; ++phase) {
        // Only the measured channel carries the exact secondary. The other two phases wander
        // between 97 % and 103 % of it.
        const double reading = phase == channel ? secondary : secondary * (0.97 + 0.06 * unit());
        putAmperes(frame, ReplyFrame::SECONDARY_R + 3 * static_cast<std::size_t>(phase), reading,
                   milli);
    }
    frame.bytes[12] = static_cast<std::uint8_t>(n >> 8);
    frame.bytes[13] = static_cast<std::uint8_t>(n & 0xFF);
    frame.bytes[14] = errorByte(errorTenths);

    std::uint8_t battery = 0;
    if (n % 11 == 0) battery |= 0x80;
    if (n % 17 == 0) battery |= 0x40;
    putSetRatio(frame, setPrimary, rated, battery);

    // The rarer readings, so that every text form turns up in a download.
    if (n % 13 == 0) frame.bytes[14] = NO_RATIO_ERROR;
    // These overrides run in order, so where several divisors share an n the later one wins. At n
    // = 689 (13 × 53) the error byte ends as 0xFF, and at n = 899 (29 × 31) the primary ends as
    // count 20000.
    if (n % 53 == 0) frame.bytes[14] = 0xFF;
    if (n % 59 == 0) frame.bytes[14] = 0x7F;
    if (n % 29 == 0) putCurrent(frame, ReplyFrame::PRIMARY, 10000, 0x31);
    if (n % 31 == 0) putCurrent(frame, ReplyFrame::PRIMARY, 20000, 0x31);
    if (n % 37 == 0) putCurrent(frame, ReplyFrame::SECONDARY_S, 10000, 0x33);
    if (n % 41 == 0) putCurrent(frame, ReplyFrame::SECONDARY_T, 1234, 0x40);
    if (n % 43 == 0) putCurrent(frame, ReplyFrame::SECONDARY_T, 500, 0x42);
    if (n % 47 == 0) putCurrent(frame, ReplyFrame::PRIMARY, 1234, 0x05);
    if (n % 61 == 0) putCurrent(frame, ReplyFrame::SECONDARY_R, 0, 0x33);
    return sealed(frame, channel, FrameKind::Record);
}

}  // namespace

std::vector<ReplyFrame> InstrumentModel::generateRecords(int count, std::uint32_t seed) {
    std::vector<ReplyFrame> records;
    // A count of zero or less reserves nothing and returns an empty list.
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int n = 1; n <= count; ++n) records.push_back(generatedRecord(n, seed));
    return records;
}

std::vector<ReplyFrame> InstrumentModel::dayOfCts() {
    struct Ct {
        unsigned setPrimary;
        std::uint8_t rated;                          // tenths of an ampere
        std::vector<std::pair<double, int>> points;  // percent of rated, error in tenths
    };
    // Errors as a real CT has them: largest at low current, a little
    // different from phase to phase.
    const Ct cts[] = {
        {600, 50, {{5, 4}, {20, 2}, {100, 1}, {120, 1}}},
        {400, 50, {{1, 5}, {5, 2}, {20, 1}, {100, 0}, {120, 0}}},
        {1000, 10, {{5, 6}, {20, 3}, {100, 2}}},
        {200, 50, {{5, 17}, {20, 9}, {100, 4}, {120, 3}}},
    };
    // Four CTs with 4, 5, 3 and 4 points on three phases each give 48 records, numbered 1 to 48 by
    // `n` across all of them.
    std::vector<ReplyFrame> records;
    int n = 0;
    for (const Ct& ct : cts)
        for (int phase = 0; phase < 3; ++phase)
            for (const auto& [percent, error] : ct.points) {
                // Phase S reads one tenth higher and phase T one tenth lower unless the error is
                // zero. For the 200/5 A CT at 5 % that gives 17, 18 and 16 tenths on R, S and T.
                const int tenths = error + (phase == 1 ? 1 : 0) - (phase == 2 && error > 0 ? 1 : 0);
                // Example: 200/5 A at 5 % is 10 A on R, 10.02 A on S and 10.04 A on T.
                const double primary = ct.setPrimary * percent / 100 * (1 + 0.002 * phase);
                const double secondary =
                    primary * (ct.rated / 10.0) / ct.setPrimary * (1.0 + tenths / 1000.0);
                ReplyFrame frame;
                putAmperes(frame, ReplyFrame::PRIMARY, primary, false);
                // The phases not under test carry next to nothing.
                for (int other = 0; other < 3; ++other)
                    putAmperes(frame, ReplyFrame::SECONDARY_R + 3 * static_cast<std::size_t>(other),
                               other == phase ? secondary : 0.001, true);
                ++n;
                frame.bytes[12] = static_cast<std::uint8_t>(n >> 8);
                frame.bytes[13] = static_cast<std::uint8_t>(n & 0xFF);
                frame.bytes[14] = errorByte(tenths);
                putSetRatio(frame, ct.setPrimary, ct.rated, 0);
                records.push_back(sealed(frame, phase, FrameKind::Record));
            }
    return records;
}

// Each line yields a frame from its hex digits. Spaces, tabs, carriage returns and commas are
// ignored, and a "#" ends the line. Any other character throws with the line number.
std::vector<ReplyFrame> InstrumentModel::parseRecordFile(const std::string& text) {
    std::vector<ReplyFrame> records;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::string hex;
        for (char c : line) {
            if (c == '#') break;
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                hex += c;
            } else if (c != ' ' && c != '\t' && c != '\r' && c != ',') {
                throw std::runtime_error("line " + std::to_string(lineNumber) +
                                         ": not a hex digit: '" + std::string(1, c) + "'");
            }
        }
        if (hex.empty()) continue;
        // A line with digits must hold exactly two hex digits per frame byte. An odd count also
        // fails here.
        if (hex.size() != 2 * ReplyFrame::SIZE)
            throw std::runtime_error("line " + std::to_string(lineNumber) + ": " +
                                     std::to_string(hex.size() / 2) + " bytes, a frame has 20");
        ReplyFrame frame;
        for (std::size_t i = 0; i < ReplyFrame::SIZE; ++i)
            frame.bytes[i] =
                static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        records.push_back(frame);
    }
    return records;
}

InstrumentModel::InstrumentModel(Config config)
    : settings(std::move(config)), randomState(settings.seed * 0x2545F4914F6CDD1Dull + 1) {
    if (!settings.recordFile.empty()) {
        // A record file is a few hundred kilobytes; a device or an endless
        // file is refused before it is read.
        std::string text;
        const FileOutcome read = readRegularFile(settings.recordFile, text);
        if (!read.ok)
            throw std::runtime_error("cannot read record file " + settings.recordFile + ": " +
                                     read.reason);
        // Parse errors are thrown again with the file name in front of the line message.
        try {
            stored = parseRecordFile(text);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(settings.recordFile + ": " + error.what());
        }
    } else if (settings.day) {
        stored = dayOfCts();
    } else {
        stored = generateRecords(settings.recordCount, settings.seed);
    }
}

double InstrumentModel::random() {
    return static_cast<double>(splitMix(randomState) >> 11) / 9007199254740992.0;
}

long InstrumentModel::reportedCount() const {
    // A fault-set count overrides the real number of stored frames.
    return settings.faults.reportedCount.value_or(static_cast<long>(stored.size()));
}

bool InstrumentModel::hungUp(double now) const {
    const Faults& f = settings.faults;
    // The line is down during [after, after + for). A negative start turns this off.
    return f.hangUpAfterSeconds >= 0 && now >= f.hangUpAfterSeconds &&
           now < f.hangUpAfterSeconds + f.hangUpForSeconds;
}

bool InstrumentModel::silent(double now) const {
    const Faults& f = settings.faults;
    // Silence starts either at a fixed time after start or when a chosen record has been sent
    // (`silentSince`, which is -1 until then). It ends after `silentForSeconds`, or never when
    // that is negative.
    auto within = [&f, now](double since) {
        return since >= 0 && now >= since &&
               (f.silentForSeconds < 0 || now < since + f.silentForSeconds);
    };
    return within(f.silentAfterSeconds) || within(silentSince);
}

std::optional<std::vector<LiveStep>> InstrumentModel::parseLiveTest(const std::string& text,
                                                                    std::string& error) {
    std::vector<LiveStep> steps;
    std::string all = text;
    // Semicolons are turned into line ends, so "R 5 -0.4 6; R 20 -0.2 6" parses as two steps.
    std::replace(all.begin(), all.end(), ';', '\n');
    // Maps R, S and T in either case to 0 to 2, and any other letter to -1.
    const auto phaseOf = [](char c) -> int {
        const std::string letters = "RST";
        const auto at = letters.find(static_cast<char>(std::toupper(c)));
        return at == std::string::npos ? -1 : static_cast<int>(at);
    };
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        const std::string step_ = line.substr(0, line.find('#'));
        std::istringstream words(step_);
        std::string phase, rest;
        LiveStep step;
        if (!(words >> phase)) continue;  // a blank line or a comment
        // A step needs exactly three numbers after the phase and nothing after them. The phase
        // token must be one letter or "X/Y", so "R/S" measures R with current in S, while "RS" is
        // refused.
        const bool shaped = (words >> step.percent >> step.errorPercent >> step.seconds) &&
                            !(words >> rest) &&
                            (phase.size() == 1 || (phase.size() == 3 && phase[1] == '/'));
        step.phase = phaseOf(phase.front());
        step.flowing = phaseOf(phase.back());
        // The error is capped at 12.7 % because the error byte holds at most 127 tenths.
        if (!shaped || step.phase < 0 || step.flowing < 0 || step.percent < 0 ||
            step.percent > 400 || std::abs(step.errorPercent) > 12.7 || step.seconds <= 0) {
            error = "step " + std::to_string(steps.size() + 1) + " \"" + step_ +
                    "\" is no \"phase percent error seconds\" (R 100 0.2 5)";
            return std::nullopt;
        }
        steps.push_back(step);
    }
    // Text with only blank or comment lines has no step and is refused.
    if (!steps.empty()) return steps;
    error = "the live test has no step";
    return std::nullopt;
}

ReplyFrame InstrumentModel::liveTestFrame(double now) const {
    double total = 0;
    for (const LiveStep& step : settings.liveTest) total += step.seconds;
    // The steps repeat forever. With the demo's twelve 6-second steps the cycle is 72 s, so now =
    // 80 s lands 2 s into the second step (R 20).
    double at = std::fmod(now, total);
    const LiveStep* step = &settings.liveTest.front();
    for (const LiveStep& s : settings.liveTest) {
        step = &s;
        // After the loop, `at` is the time within the chosen step. If `at` passes every step, the
        // last step is kept.
        if (at < s.seconds) break;
        at -= s.seconds;
    }
    // Settling: the current and the error swing, less and less, then hold.
    const double settling = std::min(SETTLING_SECONDS, step->seconds / 2);
    // The swing fades linearly to zero over the settling time, which is at most half the step.
    const double swing = at < settling ? (1 - at / settling) * std::sin(at * 23.0) : 0;
    const double primary = settings.liveSetPrimary * step->percent / 100.0 * (1 + 0.08 * swing);
    // Example: 600 × 10 / 50 gives a ratio of 120. At 20 % and -0.2 % that gives a 120 A primary
    // and 0.998 A on the flowing phase, which is written as 998.0 mA (count 9980, code 0x41).
    const double ratio = settings.liveSetPrimary * 10.0 / settings.liveRated;
    const double error = step->errorPercent + 0.6 * swing;
    ReplyFrame frame;
    putAmperes(frame, ReplyFrame::PRIMARY, primary, false);
    for (int phase = 0; phase < 3; ++phase)
        putAmperes(frame, ReplyFrame::SECONDARY_R + 3 * static_cast<std::size_t>(phase),
                   phase == step->flowing ? primary * (1 + error / 100) / ratio : 0, true);
    frame.bytes[14] = errorByte(static_cast<int>(std::lround(error * 10)));
    putSetRatio(frame, static_cast<unsigned>(settings.liveSetPrimary), settings.liveRated, 0);
    return sealed(frame, step->phase, FrameKind::Live);
}

ReplyFrame InstrumentModel::liveFrame(double now) const {
    if (!settings.liveTest.empty()) return liveTestFrame(now);
    // 120 A on a 600/5 A transformer, drifting a little; the measured phase
    // steps R, S, T every five seconds.
    const int channel = static_cast<int>(now / 5.0) % 3;
    ReplyFrame frame;
    const double primary = 120.0 + 1.5 * std::sin(now * 0.9);
    // The secondary stays near 1.0 A, since 120 A on 600/5 A gives 1 A, and drifts by up to 0.2 %.
    const double secondary = primary / 120.0 * (1.0 + 0.002 * std::sin(now * 0.37));
    putAmperes(frame, ReplyFrame::PRIMARY, primary, false);
    for (int phase = 0; phase < 3; ++phase)
        putAmperes(frame, ReplyFrame::SECONDARY_R + 3 * static_cast<std::size_t>(phase),
                   secondary * (1.0 + 0.001 * phase), false);
    frame.bytes[14] = errorByte(static_cast<int>(std::lround(5 * std::sin(now * 0.21))));
    putSetRatio(frame, 600, 50, 0);
    return sealed(frame, channel, FrameKind::Live);
}

std::optional<InstrumentModel::Reply> InstrumentModel::respond(const CommandFrame& command,
                                                               double now) {
    // No reply comes back while the line is hung up or silent, or for a frame without its lead.
    if (hungUp(now) || silent(now) || !command.hasLead()) return std::nullopt;

    const std::int32_t value = command.value();
    const long count = static_cast<long>(stored.size());
    ReplyFrame frame;
    bool recordSent = false;
    // The special commands are tested before the record range, and the probe range before it as
    // well. A value above PROBE_COMMAND_BASE is therefore always treated as a probe, even when it
    // falls within the record count.
    if (value == LIVE_READING_COMMAND) {
        frame = liveFrame(now);
    } else if (value == RECORD_COUNT_COMMAND) {
        // Dropped count replies return here, before `repliesMade` is incremented, so they do not
        // shift the drop-every count.
        if (countRepliesDropped < settings.faults.dropCountReplies) {
            ++countRepliesDropped;
            return std::nullopt;
        }
        // The count is clamped to 0 to 65535 so that it fits the two bytes.
        const long reported = std::clamp(reportedCount(), 0L, 65535L);
        frame.bytes[0] = static_cast<std::uint8_t>(reported >> 8);
        frame.bytes[1] = static_cast<std::uint8_t>(reported & 0xFF);
        frame = sealed(frame, 0, FrameKind::RecordCount);
    } else if (value > PROBE_COMMAND_BASE) {
        frame.bytes[1] = static_cast<std::uint8_t>((value - PROBE_COMMAND_BASE) & 0xFF);
        frame = sealed(frame, 0, FrameKind::PortFound);
    } else if (value >= 1 && value <= count) {
        int n = value;
        // The wrong-record fault sends record n-1 instead and never applies to record 1. The
        // silence trigger then compares against the record actually sent.
        if (n > 1 && random() < settings.faults.wrongRecordFraction) --n;
        frame = stored[static_cast<std::size_t>(n - 1)];
        // Stored frames are sent unchanged. They were sealed when built, or left as written in the
        // record file.
        recordSent = n == settings.faults.silentAfterRecord;
    } else if (value > count) {
        frame = sealed(frame, 0, FrameKind::RecordsEnd);
    } else {
        return std::nullopt;  // there is no record 0
    }

    const Faults& f = settings.faults;
    ++repliesMade;
    if (recordSent) silentSince = now;
    if (f.dropEvery > 0 && repliesMade % f.dropEvery == 0) return std::nullopt;
    if (f.dropFraction > 0 && random() < f.dropFraction) return std::nullopt;
    // The last byte is altered after sealing, so the frame no longer matches its seal.
    if (f.corruptFraction > 0 && random() < f.corruptFraction) frame.bytes[19] ^= 0x5A;

    Reply reply;
    // The stray bytes go ahead of the frame, in the same reply.
    if (f.strayEvery > 0 && repliesMade % f.strayEvery == 0) reply.bytes = {0x00, 0xAA, 0x64};
    reply.bytes.insert(reply.bytes.end(), frame.bytes.begin(), frame.bytes.end());
    reply.delayMs = (settings.lineRate ? LINE_MS : 0.0) + settings.turnaroundMs + f.lateMs;
    // A 20-byte frame, even with the 3 stray bytes, stays under the 62-byte buffer, so it waits
    // for the adapter latency on top of the line, turnaround and late time.
    if (reply.bytes.size() < ADAPTER_BUFFER) reply.delayMs += settings.adapterLatencyMs;
    return reply;
}

}  // namespace travenor::sim
