/*
 * Judges a set of records against a rating and turns the result into report texts and chart
 * geometry. judgeRecords copies the rating's class, rated primary, factor, band and rule into a
 * RecordVerdicts. It judges each record, orders the rows with listedBefore, then tallies a summary
 * per phase whose worst entry is an index into those ordered rows. worstText and chartAxes read
 * that RecordVerdicts later, so the worst indices hold only while the rows keep the order
 * judgeRecords gave them. limitPointsText and envelope work from the accuracy class alone.
 */
#include "verdicts/RecordVerdicts.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "text/CurrentText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"
#include "verdicts/Job.h"

namespace travenor {

// Sums over all four summaries, the no-phase one included, so a failed record without a phase
// still counts.
int RecordVerdicts::failed() const {
    int failed = 0;
    for (const PhaseSummary& phase : phases) failed += phase.failed;
    return failed;
}

// Rows are judged first and sorted after, and the phase tallies run over the sorted rows, so each
// summary's worst is an index into the final order.
RecordVerdicts judgeRecords(const RecordSet& records, const Rating& rating) {
    RecordVerdicts verdicts;
    verdicts.accuracy = rating.accuracy;
    verdicts.ratedPrimary = rating.ratedPrimary;
    verdicts.ratingFactor = rating.ratingFactor;
    verdicts.band = rating.band;
    verdicts.rule = rating.rule;
    for (const auto& [number, record] : records)
        verdicts.rows.push_back({number, record, judge(record, rating)});
    // A stable sort keeps records that listedBefore orders neither way in the order the record set
    // was iterated.
    std::stable_sort(verdicts.rows.begin(), verdicts.rows.end(),
                     [](const JudgedRecord& a, const JudgedRecord& b) {
                         return listedBefore(a.number, b.number);
                     });
    // A record whose phase is unknown is tallied in the fourth summary, at NO_PHASE, rather than
    // dropped.
    for (std::size_t i = 0; i < verdicts.rows.size(); ++i) {
        const JudgedRecord& row = verdicts.rows[i];
        const std::optional<Phase> measured = row.record.phase();
        PhaseSummary& phase =
            verdicts.phases[measured ? indexOf(*measured) : RecordVerdicts::NO_PHASE];
        ++phase.records;
        switch (row.judgement.verdict) {
            case Verdict::Pass:
            case Verdict::ConditionalPass:
                ++phase.passed;
                break;
            case Verdict::Fail:
            case Verdict::ConditionalFail:
                ++phase.failed;
                break;
            // The continue skips the worst update below, so a not-evaluated record counts in
            // records and notEvaluated but can never be the phase's worst.
            case Verdict::NotEvaluated:
                ++phase.notEvaluated;
                continue;
        }
        const auto magnitude = [&verdicts](std::size_t at) {
            return std::abs(verdicts.rows[at].judgement.errorTenths);
        };
        // The comparison is strict, so the earlier of equal magnitudes stays worst: with rows at
        // -0.6 % and then +0.6 %, the -0.6 % row is kept.
        if (!phase.worst || magnitude(i) > magnitude(*phase.worst)) phase.worst = i;
    }
    return verdicts;
}

// With no rated primary given, the text falls back on the rows' set primaries, ignoring absent and
// zero ones; a set ordered ascending gives its lowest and highest, so rows set to 600, 100 and 600
// give "each record's set primary, 100 A to 600 A".
std::string ratedPrimaryText(const RecordVerdicts& verdicts) {
    if (verdicts.ratedPrimary) return std::to_string(*verdicts.ratedPrimary) + " A";
    std::set<int> set;
    for (const JudgedRecord& row : verdicts.rows)
        if (row.record.setPrimary && *row.record.setPrimary > 0) set.insert(*row.record.setPrimary);
    if (set.empty()) return "unknown";
    if (set.size() == 1) return std::to_string(*set.begin()) + " A, the set ratio's";
    return "each record's set primary, " + std::to_string(*set.begin()) + " A to " +
           std::to_string(*set.rbegin()) + " A";
}

// Distinct nonzero ratings are listed once each, in ascending order because the set sorts them,
// and joined with commas.
std::string ratedSecondaryText(const RecordVerdicts& verdicts) {
    std::set<int> rated;
    for (const JudgedRecord& row : verdicts.rows)
        if (row.record.rated() > 0) rated.insert(row.record.rated());
    std::string text;
    for (const int r : rated)
        text += (text.empty() ? "" : ", ") + ratedAmperesText(static_cast<std::uint8_t>(r)) + " A";
    return text.empty() ? "unknown" : text;
}

// Adds half of the divisor before the integer division, so for non-negative values 449950 becomes
// 450 and "45.0", while 449499 becomes 449 and "44.9".
std::string percentOfRatedText(PercentE4 percent) {
    return decimalText((percent + 500) / 1000, 1);
}

// Dereferences the worst row's percentOfRated without a check, so it relies on every evaluated
// row's judgement carrying one.
std::string worstText(const RecordVerdicts& verdicts, const PhaseSummary& phase) {
    if (!phase.worst) return {};
    const JudgedRecord& row = verdicts.rows[*phase.worst];
    return tenthsPercentText(row.judgement.errorTenths) + " % at " +
           percentOfRatedText(*row.judgement.percentOfRated) + " % of rated (" +
           amperesText(row.record.primary) + " A, record " + recordNumberText(row.number) + ")";
}

// For an IEEE class each limit holds from its point upward, and the ratio correction factor range
// is 1 minus and plus the limit to four decimals: a limit of 30 hundredths gives 9970 and 10030,
// shown as "0.9970 to 1.0030".
std::string limitPointsText(const AccuracyClass& accuracy) {
    std::string text;
    const auto& p = accuracy.points;
    if (accuracy.ieee) {
        for (std::size_t i = 0; i < p.size(); ++i)
            text += (i == 0 ? "" : ", ") + hundredthsText(p[i].limitHundredths) + " % from " +
                    std::to_string(p[i].percentOfRated) + " %";
        text += " up to the rating factor (ratio correction factor";
        for (std::size_t i = 0; i < p.size(); ++i)
            text += std::string(i == 0 ? " " : ", ") +
                    decimalText(10000 - p[i].limitHundredths, 4) + " to " +
                    decimalText(10000 + p[i].limitHundredths, 4);
        return text + ")";
    }
    // Consecutive points with the same limit share it, so 0.5 % at 100 % followed by 0.5 % at 120
    // % reads "0.5 % at 100 % and 120 %".
    for (std::size_t i = 0; i < p.size(); ++i) {
        const bool sameAsLast = i > 0 && p[i - 1].limitHundredths == p[i].limitHundredths;
        const std::string limit = hundredthsText(p[i].limitHundredths);
        const std::string at = std::to_string(p[i].percentOfRated) + " %";
        if (sameAsLast) {
            text += " and " + at;
        } else {
            text += (i == 0 ? "" : ", ") + limit + " % at " + at;
        }
    }
    return text;
}

namespace {

// Rounds a non-negative value up to the next multiple of step: roundUp(140, 20) is 140,
// roundUp(141, 20) is 160.
int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

}  // namespace

// Needs a non-null accuracy with at least one point, and takes the first point's limit as the
// widest. For example, with a widest limit of 150 and a record at -2.5 %, the error gives 250,
// under the cap of 300. yRoom is then 300, the first step with 300 <= 5 * step is 100, and yMax is
// 300. With a rating factor of 120, xMost is 140 and xMax is 140.
ChartAxes chartAxes(const RecordVerdicts& verdicts, std::size_t phase) {
    // Up to a step past the rating factor, and up to twice the widest limit:
    // a point beyond is drawn on the edge, so that the limits stay readable.
    const int widest = verdicts.accuracy->points.front().limitHundredths;
    int yMost = widest;
    for (const JudgedRecord& row : verdicts.rows)
        if (row.record.phase() && indexOf(*row.record.phase()) == phase) {
            // The error judged, or where none was, the instrument's.
            const Judgement& j = row.judgement;
            // A record counts as judged when it was evaluated, or when an error was worked out
            // from its currents even though no verdict was given; only otherwise is the
            // instrument's own error drawn.
            const bool judged = j.verdict != Verdict::NotEvaluated || j.fromCurrents;
            if (!judged && !row.record.error.present()) continue;
            const int tenths = judged ? j.errorTenths : row.record.error.tenths();
            yMost = std::max(yMost, std::min(std::abs(tenths) * 10, 2 * widest));
        }
    const int xStep = 20;
    const int xMost = verdicts.ratingFactor + xStep;
    // A fifth of room above the largest value, in a step of 1, 2 or 5 times
    // a power of ten with at most five steps each side.
    const int yRoom = yMost + yMost / 5;
    // 500 is kept when yRoom exceeds 2500, beyond the largest step the loop tries.
    int yStep = 500;
    for (const int step : {5, 10, 20, 25, 50, 100, 200, 250, 500})
        if (yRoom <= 5 * step) {
            yStep = step;
            break;
        }
    // The max with yStep keeps yMax at least one step when yRoom is zero, for example a widest
    // limit of 0 and no errors.
    return {roundUp(xMost, xStep), xStep, std::max(roundUp(yRoom, yStep), yStep), yStep};
}

// Points above the rating factor are left out, and corners.back() is read unchecked, so at least
// one point must lie at or below the factor. For an IEEE class, an extra corner at the same
// current with the previous limit draws a vertical step instead of a slope. With points 150 at 5,
// 75 at 20, 50 at 100 and 50 at 120 and a factor of 150, the corners are those four plus (150,
// 50).
std::vector<std::pair<int, int>> envelope(const AccuracyClass& accuracy, int ratingFactor) {
    std::vector<std::pair<int, int>> corners;
    for (const LimitPoint& p : accuracy.points)
        if (p.percentOfRated <= ratingFactor) {
            // A step: the limit before holds up to the point.
            if (accuracy.ieee && !corners.empty())
                corners.emplace_back(p.percentOfRated, corners.back().second);
            corners.emplace_back(p.percentOfRated, p.limitHundredths);
        }
    if (corners.back().first < ratingFactor)
        corners.emplace_back(ratingFactor, accuracy.points.back().limitHundredths);
    return corners;
}

}  // namespace travenor
