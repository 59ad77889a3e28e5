#include "verdicts/CtVerdicts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/FillText.h"

namespace travenor {

namespace {

constexpr PercentE4 E4 = 10000;

// Worse first: a failure outweighs a gap, a gap a pass.
int weight(CtVerdict verdict) {
    return verdict == CtVerdict::Fails ? 2 : verdict == CtVerdict::Incomplete ? 1 : 0;
}

// Whether a current counts for a point: within `band` percent of the
// point's value, and never past the rating factor.
bool near(PercentE4 current, int point, int band, int ratingFactor) {
    const PercentE4 centre = point * E4;
    return std::abs(current - centre) * 100 <= centre * band && current <= ratingFactor * E4;
}

// The ratio error the record's own currents give against the rated ratio,
// in percent; nothing where a value is missing.
std::optional<double> errorOfCurrents(const Record& record, int ratedPrimary, int ratedTenths) {
    const std::optional<Phase> phase = record.phase();
    if (!phase || ratedTenths <= 0) return std::nullopt;
    const Current& primary = record.primary;
    const Current& secondary = record.secondary[indexOf(*phase)];
    if (!primary.hasValue() || !secondary.hasValue() || primary.microamperes() <= 0)
        return std::nullopt;
    const double ratio = ratedPrimary * 10.0 / ratedTenths;
    const double ip = static_cast<double>(primary.microamperes());
    return (ratio * static_cast<double>(secondary.microamperes()) - ip) / ip * 100.0;
}

JudgedCt judgeCt(const CtEntry& entry, const RecordSet& records, const AccuracyClass& accuracy,
                 std::optional<int> ratedPrimary, int ratingFactor, int band) {
    JudgedCt ct;
    ct.entry = entry;
    RecordSet own;
    for (const auto& numbered : records)
        if (inRanges(entry.records, numbered.first)) own.push_back(numbered);
    ct.verdicts = judgeRecords(own, accuracy, ratedPrimary, ratingFactor, band);
    std::array<std::vector<bool>, 3> covered;
    for (auto& points : covered) points.assign(accuracy.points.size(), false);
    double tightest = -1;
    for (std::size_t i = 0; i < ct.verdicts.rows.size(); ++i) {
        const JudgedRecord& row = ct.verdicts.rows[i];
        const Record& r = row.record;
        const Judgement& j = row.judgement;
        const int rated = ratedPrimary.value_or(r.setPrimary.value_or(0));
        if (ratedPrimary && r.setPrimary && *r.setPrimary != *ratedPrimary)
            ct.ratedDiffers.push_back(row.number);
        const int ratedTenths = entry.ratedSecondaryTenths.value_or(r.rated());
        if (const auto computed = errorOfCurrents(r, rated, ratedTenths);
            computed && r.error.present() && std::abs(*computed - r.error.tenths() / 10.0) > 0.2)
            ct.suspect.push_back(row.number);
        if (!r.phase()) continue;
        const std::size_t measured = indexOf(*r.phase());
        CtPhase& phase = ct.phases[measured];
        phase.measured = true;
        if (j.verdict == Verdict::NotEvaluated) continue;
        if (j.verdict == Verdict::Fail) phase.verdict = CtVerdict::Fails;
        for (std::size_t p = 0; p < accuracy.points.size(); ++p)
            if (near(*j.percentOfRated, accuracy.points[p].percentOfRated, band, ratingFactor))
                covered[measured][p] = true;
        const double margin = std::abs(r.error.tenths()) * 10.0 *
                              static_cast<double>(j.limit->den) / static_cast<double>(j.limit->num);
        if (margin > tightest) {
            tightest = margin;
            ct.tightest = i;
        }
    }
    ct.verdict = CtVerdict::Passes;
    bool anyPhase = false;
    for (std::size_t p = 0; p < 3; ++p) {
        CtPhase& phase = ct.phases[p];
        if (!phase.measured) continue;
        anyPhase = true;
        for (std::size_t k = 0; k < accuracy.points.size(); ++k)
            if (!covered[p][k] && accuracy.points[k].percentOfRated <= ratingFactor)
                phase.missingPoints.push_back(accuracy.points[k].percentOfRated);
        if (phase.verdict != CtVerdict::Fails)
            phase.verdict = phase.missingPoints.empty() ? CtVerdict::Passes : CtVerdict::Incomplete;
        if (weight(phase.verdict) > weight(ct.verdict)) ct.verdict = phase.verdict;
    }
    if (!anyPhase) ct.verdict = CtVerdict::Incomplete;
    return ct;
}

}  // namespace

const char* ctVerdictName(CtVerdict verdict) {
    switch (verdict) {
        case CtVerdict::Passes:
            return "passes";
        case CtVerdict::Fails:
            return "fails";
        case CtVerdict::Incomplete:
            break;
    }
    return "incomplete";
}

std::string missingPointsText(const CtPhase& phase) {
    const auto& points = phase.missingPoints;
    if (points.empty()) return {};
    std::string text = "no record near ";
    for (std::size_t i = 0; i < points.size(); ++i)
        text += (i == 0                   ? ""
                 : i + 1 == points.size() ? " and "
                                          : ", ") +
                std::to_string(points[i]) + " %";
    return text;
}

std::string ctVerdictText(const JudgedCt& ct) {
    std::string text;
    for (const Phase p : PHASES) {
        const CtPhase& phase = ct.phases[indexOf(p)];
        if (!phase.measured) continue;
        text += (text.empty() ? "" : "; ") + std::string(phaseLetter(p)) + ": " +
                ctVerdictName(phase.verdict);
        if (phase.verdict == CtVerdict::Incomplete) text += ", " + missingPointsText(phase);
    }
    return text.empty() ? "no record of a phase" : text;
}

int JudgedJob::failedRecords() const {
    int failed = 0;
    for (const JudgedCt& ct : cts) failed += ct.verdicts.failed();
    return failed;
}

bool JudgedJob::anyIncomplete() const {
    return std::any_of(cts.begin(), cts.end(),
                       [](const JudgedCt& ct) { return ct.verdict == CtVerdict::Incomplete; });
}

bool JudgedJob::anyJudged() const {
    for (const JudgedCt& ct : cts)
        for (const JudgedRecord& row : ct.verdicts.rows)
            if (row.judgement.verdict != Verdict::NotEvaluated) return true;
    return false;
}

JudgedJobMade judgeJob(const RecordSet& records, const Job* job, const JobDefaults& defaults) {
    JudgedJob judged;
    std::vector<CtEntry> entries;
    if (job != nullptr) {
        if (auto fault = checkAgainstRecords(*job, records)) return {std::nullopt, *fault};
        judged.heading = job->heading;
        entries = job->cts;
    } else {
        entries = divideBySetRatio(records);
    }
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const CtEntry& entry = entries[at];
        const auto fault = [&](const char* key, std::string message) {
            return JudgedJobMade{std::nullopt, {at, entry.id, key, std::move(message)}};
        };
        const AccuracyClass* accuracy = defaults.accuracy;
        if (entry.accuracyClass) {
            accuracy = accuracyClass(*entry.accuracyClass);
            if (accuracy == nullptr)
                return fault("class", "unknown class \"" + *entry.accuracyClass + "\"");
        }
        if (accuracy == nullptr)
            return fault("class", "no class: give \"class\" in the job or --class");
        const int factor = entry.ratingFactor.value_or(
            defaults.ratingFactor.value_or(defaultRatingFactor(*accuracy)));
        if (!isRatingFactor(*accuracy, factor))
            return fault("rating_factor",
                         std::string("class ") + accuracy->name + " takes a rating factor of " +
                             ratingFactorsText(*accuracy) + ", not " + std::to_string(factor));
        judged.cts.push_back(
            judgeCt(entry, records, *accuracy,
                    entry.ratedPrimary ? entry.ratedPrimary : defaults.ratedPrimary, factor,
                    defaults.band));
    }
    for (const auto& [number, record] : records)
        if (std::none_of(entries.begin(), entries.end(),
                         [n = number](const CtEntry& e) { return inRanges(e.records, n); }))
            judged.unassigned.push_back(number);
    return {std::move(judged), {}};
}

}  // namespace travenor
