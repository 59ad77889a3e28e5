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
// incomplete when a phase tested lacks a record that covers a point of its
// class; it passes only when every point of every phase tested is covered
// and no record fails. Under a guarded decision rule a CT whose worst result
// is conditional passes or fails only conditionally.
enum class CtVerdict { Passes, ConditionalPass, Incomplete, ConditionalFail, Fails };
// "passes", "conditional pass", "incomplete", "conditional fail", "fails".
const char* ctVerdictName(CtVerdict verdict);
// Whether the verdict counts as failed (exit 5) or as not passed outright (exit 6).
bool failing(CtVerdict verdict);

struct CtPhase {
    bool measured = false;  // it has records
    bool tested = false;    // the job lists it, or it has records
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
    // Records set to another ratio than the rated one: judged by the error
    // their currents give against the rated ratio.
    std::vector<int> ratedDiffers;
    // Records set to another tap the job lists: not evaluated.
    std::vector<int> otherTap;
    // The extended current rating (IEC, 150 or 200 %) where the class has
    // one and no record was judged there on a phase tested: "not verified".
    std::optional<int> extendedNotVerified;
    // Records whose ratio error disagrees with their own currents by more
    // than 0.2 %: a wrong tap or set ratio, or an error beyond the byte's
    // +-12.7 %. They are judged all the same.
    std::vector<int> suspect;
};

// Whether the record's ratio error and the error its own currents give
// against the rated ratio differ by more than 0.2 %: a wrong tap or set
// ratio, or an error beyond the byte's +-12.7 %.
bool disagreesWithCurrents(const Record& record, int ratedPrimary, int ratedTenths);

// "no record near 5 % and 120 %" for the phase; empty when none is missing.
std::string missingPointsText(const CtPhase& phase);
// "R: incomplete, no record near 120 %; S: passes" and the like.
std::string ctVerdictText(const JudgedCt& ct);
// Where the readings taken live came from: "L1-L4 taken live by this
// program, 2026-12-13 14:02:05 to 14:20:31; any others stored by the
// instrument and read".
std::string takenText(const std::vector<TakenReading>& taken);
// "600/5 A": the CT's rated ratio, as the job or its records give it.
std::string ratedRatioText(const JudgedCt& ct);
// Records that no CT of the job holds: "records 25-30 belong to no CT of
// the job".
std::string unassignedText(const std::vector<int>& numbers);
// The verdict in the certificate's words, claiming only what was measured:
// "ratio error within the limits of class 0.5 at every point tested".
std::string ctVerdictWords(const JudgedCt& ct);

struct JudgedJob {
    JobHeading heading;
    std::vector<JudgedCt> cts;
    std::vector<int> unassigned;  // records read that no CT holds
    DecisionRule rule;
    bool anyFailing() const;     // a CT fails, outright or conditionally
    bool anyIncomplete() const;  // a CT is incomplete or passes only conditionally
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
