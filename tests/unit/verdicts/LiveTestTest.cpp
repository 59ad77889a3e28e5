/*
 * Checks live testing. The simulator plays timed steps, each live frame is decoded into a Record,
 * and judgeLive, Steadiness, judgeLiveCt and the job file treat those readings as records of one
 * CT. liveAt and ct600 set up a reading and a 600 A CT. The tests cover the window's words and
 * warnings, when readings count as steady, the step parser's refusals, the point grid with each
 * filled point announced once, and the round trip of taken readings through writeJob and readJob.
 */
#include <gtest/gtest.h>

#include "formats/JobFile.h"
#include "link/DecodedReply.h"
#include "sim/InstrumentModel.h"
#include "verdicts/LiveTest.h"

namespace travenor {
namespace {

// The live reading the simulator sends at `now` while it plays `steps`.
Record liveAt(const std::string& steps, double now, const char* ratio = "600/5") {
    // A step is a phase, a percent, an error in percent and a duration in seconds. The parse
    // result is dereferenced directly, so every steps string passed here has to parse.
    sim::Config config;
    std::string error;
    config.liveTest = *sim::InstrumentModel::parseLiveTest(steps, error);
    // atoi stops at the slash, so 600/5 sets the primary to 600.
    config.liveSetPrimary = std::atoi(ratio);
    return DecodedReply::from(sim::InstrumentModel(config).liveFrame(now)).record();
}

LiveCt ct600(std::vector<std::pair<int, int>> taps = {}) {
    CtEntry entry;
    entry.id = "Bay 3";
    entry.ratedPrimary = 600;
    entry.taps = std::move(taps);
    std::string error;
    // The returned CT is dereferenced directly, so this entry and class have to be accepted.
    return *liveCt(entry, {std::string("0.5"), 50, std::nullopt}, error);
}

// Each reading the simulator plays, judged as the window judges it: its
// words and what it warns of.
TEST(LiveTest, ReadingsAreJudgedAsRecordsOfTheCt) {
    // The step's percent is of the set primary. T 120 at 500/5 is 600 A with a 6 A secondary,
    // which against 600/5 is 100 % of rated with +20.0 %.
    const struct {
        const char* steps;
        const char* ratio;
        std::vector<std::pair<int, int>> taps;
        const char* words;
        const char* warning;
    } cases[] = {
        {"S 100 0.2 5",
         "600/5",
         {},
         "Phase S: 100.0 % of rated, ratio error 0.2 %, nearest 100 % (limit 0.50 %): pass",
         ""},
        {"R 5 -1.6 5",
         "600/5",
         {},
         "Phase R: 5.0 % of rated, ratio error -1.6 %, nearest 5 % (limit 1.50 %): fail",
         ""},
        // Set to 500/5 on a 600/5 CT: judged by its currents against 600/5.
        {"T 120 0.0 5",
         "500/5",
         {},
         "Phase T: 100.0 % of rated, ratio error 20.0 %, nearest 100 % (limit 0.50 %): fail",
         "set ratio 500/5A is not the CT's rated 600/5 A: the error is worked out from the "
         "currents"},
        {"T 100 0.0 5", "400/5", {{400, 50}}, "", "tested on the 400/5 tap"},
        {"R/S 100 0.2 5", "600/5", {}, "", "the current flows in phase S"},
        {"R 100 12.7 5", "600/5", {}, "", "out of the instrument's range"},
    };
    for (const auto& c : cases) {
        const LiveJudgement live = judgeLive(liveAt(c.steps, 4.0, c.ratio), ct600(c.taps));
        // An empty words field means that only the warning is checked.
        if (*c.words != '\0') {
            EXPECT_EQ(live.words, c.words) << c.steps;
        }
        const std::string warned = live.warnings.empty() ? "" : live.warnings.front();
        EXPECT_NE(warned.find(c.warning), std::string::npos) << c.steps << ": " << warned;
        // find with an empty expected warning always succeeds, so the absence of any warning is
        // checked here.
        EXPECT_EQ(live.warnings.empty(), *c.warning == '\0') << c.steps;
    }
}

// A step swings while it settles: three readings in a row agree only once
// it holds, and a new step starts the count again.
TEST(LiveTest, OnlyTheLastThreeReadingsAgreeingAreSteady) {
    // Two four-second steps: 20 % from 0 to 4 s, then 100 % from 4 to 8 s.
    const std::string steps = "R 20 0.1 4; R 100 0.3 4";
    const struct {
        std::vector<double> times;
        bool steady;
    } cases[] = {
        {{0.0, 0.5, 1.0}, false},  // settling
        {{2.0, 2.5}, false},       // two readings only
        {{2.0, 2.5, 3.0}, true},
        {{0.2, 2.0, 2.5, 3.0}, true},  // the swing has left the last three
        {{3.0, 3.5, 4.0}, false},      // the next step has begun
        {{6.0, 6.5, 7.5}, true},
    };
    // Each case uses a fresh Steadiness, so only the readings added in that case count.
    for (const auto& c : cases) {
        Steadiness steadiness;
        for (const double t : c.times) steadiness.add(liveAt(steps, t));
        EXPECT_EQ(steadiness.steady(), c.steady) << c.times.front() << " .. " << c.times.back();
    }
}

TEST(LiveTest, BadStepsAreRefusedWithTheirPlace) {
    // In order: no steps, a missing duration, an unknown phase, zero seconds, an unknown flowing
    // phase, an error beyond 12.7 %, and a bad second step.
    for (const char* bad : {"", "R 100 0.2", "X 100 0.2 5", "R 100 0.2 0", "R/Q 5 0 1",
                            "R 100 13 5", "R 5 0 1; S x 0 1"}) {
        std::string error;
        EXPECT_FALSE(sim::InstrumentModel::parseLiveTest(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    // Comment lines and blank lines are skipped; S/T makes S (1) the measured phase and T (2) the
    // flowing one.
    const auto steps =
        sim::InstrumentModel::parseLiveTest("# a CT\nR 5 -0.4 6\n\nS/T 20 0.1 2.5", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[1].phase, 1);
    EXPECT_EQ((*steps)[1].flowing, 2);
    EXPECT_EQ((*steps)[1].seconds, 2.5);
}

// Readings taken into a CT fill its grid point by point, each announced
// once; the job file keeps them exactly, and judged again it gives the
// same verdict.
TEST(LiveTest, TakenReadingsFillTheGridAndLiveInTheJobFile) {
    LiveCt ct = ct600();
    ct.entry.phases = "R";
    PointGrid grid;
    std::vector<std::string> said;
    int number = 0;
    for (const char* step : {"R 5 -0.4 6", "R 20 -0.2 6", "R 100 -0.1 6", "R 120 0.6 6"}) {
        // Each reading gets the next number and a later time, and judging after each one shows
        // which grid points it newly fills.
        ct.entry.taken.push_back(
            {++number, "2026-12-13T14:02:0" + std::to_string(number), liveAt(step, 5.0)});
        const auto judged = judgeLiveCt(ct, {}, {});
        ASSERT_TRUE(judged);
        const PointGrid now = pointGrid(*judged, ct.points.size());
        for (const std::string& words : newlyFilled(grid, now, ct.points)) said.push_back(words);
        // Keeping the previous grid is what makes newlyFilled announce each point only once.
        grid = now;
    }
    // +0.6 % at 120 % exceeds the 0.5 % limit, so the last point and the CT fail.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "phase R, 5 %, passes, -0.4 %", "phase R, 20 %, passes, -0.2 %",
                        "phase R, 100 %, passes, -0.1 %", "phase R, 120 %, fails, 0.6 %"}));
    Job job;
    job.cts.push_back(ct.entry);
    const JobRead read = readJob(writeJob(job));
    ASSERT_TRUE(read.job) << read.error;
    EXPECT_EQ(read.job->cts.front().taken, ct.entry.taken);
    // Taken readings are stored apart from record ranges, and judgeJob with no instrument records
    // still judges the CT from them.
    EXPECT_TRUE(read.job->cts.front().records.empty());
    const auto judged = judgeJob({}, &*read.job, JobDefaults{});
    ASSERT_TRUE(judged.job);
    EXPECT_EQ(judged.job->cts.front().verdict, CtVerdict::Fails);
    EXPECT_EQ(ctVerdictText(judged.job->cts.front()), "R: fails");
    // takenText names the range of reading numbers and the first and last times.
    EXPECT_EQ(takenText(ct.entry.taken),
              "L1-L4 taken live by this program, 2026-12-13 14:02:01 to 2026-12-13 14:02:04; "
              "any others stored by the instrument and read");
}

// A taken reading that is not one is refused, naming its CT and place.
TEST(LiveTest, AJobFileWithABadTakenReadingIsRefused) {
    // One valid taken reading. Each case below changes one thing, and the first assertion shows
    // that the unchanged form is accepted.
    const std::string good =
        R"({"number": 1, "channel": "R", "primary_A": 120, "secondary_R_A": 0.998, )"
        R"("secondary_S_A": 0, "secondary_T_A": 0, "ratio_error_percent": -0.2, )"
        R"("set_primary_A": 600, "rated_secondary_A": 5, "measured_ratio_primary_A": 601, )"
        R"("status": "", "time": "2026-12-13T14:02:05"})";
    const auto job = [](const std::string& taken) {
        return R"({"cts": [{"id": "Bay 3", "class": "0.5", "taken": )" + taken + "}]}";
    };
    ASSERT_TRUE(readJob(job("[" + good + "]")).job) << readJob(job("[" + good + "]")).error;
    // An empty taken list does not stand in for records, so the entry is refused as having none.
    const struct {
        std::string taken;
        const char* error;
    } cases[] = {
        {"{}", "CT entry 1 (\"Bay 3\"): \"taken\" must be a list of readings"},
        {"[" + good + ", " + good + "]",
         "CT entry 1 (\"Bay 3\"): \"taken\" reading 2 has the number 1 again"},
        {"[{\"number\": 1}]", "CT entry 1 (\"Bay 3\"): \"taken\" reading 1 has no \"time\""},
        {"[" + std::string(good).replace(good.find("-0.2"), 4, "-0.25") + "]",
         "CT entry 1 (\"Bay 3\"): \"taken\" reading 1 "},
        {"[]", "CT entry 1 (\"Bay 3\"): \"records\" is missing"},
    };
    for (const auto& c : cases) {
        const JobRead read = readJob(job(c.taken));
        EXPECT_FALSE(read.job) << c.taken;
        // rfind at position 0 checks that the error starts with the expected text, which names the
        // CT entry and the reading.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    }
}

}  // namespace
}  // namespace travenor
