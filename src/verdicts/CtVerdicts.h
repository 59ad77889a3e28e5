#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "verdicts/Job.h"
#include "verdicts/RecordVerdicts.h"

namespace travenor {

// What a CT's records say of it: it fails when any record fails; it is
// incomplete when a point of its class has no evaluated record near it; it
// passes only when every point has a passing record and none fails.
enum class CtVerdict { Passes, Fails, Incomplete };
const char* ctVerdictName(CtVerdict verdict);  // "passes", "fails", "incomplete"

struct CtPhase {
    bool measured = false;
    CtVerdict verdict = CtVerdict::Incomplete;
    std::vector<int> missingPoints;  // percent of rated, the class's points
};

// One CT of the job: its entry, its records judged against its class, the
// verdict per phase and its own, and what the report must point out.
struct JudgedCt {
    CtEntry entry;
    RecordVerdicts verdicts;
    std::array<CtPhase, 3> phases{};
    CtVerdict verdict = CtVerdict::Incomplete;
    // The evaluated record nearest its limit, |ratio error| / limit, as an
    // index into the verdicts' rows.
    std::optional<std::size_t> tightest;
    // Records whose own set primary differs from the rated primary judged by.
    std::vector<int> ratedDiffers;
    // Records whose ratio error disagrees with their own currents by more
    // than 0.2 %: a wrong tap or set ratio, or an error beyond the byte's
    // +-12.7 %. They are judged all the same.
    std::vector<int> suspect;
};

// "no record near 5 % and 120 %" for the phase; empty when none is missing.
std::string missingPointsText(const CtPhase& phase);
// "R: incomplete, no record near 120 %; S: passes" and the like.
std::string ctVerdictText(const JudgedCt& ct);

struct JudgedJob {
    JobHeading heading;
    std::vector<JudgedCt> cts;
    std::vector<int> unassigned;  // records read that no CT holds
    int failedRecords() const;
    bool anyIncomplete() const;
    bool anyJudged() const;
};

// What the command line says for entries that do not: the class, the rated
// primary current, the rating factor; and the band around each point.
struct JobDefaults {
    const AccuracyClass* accuracy = nullptr;
    std::optional<int> ratedPrimary;
    std::optional<int> ratingFactor;
    int band = DEFAULT_POINT_BAND;
};

struct JudgedJobMade {
    std::optional<JudgedJob> job;
    JobFault fault;  // where there is no judged job
};
// The records judged CT by CT: the job's entries, or without one the
// division by set ratio.
JudgedJobMade judgeJob(const RecordSet& records, const Job* job, const JobDefaults& defaults);

}  // namespace travenor
