#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "verdicts/CtVerdicts.h"

namespace travenor {

// What a live test knows of the CT in hand, reading by reading: the
// reading judged as a record of the CT would be, whether it is steady
// enough to take, and which of the class's points each phase still lacks.

// The CT's entry with the day's defaults filled in where it says nothing,
// and what it is judged against; nothing, with `error` set, where it has
// no class, no rated primary current or a rating factor its class lacks.
struct LiveCt {
    CtEntry entry;
    Rating rating;
    std::vector<CheckPoint> points;
};
std::optional<LiveCt> liveCt(const CtEntry& entry, const DayDefaults& day, std::string& error);

// The CT judged on its records read (the others of its ranges left out)
// and its readings taken, as the report would judge it.
std::optional<JudgedCt> judgeLiveCt(const LiveCt& ct, const RecordSet& records,
                                    const JobHeading& heading);

// The last readings, to tell a steady one: the last three agree in phase
// and set ratio, their currents within one count of the instrument's
// resolution, their ratio errors within 0.1 %.
class Steadiness {
  public:
    static constexpr std::size_t READINGS = 3;
    void add(const Record& reading);
    void clear() { last.clear(); }
    bool steady() const;

  private:
    std::deque<Record> last;
};

// A point of the grid: nothing yet, or the verdict of the records there
// (the worst, and of equals the last) with its ratio error and record.
enum class CellState { Missing, Passes, Conditional, Fails };
struct PointCell {
    CellState state = CellState::Missing;
    int errorTenths = 0;
    int number = 0;  // the record's; a taken reading's is negative
    bool operator==(const PointCell&) const = default;
};
using PointGrid = std::array<std::vector<PointCell>, 3>;  // R, S, T by point
PointGrid pointGrid(const JudgedCt& ct, std::size_t pointCount);
// "passes, 0.2 %", "fails, -1.1 %", "missing".
std::string cellText(const PointCell& cell);
// Each cell that was missing and is filled now, once, in words a screen
// reader says: "phase S, 100 %, passes, 0.2 %".
std::vector<std::string> newlyFilled(const PointGrid& before, const PointGrid& now,
                                     const std::vector<CheckPoint>& points);

// One live reading judged against the CT: its words ("Phase S: 100.3 % of
// rated, ratio error 0.2 %, nearest 100 % (limit 0.5 %): passes"), the
// verdict, the point it counts for, and what is implausible about it.
struct LiveJudgement {
    Judgement judgement;
    std::optional<Phase> phase;
    std::string words;
    std::vector<std::string> warnings;
};
LiveJudgement judgeLive(const Record& reading, const LiveCt& ct);

}  // namespace travenor
