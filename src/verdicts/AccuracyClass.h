#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Record.h"
#include "model/Verdict.h"

namespace travenor {

// One point of a class's ratio-error limit: at this percent of rated
// current, the limit in hundredths of a percent.
struct LimitPoint {
    int percentOfRated;
    int limitHundredths;
};

// An accuracy class of measuring current transformers and its ratio-error
// limits, as IEC 61869-2 gives them (table 201 for classes 0.1 to 1, table
// 202 for 0.2S and 0.5S, table 203 for 3 and 5), or IEEE C57.13's metering
// classes as a ratio screen. Only the ratio error is judged: the instrument
// does not measure phase displacement.
struct AccuracyClass {
    const char* name;
    std::span<const LimitPoint> points;  // by rising current
    // IEEE C57.13: each point's limit holds from it up to the next (steps,
    // no interpolation), on the ratio correction factor 1 / (1 + error/100)
    // within 1 +- limit; IEC 61869-2 else.
    bool ieee = false;
    // IEC 61869-2 protection classes: the ratio error at rated primary
    // current only.
    bool protection = false;
};

// The class of that name ("0.1", "0.2", "0.5", "1", "0.2S", "0.5S", "3",
// "5"; IEEE "0.15", "0.15S", "0.3", "0.6", "1.2"; protection "5P", "5PR",
// "10P", "10PR", each also with its accuracy limit factor, "5P20").
const AccuracyClass* accuracyClass(std::string_view name);
std::span<const AccuracyClass> accuracyClasses();
// Why a name is no class this program judges: "unknown class \"0.4\"", or
// for a class the instrument cannot check (PX, TPY, IEEE C100 ...) that it
// is not judged; each with the classes that are.
std::string classRefusal(std::string_view name);

// A point a CT is tested at: percent of rated current and its limit. The
// class's own points are required; the extended current rating of an IEC
// class (150 or 200 %) is one more point, judged by the 120 % limit, that
// a CT may pass without.
struct CheckPoint {
    int percentOfRated;
    int limitHundredths;
    bool required = true;
};
std::vector<CheckPoint> checkPoints(const AccuracyClass& accuracy, int ratingFactor);

// How a result is compared with its limit (ISO/IEC 17025 7.1.3, ILAC G8):
// simple acceptance, a result equal to the limit passing; or guarded by the
// expanded uncertainty, a result within it of the limit passing or failing
// only conditionally.
struct DecisionRule {
    bool guarded = false;
    int uncertaintyHundredths = 0;  // of a percent
};

// What a CT's records are judged against.
struct Rating {
    const AccuracyClass* accuracy = nullptr;
    std::optional<int> ratedPrimary;          // A; else each record's set primary
    std::optional<int> ratedSecondaryTenths;  // else each record's
    int ratingFactor = 120;
    int band = 0;  // percent of a point's value a record counts for it within
    DecisionRule rule;
    std::vector<std::pair<int, int>> taps;  // other taps: primary A, secondary tenths
};

// The rating factors in percent the class's standard allows: IEC 120 (the
// default), 150 and 200; IEEE 100 (the default), 133, 150, 200, 300, 400.
bool isRatingFactor(const AccuracyClass& accuracy, int percent);
int defaultRatingFactor(const AccuracyClass& accuracy);
// "120, 150 or 200".
std::string ratingFactorsText(const AccuracyClass& accuracy);

// Around each point of a class, the band of currents a record counts for it
// in: 10 % of the point's value each side by default.
inline constexpr int DEFAULT_POINT_BAND = 10;

// A current as a percent of rated current, in ten-thousandths of a percent:
// exact for every reading the instrument sends.
using PercentE4 = std::int64_t;

// The limit at a current, in hundredths of a percent: linear between two
// points, the top point's limit from there up to the rating factor; nothing
// below the lowest point or above the rating factor. Exact, as a fraction
// num / den.
struct Limit {
    std::int64_t num;
    std::int64_t den;
    // The limit as a decimal text in percent, to four places ("0.3500").
    std::string percentText() const;
};
// Within `band` percent below the lowest point the lowest point's limit
// holds, and within it above the top point the top point's: a test meant
// for that point is judged.
std::optional<Limit> limitAt(const AccuracyClass& accuracy, PercentE4 current, int ratingFactor,
                             int band = 0);

struct Judgement {
    Verdict verdict = Verdict::NotEvaluated;
    NotEvaluated reason;                      // why not evaluated
    std::optional<PercentE4> percentOfRated;  // where the current is known
    std::optional<Limit> limit;               // at the record's own current
    // The ratio error judged, against the rated ratio, in tenths of a
    // percent: the instrument's where the record was set to the rated ratio,
    // else worked out from its currents (and rounded to the instrument's
    // 0.1 %).
    int errorTenths = 0;
    bool fromCurrents = false;
    // The check point the record counts for (the nearest within the band),
    // as an index into checkPoints; and whether its error is also within
    // that point's own limit, so that the point counts as tested.
    std::optional<std::size_t> point;
    bool covers = false;
};

// The verdict on one record against its rated ratio: pass when |ratio
// error| is at most the limit at its current (equal passes, or under a
// guarded rule conditionally), fail otherwise; not evaluated with a reason
// where a value is missing, the current lies outside the class's range or
// between its points, the record was set to another tap, the current flows
// in another phase than the one measured, or the ratio error is at the end
// of the instrument's range.
Judgement judge(const Record& record, const Rating& rating);

// The instrument's ratio error has a resolution of 0.1 %: whether the
// class's tightest limit is no coarser than that (0.1, IEEE 0.15 and
// 0.15S), so that the instrument cannot resolve the class's limits.
bool limitWithinResolution(const AccuracyClass& accuracy);

}  // namespace travenor
