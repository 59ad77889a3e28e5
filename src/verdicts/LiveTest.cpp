/*
 * Judges one CT live while the tester takes readings. liveCt settles the CT's class, rated ratio
 * and rating factor once, filling gaps from the day's defaults and refusing a CT that cannot be
 * judged. judgeLive then judges each reading against that rating and words the result with its
 * warnings, relying on liveCt having ensured a rated ratio. Steadiness tells when the latest
 * readings have settled, judgeLiveCt judges the taken records as a whole through judgeJob, and
 * pointGrid with newlyFilled shows which check points of each phase are covered and which became
 * covered since the last grid.
 */
#include "verdicts/LiveTest.h"

#include <cstdlib>

#include "text/FillText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"
#include "text/VerdictText.h"

namespace travenor {

std::optional<LiveCt> liveCt(const CtEntry& entry, const DayDefaults& day, std::string& error) {
    // Works on a copy of the entry. The rated primary has no day default, so a CT without one is
    // refused below.
    LiveCt ct{entry, {}, {}};
    CtEntry& e = ct.entry;
    if (!e.accuracyClass) e.accuracyClass = day.accuracyClass;
    if (!e.ratedSecondaryTenths) e.ratedSecondaryTenths = day.ratedSecondaryTenths;
    if (!e.ratingFactor) e.ratingFactor = day.ratingFactor;
    const AccuracyClass* accuracy = e.accuracyClass ? accuracyClass(*e.accuracyClass) : nullptr;
    if (accuracy == nullptr) {
        error = e.accuracyClass ? classRefusal(*e.accuracyClass) : "the CT has no class";
        return std::nullopt;
    }
    if (!e.ratedPrimary || !e.ratedSecondaryTenths) {
        error = "the CT has no rated ratio";
        return std::nullopt;
    }
    // With no factor from the entry or the day, the class's default is taken; either way the
    // factor is checked against the class.
    const int factor = e.ratingFactor.value_or(defaultRatingFactor(*accuracy));
    if (!isRatingFactor(*accuracy, factor)) {
        error = std::string("class ") + accuracy->name + " takes a rating factor of " +
                ratingFactorsText(*accuracy);
        return std::nullopt;
    }
    ct.rating = {accuracy, e.ratedPrimary, e.ratedSecondaryTenths, factor, DEFAULT_POINT_BAND,
                 {},       e.taps};
    ct.points = checkPoints(*accuracy, factor);
    return ct;
}

std::optional<JudgedCt> judgeLiveCt(const LiveCt& ct, const RecordSet& records,
                                    const JobHeading& heading) {
    // A one-entry job is judged like any other. Its ranges are first cut to the records read, and
    // only the class is passed as a default because the rest is already settled in the entry.
    Job job{heading, {}, {ct.entry}};
    job = onlyRecordsRead(job, records);
    JobDefaults defaults;
    defaults.accuracy = ct.rating.accuracy;
    auto made = judgeJob(records, &job, defaults);
    if (!made.job) return std::nullopt;
    return std::move(made.job->cts.front());
}

void Steadiness::add(const Record& reading) {
    last.push_back(reading);
    // Only the newest READINGS readings are kept, the oldest dropped first.
    if (last.size() > READINGS) last.pop_front();
}

namespace {

// Two currents within one count of the coarser one's resolution.
bool near(const Current& a, const Current& b) {
    if (!a.hasValue() || !b.hasValue()) return a == b;
    // One count is 1 A divided by ten per decimal of the coarser reading. With 2 and 3 decimals it
    // is 10,000 µA, so 5.00 A and 5.008 A are near.
    std::int64_t count = 1'000'000;  // microamperes in one count
    for (unsigned d = std::min(a.ampereDecimals(), b.ampereDecimals()); d > 0; --d) count /= 10;
    return std::llabs(a.microamperes() - b.microamperes()) <= count;
}

}  // namespace

bool Steadiness::steady() const {
    if (last.size() < READINGS) return false;
    const Record& first = last.front();
    // Each reading is compared with the oldest, not with its neighbour, so drift across the window
    // also breaks steadiness; the ratio error may differ by one tenth at most.
    for (const Record& r : last) {
        if (r.channel != first.channel || r.setPrimary != first.setPrimary ||
            r.rated() != first.rated() || r.error.present() != first.error.present())
            return false;
        if (!near(r.primary, first.primary) ||
            std::abs(r.error.tenths() - first.error.tenths()) > 1)
            return false;
        for (std::size_t p = 0; p < 3; ++p)
            if (!near(r.secondary[p], first.secondary[p])) return false;
    }
    return true;
}

namespace {

CellState stateOf(const Judgement& j) {
    switch (j.verdict) {
        case Verdict::Fail:
            return CellState::Fails;
        case Verdict::ConditionalFail:
        case Verdict::ConditionalPass:
            return CellState::Conditional;
        case Verdict::Pass:
            // A pass outside the point's own limit does not cover it.
            return j.covers ? CellState::Passes : CellState::Missing;
        case Verdict::NotEvaluated:
            break;
    }
    return CellState::Missing;
}

}  // namespace

PointGrid pointGrid(const JudgedCt& ct, std::size_t pointCount) {
    PointGrid grid;
    for (auto& phase : grid) phase.assign(pointCount, {});
    for (const JudgedRecord& row : ct.verdicts.rows) {
        const Judgement& j = row.judgement;
        const CellState state = stateOf(j);
        // Rows with no phase, no check point, a point beyond the grid or a Missing state leave the
        // grid alone.
        if (!row.record.phase() || !j.point || *j.point >= pointCount ||
            state == CellState::Missing)
            continue;
        PointCell& cell = grid[indexOf(*row.record.phase())][*j.point];
        // A cell keeps the worst state, in the order missing, passes, conditional, fails. Among
        // equal states the later row wins, so the cell shows that row's error and number.
        if (state >= cell.state) cell = {state, j.errorTenths, row.number};
    }
    return grid;
}

std::string cellText(const PointCell& cell) {
    // Indexed by the CellState value, so the names must follow the enum's order.
    static constexpr const char* STATES[] = {"missing", "passes", "conditional", "fails"};
    const char* state = STATES[static_cast<int>(cell.state)];
    if (cell.state == CellState::Missing) return state;
    return std::string(state) + ", " + tenthsPercentText(cell.errorTenths) + " %";
}

std::vector<std::string> newlyFilled(const PointGrid& before, const PointGrid& now,
                                     const std::vector<CheckPoint>& points) {
    std::vector<std::string> said;
    for (const Phase p : PHASES)
        for (std::size_t k = 0; k < points.size() && k < now[indexOf(p)].size(); ++k) {
            const PointCell& cell = now[indexOf(p)][k];
            // A cell absent from the earlier grid counts as not filled before.
            const bool was =
                k < before[indexOf(p)].size() && before[indexOf(p)][k].state != CellState::Missing;
            if (cell.state != CellState::Missing && !was)
                said.push_back(std::string("phase ") + phaseLetter(p) + ", " +
                               std::to_string(points[k].percentOfRated) + " %, " + cellText(cell));
        }
    return said;
}

LiveJudgement judgeLive(const Record& reading, const LiveCt& ct) {
    LiveJudgement live;
    live.phase = reading.phase();
    live.judgement = judge(reading, ct.rating);
    const Judgement& j = live.judgement;
    std::string words = live.phase ? std::string("Phase ") + phaseLetter(*live.phase) + ": "
                                   : std::string("No phase: ");
    if (j.percentOfRated) words += percentOfRatedText(*j.percentOfRated) + " % of rated";
    // A reading that is not evaluated still shows its error when that error came from its
    // currents.
    if (j.verdict != Verdict::NotEvaluated || j.fromCurrents)
        words += ", ratio error " + tenthsPercentText(j.errorTenths) + " %";
    if (j.verdict == Verdict::NotEvaluated) {
        live.words =
            words + (j.percentOfRated ? ": " : "") + "not evaluated, " + notEvaluatedText(j.reason);
    } else {
        if (j.point)
            words += ", nearest " + std::to_string(ct.points[*j.point].percentOfRated) +
                     " % (limit " + decimalText(ct.points[*j.point].limitHundredths, 2) + " %)";
        live.words = words + ": " + verdictName(j.verdict);
    }
    if (j.fromCurrents && reading.setPrimary)
        live.warnings.push_back(
            "set ratio " + setRatioText(*reading.setPrimary, reading.rated()) +
            " is not the CT's rated " +
            ratioAmperesText(std::to_string(*ct.entry.ratedPrimary),
                             static_cast<std::uint8_t>(*ct.entry.ratedSecondaryTenths)) +
            ": the error is worked out from the currents");
    // Skipped where the error already comes from the currents, since that check would then compare
    // the currents with themselves.
    if (j.verdict != Verdict::NotEvaluated && !j.fromCurrents &&
        disagreesWithCurrents(reading, *ct.entry.ratedPrimary, *ct.entry.ratedSecondaryTenths))
        live.warnings.push_back(
            "ratio error and currents disagree by over 0.2 %: a wrong tap or set ratio?");
    // Of the reasons a reading goes unevaluated, just these three (another phase, out of range,
    // another tap) are raised as warnings as well.
    if (j.reason.why == NotEvaluated::Why::OtherPhase ||
        j.reason.why == NotEvaluated::Why::OutOfRange ||
        j.reason.why == NotEvaluated::Why::OtherTap)
        live.warnings.push_back(notEvaluatedText(j.reason));
    return live;
}

}  // namespace travenor
