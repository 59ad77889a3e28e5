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
constexpr LimitPoint IEEE03[] = {{10, 60}, {100, 30}};
constexpr LimitPoint IEEE06[] = {{10, 120}, {100, 60}};
constexpr LimitPoint IEEE12[] = {{10, 240}, {100, 120}};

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
    {"0.3", IEEE03, true},
    {"0.6", IEEE06, true},
    {"1.2", IEEE12, true},
};

constexpr int IEC_FACTORS[] = {120, 150, 200};
constexpr int IEEE_FACTORS[] = {100, 133, 150, 200, 300, 400};

std::span<const int> factorsOf(const AccuracyClass& accuracy) {
    if (accuracy.ieee) return IEEE_FACTORS;
    return IEC_FACTORS;
}

constexpr PercentE4 E4 = 10000;

}  // namespace

const AccuracyClass* accuracyClass(std::string_view name) {
    for (const AccuracyClass& c : CLASSES)
        if (name == c.name) return &c;
    return nullptr;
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
    const auto& p = accuracy.points;
    const PercentE4 lowest = p.front().percentOfRated * E4;
    if (current < lowest * (100 - band) / 100 || current > ratingFactor * E4) return std::nullopt;
    if (current < lowest) return Limit{p.front().limitHundredths, 1};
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

Judgement judge(const Record& record, const AccuracyClass& accuracy,
                std::optional<int> ratedPrimary, int ratingFactor, int band) {
    using Why = NotEvaluated::Why;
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
        ratedPrimary ? ratedPrimary
                     : (record.setPrimary ? std::optional<int>(*record.setPrimary) : std::nullopt);
    if (!rated || *rated <= 0) {
        j.reason.why = Why::NoRatedPrimary;
        return j;
    }
    // microamperes / rated amperes is the percent in ten-thousandths.
    j.percentOfRated = record.primary.microamperes() / *rated;
    if (!record.error.present()) {
        j.reason.why = Why::NoRatioError;
        return j;
    }
    j.limit = limitAt(accuracy, *j.percentOfRated, ratingFactor, band);
    if (!j.limit) {
        const int lowest = accuracy.points.front().percentOfRated;
        j.reason = {
            *j.percentOfRated < lowest * E4 ? Why::BelowLowestPoint : Why::AboveRatingFactor,
            Phase::R, lowest, band, ratingFactor};
        return j;
    }
    if (accuracy.ieee) {
        // RCF = 1000 / (1000 + t) for an error of t tenths, within 1 +- a
        // for a limit of A hundredths of a percent, a = A / 10000.
        const std::int64_t t = record.error.tenths();
        const std::int64_t a = j.limit->num;  // steps: den is 1
        const bool within =
            (10000 - a) * (1000 + t) <= 10'000'000 && 10'000'000 <= (10000 + a) * (1000 + t);
        j.verdict = within ? Verdict::Pass : Verdict::Fail;
        return j;
    }
    // |error| in tenths, so times 10 in hundredths: at most num / den.
    const std::int64_t error = std::abs(record.error.tenths()) * 10;
    j.verdict = error * j.limit->den <= j.limit->num ? Verdict::Pass : Verdict::Fail;
    return j;
}

bool limitWithinResolution(const AccuracyClass& accuracy) {
    return std::any_of(accuracy.points.begin(), accuracy.points.end(),
                       [](const LimitPoint& p) { return p.limitHundredths <= 10; });
}

}  // namespace travenor
