/*
 * Turns instrument records and an optional job into ratio-error verdicts for each CT and each
 * phase, and into the texts that report them. judgeJob settles each CT entry's class, rating
 * factor and rated values, taking the entry's own first, then the job's day, then the given
 * defaults. It builds a Rating from them and hands it to judgeCt, and it stops at the first entry
 * that cannot be rated. judgeCt gathers the CT's records, judges each one through judgeRecords,
 * and folds the results into a worst verdict per phase. It also checks that each listed phase has
 * a record within the limit at every required check point, and the text functions only read the
 * JudgedCt and JudgedJob this leaves.
 */
#include "verdicts/CtVerdicts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/FillText.h"
#include "text/RatioText.h"

namespace travenor {

namespace {

// Worse first: a failure outweighs a conditional one, that a gap, a gap a
// conditional pass, that a pass.
int weight(CtVerdict verdict) {
    // The comparisons below treat a higher value as a worse verdict, so CtVerdict's enumerator
    // order decides every CT and phase verdict.
    return static_cast<int>(verdict);
}

// Pass and NotEvaluated both map to Passes, although judgeCt skips not-evaluated records before it
// calls this.
CtVerdict ofRecord(Verdict verdict) {
    switch (verdict) {
        case Verdict::Fail:
            return CtVerdict::Fails;
        case Verdict::ConditionalFail:
            return CtVerdict::ConditionalFail;
        case Verdict::ConditionalPass:
            return CtVerdict::ConditionalPass;
        case Verdict::Pass:
        case Verdict::NotEvaluated:
            break;
    }
    return CtVerdict::Passes;
}

// The ratio error the record's own currents give against the rated ratio,
// in percent; nothing where a value is missing.
std::optional<double> errorOfCurrents(const Record& record, int ratedPrimary, int ratedTenths) {
    const std::optional<Phase> phase = record.phase();
    // Without a phase there is no secondary to read, and a rated secondary of zero would divide by
    // zero below.
    if (!phase || ratedTenths <= 0) return std::nullopt;
    const Current& primary = record.primary;
    const Current& secondary = record.secondary[indexOf(*phase)];
    // A zero primary would divide by zero, and a negative one is refused as well.
    if (!primary.hasValue() || !secondary.hasValue() || primary.microamperes() <= 0)
        return std::nullopt;
    // The rated ratio as primary over secondary: 600 A with 50 tenths (5 A) gives 600 * 10 / 50 =
    // 120.
    const double ratio = ratedPrimary * 10.0 / ratedTenths;
    const double ip = static_cast<double>(primary.microamperes());
    // Both currents are in microamperes, so the units cancel: 600 A primary, 4.99 A secondary and
    // ratio 120 give (598.8 - 600) / 600 * 100 = -0.2 %.
    return (ratio * static_cast<double>(secondary.microamperes()) - ip) / ip * 100.0;
}

}  // namespace

// True only where both errors exist and differ by more than 0.2 percentage points: -0.2 % from the
// currents against the instrument's -5 tenths differ by 0.3, so the record is flagged.
bool disagreesWithCurrents(const Record& record, int ratedPrimary, int ratedTenths) {
    const auto computed = errorOfCurrents(record, ratedPrimary, ratedTenths);
    return computed && record.error.present() &&
           std::abs(*computed - record.error.tenths() / 10.0) > 0.2;
}

namespace {

// The phases a CT was tested on: as the job lists them, else those whose
// serial it gives, else those with records.
std::array<bool, 3> phasesTested(const CtEntry& entry, const RecordSet& own) {
    std::array<bool, 3> tested{};
    for (const Phase p : PHASES) {
        const std::size_t i = indexOf(p);
        // A non-empty phase list decides by itself, matched on the first character of each phase
        // letter; a list naming no letter falls through to the records.
        if (!entry.phases.empty())
            tested[i] = entry.phases.find(phaseLetter(p)[0]) != std::string::npos;
        else
            tested[i] = !entry.serials[i].empty();
    }
    // Records are consulted only when neither the list nor the serials mark a phase.
    if (tested[0] || tested[1] || tested[2]) return tested;
    for (const auto& [number, record] : own)
        if (record.phase()) tested[indexOf(*record.phase())] = true;
    return tested;
}

JudgedCt judgeCt(const CtEntry& entry, const RecordSet& records, const Rating& rating) {
    const AccuracyClass& accuracy = *rating.accuracy;
    JudgedCt ct;
    ct.entry = entry;
    // The CT's records are the stored ones whose numbers fall in its ranges, followed by its
    // live-taken readings under their own numbers.
    RecordSet own;
    for (const auto& numbered : records)
        if (inRanges(entry.records, numbered.first)) own.push_back(numbered);
    for (const TakenReading& taken : entry.taken)
        own.emplace_back(takenRecordNumber(taken.number), taken.record);
    ct.verdicts = judgeRecords(own, rating);
    const std::vector<CheckPoint> points = checkPoints(accuracy, rating.ratingFactor);
    // Covered: a record within the point's own limit; reached: any judged.
    std::array<std::vector<bool>, 3> covered, reached;
    for (auto& list : covered) list.assign(points.size(), false);
    for (auto& list : reached) list.assign(points.size(), false);
    // Value-initialised, so each phase starts at the zero enumerator and only a worse record
    // verdict raises it.
    std::array<CtVerdict, 3> worst{};
    const std::array<bool, 3> tested = phasesTested(entry, own);
    // Starts below any margin, so the first judged record always becomes the tightest, and ties
    // keep the earlier row.
    double tightest = -1;
    for (std::size_t i = 0; i < ct.verdicts.rows.size(); ++i) {
        const JudgedRecord& row = ct.verdicts.rows[i];
        const Record& r = row.record;
        const Judgement& j = row.judgement;
        // These lists are filled before the phase check, so records without a phase still appear
        // as rated-differs, other-tap or suspect.
        if (j.fromCurrents) ct.ratedDiffers.push_back(row.number);
        if (j.reason.why == NotEvaluated::Why::OtherTap) ct.otherTap.push_back(row.number);
        // The rated primary is the rating's, else the record's own set primary, else 0.
        const int rated = rating.ratedPrimary.value_or(r.setPrimary.value_or(0));
        const int ratedTenths = entry.ratedSecondaryTenths.value_or(r.rated());
        // Only the instrument's own errors are cross-checked, since an error worked out from the
        // currents would agree with itself.
        if (!j.fromCurrents && disagreesWithCurrents(r, rated, ratedTenths))
            ct.suspect.push_back(row.number);
        if (!r.phase()) continue;
        const std::size_t measured = indexOf(*r.phase());
        ct.phases[measured].measured = true;
        // A not-evaluated record marks its phase as measured, but it sets no verdict and reaches
        // no point.
        if (j.verdict == Verdict::NotEvaluated) continue;
        if (weight(ofRecord(j.verdict)) > weight(worst[measured]))
            worst[measured] = ofRecord(j.verdict);
        // A judged record is taken to carry a point and a limit. It covers the point only within
        // that point's own limit, and any judged record reaches it.
        if (j.covers) covered[measured][*j.point] = true;
        reached[measured][*j.point] = true;
        // The share of the limit the error uses: tenths times 10 gives hundredths, divided by
        // num/den. An error of 3 tenths against num 50 and den 1 gives 30 / 50 = 0.6.
        const double margin = std::abs(j.errorTenths) * 10.0 * static_cast<double>(j.limit->den) /
                              static_cast<double>(j.limit->num);
        if (margin > tightest) {
            tightest = margin;
            ct.tightest = i;
        }
    }
    ct.verdict = CtVerdict::Passes;
    bool anyPhase = false;
    bool extendedEverywhere = true;
    for (std::size_t p = 0; p < 3; ++p) {
        CtPhase& phase = ct.phases[p];
        // A phase counts as tested when it is listed or has records.
        phase.tested = tested[p] || phase.measured;
        if (!phase.tested) continue;
        anyPhase = true;
        // A phase with records the job does not list is judged, but need
        // not be complete; a listed one must.
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Only listed phases collect missing points, so a phase that has records but is not
            // listed is judged without having to be complete.
            if (points[k].required && !covered[p][k] && tested[p])
                phase.missingPoints.push_back(points[k].percentOfRated);
            // The extended rating is verified where it was tested, passing
            // or not.
            if (!points[k].required && tested[p] && !reached[p][k]) extendedEverywhere = false;
        }
        phase.verdict = worst[p];
        // Only a verdict weighing less than Incomplete is replaced, so a worse verdict keeps
        // precedence over the gaps.
        if (!phase.missingPoints.empty() && weight(phase.verdict) < weight(CtVerdict::Incomplete))
            phase.verdict = CtVerdict::Incomplete;
        if (weight(phase.verdict) > weight(ct.verdict)) ct.verdict = phase.verdict;
    }
    // With no phase listed or measured, the CT is incomplete whatever its records say.
    if (!anyPhase) ct.verdict = CtVerdict::Incomplete;
    // When the extended point is present it is the last check point. Its percent is reported if
    // any listed phase has no judged record there.
    if (!points.back().required && !extendedEverywhere)
        ct.extendedNotVerified = points.back().percentOfRated;
    return ct;
}

}  // namespace

const char* ctVerdictName(CtVerdict verdict) {
    switch (verdict) {
        case CtVerdict::Passes:
            return "passes";
        case CtVerdict::ConditionalPass:
            return "conditional pass";
        case CtVerdict::ConditionalFail:
            return "conditional fail";
        case CtVerdict::Fails:
            return "fails";
        case CtVerdict::Incomplete:
            break;
    }
    return "incomplete";
}

bool failing(CtVerdict verdict) {
    return verdict == CtVerdict::Fails || verdict == CtVerdict::ConditionalFail;
}

std::string missingPointsText(const CtPhase& phase) {
    const auto& points = phase.missingPoints;
    // Empty when nothing is missing. Otherwise {5, 20, 100} gives "no record near 5 %, 20 % and
    // 100 %".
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
    // Tested phases appear in PHASES order, joined by "; ", and untested ones are left out.
    for (const Phase p : PHASES) {
        const CtPhase& phase = ct.phases[indexOf(p)];
        if (!phase.tested) continue;
        text += (text.empty() ? "" : "; ") + std::string(phaseLetter(p)) + ": " +
                ctVerdictName(phase.verdict);
        // A failure is what a failing phase is known by; its gaps matter less.
        if (!phase.measured)
            text += std::string(", no record of phase ") + phaseLetter(p);
        else if (!phase.missingPoints.empty() && !failing(phase.verdict))
            text += ", " + missingPointsText(phase);
    }
    return text.empty() ? "no record of a phase" : text;
}

std::string ctVerdictWords(const JudgedCt& ct) {
    // The class as the job wrote it, such as "5P20", is preferred over the table's name.
    const std::string name = ct.entry.accuracyClass.value_or(ct.verdicts.accuracy->name);
    // A protection class is judged at rated primary current only, so the wording follows that.
    const std::string points =
        ct.verdicts.accuracy->protection ? "at rated primary current" : "at every point tested";
    switch (ct.verdict) {
        case CtVerdict::Passes:
            return "ratio error within the limits of class " + name + " " + points;
        case CtVerdict::ConditionalPass:
            return "ratio error within the limits of class " + name + " " + points +
                   ", at some only by less than the uncertainty of measurement";
        case CtVerdict::Incomplete:
            return "not every point of class " + name + " was tested";
        case CtVerdict::ConditionalFail:
            return "ratio error beyond the limits of class " + name +
                   " by less than the uncertainty of measurement";
        case CtVerdict::Fails:
            break;
    }
    return "ratio error beyond the limits of class " + name;
}

std::string takenText(const std::vector<TakenReading>& taken) {
    std::vector<int> numbers;
    // taken must not be empty: its first and last entries bound the time span, in list order.
    for (const TakenReading& t : taken) numbers.push_back(takenRecordNumber(t.number));
    const auto shown = [](std::string time) {
        // A 'T' at index 10 separating date from time becomes a space.
        if (time.size() > 10 && time[10] == 'T') time[10] = ' ';
        return time;
    };
    std::string text =
        recordNumbersText(numbers) + " taken live by this program, " + shown(taken.front().time);
    if (taken.size() > 1) text += " to " + shown(taken.back().time);
    return text + "; any others stored by the instrument and read";
}

// "600/5 A": the CT's rated ratio, as the job or its records give it.
std::string ratedRatioText(const JudgedCt& ct) {
    std::string primary =
        ct.verdicts.ratedPrimary ? std::to_string(*ct.verdicts.ratedPrimary) : std::string();
    int tenths = ct.entry.ratedSecondaryTenths.value_or(0);
    // Each missing half is taken from the first record that has it. A set primary must be
    // positive, and a rated() of 0 keeps the search going.
    for (const JudgedRecord& row : ct.verdicts.rows) {
        if (primary.empty() && row.record.setPrimary && *row.record.setPrimary > 0)
            primary = std::to_string(*row.record.setPrimary);
        if (tenths == 0) tenths = row.record.rated();
    }
    if (primary.empty()) primary = "?";
    return tenths > 0 ? ratioAmperesText(primary, static_cast<std::uint8_t>(tenths))
                      : primary + "/? A";
}

// Records that no CT of the job holds: "records 25-30 belong to no CT".
std::string unassignedText(const std::vector<int>& numbers) {
    // One number reads "record ... belongs", and more than one reads "records ... belong".
    return std::string(numbers.size() == 1 ? "record " : "records ") +
           rangesText(rangesOf(numbers)) + (numbers.size() == 1 ? " belongs" : " belong") +
           " to no CT of the job";
}

bool JudgedJob::anyFailing() const {
    return std::any_of(cts.begin(), cts.end(),
                       [](const JudgedCt& ct) { return failing(ct.verdict); });
}

bool JudgedJob::anyIncomplete() const {
    return std::any_of(cts.begin(), cts.end(), [](const JudgedCt& ct) {
        // A conditional pass counts here alongside incomplete.
        return ct.verdict == CtVerdict::Incomplete || ct.verdict == CtVerdict::ConditionalPass;
    });
}

bool JudgedJob::anyJudged() const {
    // True as soon as any record of any CT has a verdict other than NotEvaluated.
    for (const JudgedCt& ct : cts)
        for (const JudgedRecord& row : ct.verdicts.rows)
            if (row.judgement.verdict != Verdict::NotEvaluated) return true;
    return false;
}

JudgedJobMade judgeJob(const RecordSet& records, const Job* job, const JobDefaults& defaults) {
    JudgedJob judged;
    std::vector<CtEntry> entries;
    if (job != nullptr) {
        // A job that does not fit the records stops the whole judgement with its fault.
        if (auto fault = checkAgainstRecords(*job, records)) return {std::nullopt, *fault};
        judged.heading = job->heading;
        entries = job->cts;
        std::string wrong;
        const auto rule = decisionRuleOf(job->heading, wrong);
        // A bad decision rule is reported with index entries.size(), past the last entry, and with
        // no id or key.
        if (!rule) return {std::nullopt, {entries.size(), "", "", wrong}};
        judged.rule = *rule;
    } else {
        // Without a job, the CTs come from the records' set ratios and the rule stays the default
        // simple acceptance.
        entries = divideBySetRatio(records);
    }
    // The day's defaults stand in an entry's place where it says nothing.
    if (job != nullptr)
        for (CtEntry& entry : entries) {
            // These are filled before the loop, so the job's day outranks the command's defaults
            // for class, rated secondary and rating factor.
            if (!entry.accuracyClass) entry.accuracyClass = job->day.accuracyClass;
            if (!entry.ratedSecondaryTenths)
                entry.ratedSecondaryTenths = job->day.ratedSecondaryTenths;
            if (!entry.ratingFactor) entry.ratingFactor = job->day.ratingFactor;
        }
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const CtEntry& entry = entries[at];
        // The first entry that cannot be rated ends the whole job, and the CTs judged so far are
        // dropped.
        const auto fault = [&](const char* key, std::string message) {
            return JudgedJobMade{std::nullopt, {at, entry.id, key, std::move(message)}};
        };
        const AccuracyClass* accuracy = defaults.accuracy;
        if (entry.accuracyClass) {
            accuracy = accuracyClass(*entry.accuracyClass);
            if (accuracy == nullptr) return fault("class", classRefusal(*entry.accuracyClass));
        }
        if (accuracy == nullptr)
            return fault("class", "no class: give \"class\" in the job or --class");
        // The rating factor comes from the entry (or day), then the defaults, then the class's own
        // default, and is then checked against the class.
        const int factor = entry.ratingFactor.value_or(
            defaults.ratingFactor.value_or(defaultRatingFactor(*accuracy)));
        if (!isRatingFactor(*accuracy, factor))
            return fault("rating_factor",
                         std::string("class ") + accuracy->name + " takes a rating factor of " +
                             ratingFactorsText(*accuracy) + ", not " + std::to_string(factor));
        Rating rating;
        rating.accuracy = accuracy;
        rating.ratedPrimary = entry.ratedPrimary ? entry.ratedPrimary : defaults.ratedPrimary;
        // The rated secondary comes only from the entry or the day, never from the defaults.
        rating.ratedSecondaryTenths = entry.ratedSecondaryTenths;
        rating.ratingFactor = factor;
        rating.band = defaults.band;
        // Every CT shares the job's one decision rule.
        rating.rule = judged.rule;
        rating.taps = entry.taps;
        judged.cts.push_back(judgeCt(entry, records, rating));
    }
    // Records whose numbers fall in no entry's ranges are collected for the unassigned report.
    for (const auto& [number, record] : records)
        if (std::none_of(entries.begin(), entries.end(),
                         [n = number](const CtEntry& e) { return inRanges(e.records, n); }))
            judged.unassigned.push_back(number);
    return {std::move(judged), {}};
}

}  // namespace travenor
