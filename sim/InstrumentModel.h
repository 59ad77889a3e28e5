#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/CommandFrame.h"
#include "link/ReplyFrame.h"
#include "platform/AdapterLatency.h"

namespace travenor::sim {

// Faults the simulated instrument can show on demand. Negative times and
// zero counts mean "off".
struct Faults {
    double dropFraction = 0;         // share of replies never sent
    int dropEvery = 0;               // every k-th reply never sent
    double corruptFraction = 0;      // share of replies with a wrong checksum
    int lateMs = 0;                  // every reply this much later
    double wrongRecordFraction = 0;  // share of record requests answered with the previous record
    double silentAfterSeconds = -1;  // falls silent this long after start
    int silentAfterRecord = 0;       // falls silent once record n has been sent
    double silentForSeconds = -1;    // and answers again after this long (never when negative)
    double hangUpAfterSeconds = -1;  // hangs the line up this long after start
    double hangUpForSeconds = 1;     // and offers it again after this long
    int strayEvery = 0;              // every k-th reply comes after 3 stray bytes
    std::optional<long> reportedCount;  // the record count it claims (0, 4001, 40000 ...)
    int dropCountReplies = 0;           // the first n answers to the count request never sent
};

// One step of a live test the instrument plays: the high-voltage unit on
// `phase`, the current flowing in `flowing` (the same phase unless the
// leads are crossed), at a percent of the set ratio's primary current with
// a ratio error, for some seconds. It settles noisily before it steadies.
struct LiveStep {
    int phase = 0;  // 0 to 2: R, S, T
    int flowing = 0;
    double percent = 100;
    double errorPercent = 0;
    double seconds = 5;
};

// A CT of 600/5 A, class 0.5, tested at its points on each phase.
inline constexpr const char* DEMO_LIVE_TEST =
    "R 5 -0.4 6; R 20 -0.2 6; R 100 -0.1 6; R 120 -0.1 6; "
    "S 5 -0.5 6; S 20 -0.3 6; S 100 -0.1 6; S 120 0.0 6; "
    "T 5 -0.4 6; T 20 -0.2 6; T 100 -0.2 6; T 120 -0.1 6";

struct Config {
    int recordCount = 120;
    std::uint32_t seed = 1;
    std::string recordFile;  // frames as hex, one per line; replaces the generated records
    bool day = false;        // a day of CT tests instead of the generated records
    Faults faults;
    double turnaroundMs = 1.0;
    bool lineRate = true;  // the line's own time: 24 bytes at 38400 baud 8N1 = 6.25 ms
    // A USB serial adapter's latency timer: it holds a reply that does not
    // fill its buffer until this long after the reply's last byte.
    double adapterLatencyMs = 0;
    // A live test played step by step, over and over, on the set ratio's
    // primary current; the drifting 120 A of a 600/5 A CT when empty.
    std::vector<LiveStep> liveTest;
    int liveSetPrimary = 600;
    std::uint8_t liveRated = 50;  // tenths of an ampere
};

// A protocol-true stand-in for the test set: answers each command frame the
// way the instrument does, with faults on demand.
class InstrumentModel {
  public:
    struct Reply {
        std::vector<std::uint8_t> bytes;
        double delayMs = 0;  // from the end of the request to the last byte of the reply
    };

    // Throws std::runtime_error for a record file that cannot be read.
    explicit InstrumentModel(Config config);

    // The answer to one request at time `now` (seconds since the start), if any.
    std::optional<Reply> respond(const CommandFrame& command, double now);
    // True while the line is hung up.
    bool hungUp(double now) const;

    ReplyFrame liveFrame(double now) const;
    ReplyFrame liveTestFrame(double now) const;
    const std::vector<ReplyFrame>& records() const { return stored; }
    long reportedCount() const;
    const Config& config() const { return settings; }

    static constexpr double LINE_MS = EXCHANGE_MS;
    // The adapter's buffer: a reply of this many bytes goes on at once.
    static constexpr std::size_t ADAPTER_BUFFER = 62;

    static std::vector<ReplyFrame> generateRecords(int count, std::uint32_t seed);
    // A day of CT tests: four three-phase CTs, each phase at the points of
    // a class, with the errors of a real CT: 600/5 A passes class 0.5 and
    // 400/5 A class 0.2S; 1000/1 A lacks its 120 % point; 200/5 A fails
    // class 0.5 at 5 % and 20 %.
    static std::vector<ReplyFrame> dayOfCts();
    // Parses frames written as hex, one per line; blank lines and "#" comments skipped.
    static std::vector<ReplyFrame> parseRecordFile(const std::string& text);
    // Steps written "R 100 0.2 5" (phase, percent of rated, ratio error in
    // percent, seconds), ";" or a line end between them, "R/S" for current
    // flowing in S while R is measured; nothing with `error` set.
    static std::optional<std::vector<LiveStep>> parseLiveTest(const std::string& text,
                                                              std::string& error);
    // Seconds a step's readings move before they hold still.
    static constexpr double SETTLING_SECONDS = 1.5;

  private:
    bool silent(double now) const;
    double random();

    Config settings;
    std::vector<ReplyFrame> stored;
    std::uint64_t randomState;
    long repliesMade = 0;
    int countRepliesDropped = 0;
    double silentSince = -1;
};

}  // namespace travenor::sim
