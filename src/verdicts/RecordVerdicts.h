#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Record.h"
#include "verdicts/AccuracyClass.h"

namespace travenor {

// One record and its verdict.
struct JudgedRecord {
    int number;
    Record record;
    Judgement judgement;
};

// The verdicts of one phase's records.
struct PhaseSummary {
    int records = 0;
    int passed = 0;
    int failed = 0;
    int notEvaluated = 0;
    // The evaluated record whose ratio error lies farthest from zero (the
    // first of equals), as an index into the rows.
    std::optional<std::size_t> worst;
};

// The records judged against a class: each record with its verdict, and a summary per phase.
struct RecordVerdicts {
    static constexpr std::size_t NO_PHASE = 3;

    const AccuracyClass* accuracy = nullptr;
    std::optional<int> ratedPrimary;  // as given; else each record's set primary
    int ratingFactor = 120;
    int band = 0;  // percent of a point's value a record counts for it within
    DecisionRule rule;
    std::vector<JudgedRecord> rows;        // by record number
    std::array<PhaseSummary, 4> phases{};  // R, S, T and no phase

    int failed() const;
};

RecordVerdicts judgeRecords(const RecordSet& records, const Rating& rating);

// "600 A" as given; "600 A, the set ratio's" when every record was set to
// one; "each record's set primary, 100 A to 600 A"; "unknown" without one.
std::string ratedPrimaryText(const RecordVerdicts& verdicts);
// "5.0 A", or the ratings the records were set to ("1.0 A, 5.0 A").
std::string ratedSecondaryText(const RecordVerdicts& verdicts);
// "-0.6 % at 45.0 % of rated (270.0 A)", empty without an evaluated record.
std::string worstText(const RecordVerdicts& verdicts, const PhaseSummary& phase);
// A percent of rated current to one decimal, rounded half up: "45.0".
std::string percentOfRatedText(PercentE4 percent);
// The class's points: "1.5 % at 5 %, 0.75 % at 20 %, 0.5 % at 100 % and 120 %".
std::string limitPointsText(const AccuracyClass& accuracy);

// The axes of a phase's chart: current from 0 to xMax percent of rated in
// steps of xStep, a step past the rating factor; ratio error from -yMax to
// +yMax hundredths of a percent in steps of yStep, room for the phase's
// ratio errors up to twice the class's widest limit.
struct ChartAxes {
    int xMax;
    int xStep;
    int yMax;
    int yStep;
};
ChartAxes chartAxes(const RecordVerdicts& verdicts, std::size_t phase);

// The limit envelope's corners, (percent of rated, limit in hundredths of a
// percent), from the lowest point to the rating factor: drawn as +limit and
// -limit, straight between corners.
std::vector<std::pair<int, int>> envelope(const AccuracyClass& accuracy, int ratingFactor);

}  // namespace travenor
