#include "verdicts/AccuracyClass.h"

#include <algorithm>
#include <cstdlib>

#include "text/NumberText.h"

namespace travenor {

namespace {

// IEC 61869-2, table 201: classes 0.1 to 1 at 5, 20, 100 and 120 % of rated
// current; table 202: classes 0.2S and 0.5S at 1, 5, 20, 100 and 120 %;
// table 203: classes 3 and 5 at 50 and 120 %. Limits in hundredths of a
// percent.
constexpr LimitPoint C01[] = {{5, 40}, {20, 20}, {100, 10}, {120, 10}};
constexpr LimitPoint C02[] = {{5, 75}, {20, 35}, {100, 20}, {120, 20}};
constexpr LimitPoint C05[] = {{5, 150}, {20, 75}, {100, 50}, {120, 50}};
constexpr LimitPoint C1[] = {{5, 300}, {20, 150}, {100, 100}, {120, 100}};
constexpr LimitPoint C02S[] = {{1, 75}, {5, 35}, {20, 20}, {100, 20}, {120, 20}};
constexpr LimitPoint C05S[] = {{1, 150}, {5, 75}, {20, 50}, {100, 50}, {120, 50}};
constexpr LimitPoint C3[] = {{50, 300}, {120, 300}};
constexpr LimitPoint C5[] = {{50, 500}, {120, 500}};

// IEEE C57.13, metering accuracy classes (and IEEE C57.13.6 for 0.15): the
// ratio correction factor within 1 +- the class from 100 % of rated current
// up to the rating factor, within twice that from 10 % (0.15: from 5 %) up
// to 100 %. As published summaries of both give them (for example: class
// 0.3, 0.3 % from rated current to rating factor, 0.6 % from 10 %; class
// 0.15, 0.15 % and 0.3 % from 5 %).
constexpr LimitPoint IEEE015[] = {{5, 30}, {100, 15}};
// IEEE C57.13.6 class 0.15S: 0.15 % from 5 % up to the rating factor.
constexpr LimitPoint IEEE015S[] = {{5, 15}, {100, 15}};
constexpr LimitPoint IEEE03[] = {{10, 60}, {100, 30}};
constexpr LimitPoint IEEE06[] = {{10, 120}, {100, 60}};
constexpr LimitPoint IEEE12[] = {{10, 240}, {100, 120}};

// IEC 61869-2 protection classes: the ratio error at rated primary current,
// 1 % for 5P and 5PR, 3 % for 10P and 10PR.
constexpr LimitPoint P5[] = {{100, 100}};
constexpr LimitPoint P10[] = {{100, 300}};

constexpr AccuracyClass CLASSES[] = {
    {"0.1", C01},
    {"0.2", C02},
    {"0.5", C05},
    {"1", C1},
    {"0.2S", C02S},
    {"0.5S", C05S},
    {"3", C3},
    {"5", C5},
    {"0.15", IEEE015, true},
    {"0.15S", IEEE015S, true},
    {"0.3", IEEE03, true},
    {"0.6", IEEE06, true},
    {"1.2", IEEE12, true},
    {"5P", P5, false, true},
    {"5PR", P5, false, true},
    {"10P", P10, false, true},
    {"10PR", P10, false, true},
};

constexpr int IEC_FACTORS[] = {120, 150, 200};
constexpr int IEEE_FACTORS[] = {100, 133, 150, 200, 300, 400};
constexpr int PROTECTION_FACTORS[] = {100};

std::span<const int> factorsOf(const AccuracyClass& accuracy) {
    if (accuracy.protection) return PROTECTION_FACTORS;
    if (accuracy.ieee) return IEEE_FACTORS;
    return IEC_FACTORS;
}

bool digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "5P20" is class 5P with an accuracy limit factor of 20.
std::string_view withoutLimitFactor(std::string_view name) {
    for (const char* base : {"5PR", "5P", "10PR", "10P"}) {
        const std::string_view b(base);
        if (name.substr(0, b.size()) == b && digits(name.substr(b.size()))) return b;
    }
    return name;
}

constexpr PercentE4 E4 = 10000;

}  // namespace

const AccuracyClass* accuracyClass(std::string_view name) {
    const std::string_view base = withoutLimitFactor(name);
    for (const AccuracyClass& c : CLASSES)
        if (base == c.name) return &c;
    return nullptr;
}

std::string classRefusal(std::string_view name) {
    std::string judged;
    for (std::size_t i = 0; i < std::size(CLASSES); ++i)
        judged += std::string(i == 0                        ? ""
                              : i + 1 == std::size(CLASSES) ? " and "
                                                            : ", ") +
                  CLASSES[i].name;
    const std::string quoted = "\"" + std::string(name) + "\"";
    // Classes whose accuracy is no ratio error at rated current: composite
    // error, excitation, transient response, secondary voltage.
    const bool other = name == "PX" || name == "PXR" || name == "TPX" || name == "TPY" ||
                       name == "TPZ" ||
                       ((name.front() == 'C' || name.front() == 'T') && digits(name.substr(1)));
    return (other ? "class " + quoted + " is not judged by this program"
                  : "unknown class " + quoted) +
           " (it judges classes " + judged + ")";
}

std::vector<CheckPoint> checkPoints(const AccuracyClass& accuracy, int ratingFactor) {
    std::vector<CheckPoint> points;
    for (const LimitPoint& p : accuracy.points)
        points.push_back({p.percentOfRated, p.limitHundredths});
    if (!accuracy.ieee && !accuracy.protection && ratingFactor > points.back().percentOfRated)
        points.push_back({ratingFactor, points.back().limitHundredths, false});
    return points;
}

std::span<const AccuracyClass> accuracyClasses() {
    return CLASSES;
}

bool isRatingFactor(const AccuracyClass& accuracy, int percent) {
    const auto factors = factorsOf(accuracy);
    return std::find(factors.begin(), factors.end(), percent) != factors.end();
}

int defaultRatingFactor(const AccuracyClass& accuracy) {
    return factorsOf(accuracy).front();
}

std::string ratingFactorsText(const AccuracyClass& accuracy) {
    const auto factors = factorsOf(accuracy);
    std::string text;
    for (std::size_t i = 0; i < factors.size(); ++i)
        text += (i == 0                    ? ""
                 : i + 1 == factors.size() ? " or "
                                           : ", ") +
                std::to_string(factors[i]);
    return text;
}

std::string Limit::percentText() const {
    // num / den hundredths of a percent, rounded half up to 1/10000 percent.
    const std::int64_t e4 = (num * 100 * 2 + den) / (2 * den);
    return decimalText(e4, 4);
}

std::optional<Limit> limitAt(const AccuracyClass& accuracy, PercentE4 current, int ratingFactor,
                             int band) {
    const std::vector<CheckPoint> p = checkPoints(accuracy, ratingFactor);
    const PercentE4 lowest = p.front().percentOfRated * E4;
    const PercentE4 top = p.back().percentOfRated * E4;
    const PercentE4 highest = std::max(top * (100 + band) / 100, ratingFactor * E4);
    if (current < lowest * (100 - band) / 100 || current > highest) return std::nullopt;
    if (current < lowest) return Limit{p.front().limitHundredths, 1};
    if (current >= top) return Limit{p.back().limitHundredths, 1};
    if (accuracy.ieee) {
        std::size_t step = 0;
        while (step + 1 < p.size() && current >= p[step + 1].percentOfRated * E4) ++step;
        return Limit{p[step].limitHundredths, 1};
    }
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const PercentE4 x0 = p[i].percentOfRated * E4;
        const PercentE4 x1 = p[i + 1].percentOfRated * E4;
        if (current > x1) continue;
        // l0 + (l1 - l0) (x - x0) / (x1 - x0), as one fraction.
        const std::int64_t den = x1 - x0;
        return Limit{p[i].limitHundredths * den +
                         (p[i + 1].limitHundredths - p[i].limitHundredths) * (current - x0),
                     den};
    }
    return Limit{p.back().limitHundredths, 1};
}

namespace {

// Why a reading with a marker is not evaluated; nothing for a value.
std::optional<NotEvaluated::Why> markerOf(const Current& current, NotEvaluated::Why overload,
                                          NotEvaluated::Why measuringError) {
    if (current.isOverload()) return overload;
    if (current.isMeasuringError()) return measuringError;
    return std::nullopt;
}

}  // namespace

namespace {

// The end of the instrument's ratio error byte: what lies there may lie
// beyond.
constexpr int ERROR_RANGE_END = 127;

// The tap a record was set to, where it is one of the CT's others.
std::optional<std::pair<int, int>> otherTap(const Record& record, const Rating& rating) {
    if (!record.setPrimary) return std::nullopt;
    for (const auto& tap : rating.taps)
        if (tap.first == *record.setPrimary &&
            (tap.second == record.rated() || record.rated() == 0))
            return tap;
    return std::nullopt;
}

// A record of a phase that carries no real secondary current, while
// another phase does: the current was passed through another phase than
// the one selected. The phase that carries it.
std::optional<Phase> currentElsewhere(const Record& record, Phase measured, int ratedTenths) {
    if (ratedTenths <= 0) return std::nullopt;
    // Rated amperes in tenths: 0.1 % of it in microamperes is ratedTenths * 100.
    const std::int64_t none = static_cast<std::int64_t>(ratedTenths) * 100;
    const Current& own = record.secondary[indexOf(measured)];
    if (!own.hasValue() || own.microamperes() >= none) return std::nullopt;
    for (const Phase p : PHASES) {
        const Current& other = record.secondary[indexOf(p)];
        if (p != measured && other.hasValue() && other.microamperes() >= 5 * none) return p;
    }
    return std::nullopt;
}

// (rated ratio x secondary - primary) / primary in tenths of a percent,
// rounded half away from zero; nothing without both currents.
std::optional<int> errorAgainst(const Record& record, Phase measured, int ratedPrimary,
                                int ratedTenths) {
    const Current& secondary = record.secondary[indexOf(measured)];
    if (!record.primary.hasValue() || !secondary.hasValue() || ratedTenths <= 0 ||
        record.primary.microamperes() <= 0)
        return std::nullopt;
    // ratio = ratedPrimary * 10 / ratedTenths; error in tenths of a percent
    // = 1000 (ratio Is - Ip) / Ip.
    const std::int64_t ip = record.primary.microamperes();
    const std::int64_t num =
        1000 * (static_cast<std::int64_t>(ratedPrimary) * 10 * secondary.microamperes() -
                ip * ratedTenths);
    const std::int64_t den = ip * ratedTenths;
    const std::int64_t rounded = (2 * std::abs(num) + den) / (2 * den);
    return static_cast<int>(num < 0 ? -rounded : rounded);
}

// Under the rule: pass, conditional pass, conditional fail or fail, for an
// error of |error| hundredths against num / den hundredths.
Verdict decide(std::int64_t error, const Limit& limit, const DecisionRule& rule) {
    const std::int64_t u = rule.guarded ? rule.uncertaintyHundredths : 0;
    const auto within = [&](std::int64_t margin) {
        return (error - margin) * limit.den <= limit.num;
    };
    if (!within(0)) return within(u) && u > 0 ? Verdict::ConditionalFail : Verdict::Fail;
    return u > 0 && !within(-u) ? Verdict::ConditionalPass : Verdict::Pass;
}

}  // namespace

Judgement judge(const Record& record, const Rating& rating) {
    using Why = NotEvaluated::Why;
    const AccuracyClass& accuracy = *rating.accuracy;
    Judgement j;
    if (const auto marker =
            markerOf(record.primary, Why::PrimaryOverload, Why::PrimaryMeasuringError)) {
        j.reason.why = *marker;
        return j;
    }
    const std::optional<Phase> measured = record.phase();
    if (!measured) {
        j.reason.why = Why::NoPhase;
        return j;
    }
    if (const auto marker = markerOf(record.secondary[indexOf(*measured)], Why::SecondaryOverload,
                                     Why::SecondaryMeasuringError)) {
        j.reason.why = *marker;
        j.reason.phase = *measured;
        return j;
    }
    const std::optional<int> rated =
        rating.ratedPrimary
            ? rating.ratedPrimary
            : (record.setPrimary ? std::optional<int>(*record.setPrimary) : std::nullopt);
    if (!rated || *rated <= 0) {
        j.reason.why = Why::NoRatedPrimary;
        return j;
    }
    if (const auto tap = otherTap(record, rating)) {
        j.reason.why = Why::OtherTap;
        j.reason.tapPrimary = tap->first;
        j.reason.tapTenths = tap->second;
        return j;
    }
    const int ratedTenths = rating.ratedSecondaryTenths.value_or(record.rated());
    if (const auto elsewhere = currentElsewhere(record, *measured, ratedTenths)) {
        j.reason.why = Why::OtherPhase;
        j.reason.phase = *elsewhere;
        return j;
    }
    // microamperes / rated amperes is the percent in ten-thousandths.
    j.percentOfRated = record.primary.microamperes() / *rated;
    const bool setOtherwise = (record.setPrimary && *record.setPrimary != *rated) ||
                              (rating.ratedSecondaryTenths && record.rated() > 0 &&
                               record.rated() != *rating.ratedSecondaryTenths);
    if (setOtherwise) {
        // The instrument's error is against the ratio set; against the rated
        // one it follows from the currents.
        const auto computed = errorAgainst(record, *measured, *rated, ratedTenths);
        if (!computed) {
            j.reason.why = Why::NoRatioError;
            return j;
        }
        j.errorTenths = *computed;
        j.fromCurrents = true;
    } else {
        if (!record.error.present()) {
            j.reason.why = Why::NoRatioError;
            return j;
        }
        j.errorTenths = record.error.tenths();
        if (std::abs(j.errorTenths) >= ERROR_RANGE_END) {
            j.reason.why = Why::OutOfRange;
            return j;
        }
    }
    const int factor = rating.ratingFactor;
    j.limit = limitAt(accuracy, *j.percentOfRated, factor, rating.band);
    if (!j.limit) {
        const int lowest = accuracy.points.front().percentOfRated;
        j.reason = {
            *j.percentOfRated < lowest * E4 ? Why::BelowLowestPoint : Why::AboveRatingFactor,
            Phase::R, lowest, rating.band, factor};
        return j;
    }
    // The nearest point within the band; the first of two as near.
    const std::vector<CheckPoint> points = checkPoints(accuracy, factor);
    PercentE4 nearest = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        const PercentE4 centre = points[p].percentOfRated * E4;
        const PercentE4 distance = std::abs(*j.percentOfRated - centre);
        if (distance * 100 <= centre * rating.band && (!j.point || distance < nearest)) {
            j.point = p;
            nearest = distance;
        }
    }
    const std::int64_t error = std::abs(static_cast<std::int64_t>(j.errorTenths)) * 10;
    if (!j.point) {
        j.reason.why = Why::BetweenPoints;
        return j;
    }
    j.verdict = decide(error, *j.limit, rating.rule);
    j.covers = error <= points[*j.point].limitHundredths &&
               (j.verdict == Verdict::Pass || j.verdict == Verdict::ConditionalPass);
    return j;
}

bool limitWithinResolution(const AccuracyClass& accuracy) {
    return std::any_of(accuracy.points.begin(), accuracy.points.end(),
                       [](const LimitPoint& p) { return p.limitHundredths <= 15; });
}

}  // namespace travenor
