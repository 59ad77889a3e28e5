/*
 * Checks the accuracy-class tables and the per-record verdict built on them. The first test looks
 * up each class by name and asks limitAt for the limit at a percent of rated current, a rating
 * factor and a band. Its cases cover the table points, linear interpolation between them, the step
 * classes, the bands just outside the end points, and names that are refused. The second test
 * builds records with at() and ratings with ratingOf(), runs judge() on each, and compares the
 * verdict name and the not-evaluated reason text, including guarded decision rules, wrong phases
 * and ratio taps.
 */
#include <gtest/gtest.h>

#include "text/VerdictText.h"
#include "verdicts/AccuracyClass.h"

namespace travenor {
namespace {

// Converts a percent to ten-thousandths of a percent, rounding half up, so 4.9999 becomes 49999,
// just under the 5 % point at 50000.
constexpr PercentE4 pct(double percent) {
    return static_cast<PercentE4>(percent * 10000 + 0.5);
}

// Every class at every point of the standard's tables, between points (a
// straight line in the current), on to the rating factor, and outside.
TEST(AccuracyClass, LimitsAtThePointsBetweenThemAndBeyond) {
    // band is a percentage of the nearest end point's current: band 10 stretches 5 % down to 4.5 %
    // and 120 % up to 132 %, and an extended rating of 150 % up to 165 %. With band 0 the
    // boundaries are exact.
    const struct {
        const char* name;
        double percent;
        int factor;
        const char* limit;  // nullptr: not evaluated there
        int band = 0;
    } cases[] = {
        {"0.1", 5, 120, "0.4000"},
        {"0.1", 20, 120, "0.2000"},
        {"0.1", 100, 120, "0.1000"},
        {"0.1", 120, 120, "0.1000"},
        {"0.2", 5, 120, "0.7500"},
        {"0.2", 20, 120, "0.3500"},
        {"0.2", 100, 120, "0.2000"},
        {"0.2", 120, 120, "0.2000"},
        {"0.5", 5, 120, "1.5000"},
        {"0.5", 20, 120, "0.7500"},
        {"0.5", 100, 120, "0.5000"},
        {"0.5", 120, 120, "0.5000"},
        {"1", 5, 120, "3.0000"},
        {"1", 20, 120, "1.5000"},
        {"1", 100, 120, "1.0000"},
        {"1", 120, 120, "1.0000"},
        {"0.2S", 1, 120, "0.7500"},
        {"0.2S", 5, 120, "0.3500"},
        {"0.2S", 20, 120, "0.2000"},
        {"0.2S", 100, 120, "0.2000"},
        {"0.2S", 120, 120, "0.2000"},
        {"0.5S", 1, 120, "1.5000"},
        {"0.5S", 5, 120, "0.7500"},
        {"0.5S", 20, 120, "0.5000"},
        {"0.5S", 100, 120, "0.5000"},
        {"0.5S", 120, 120, "0.5000"},
        {"3", 50, 120, "3.0000"},
        {"3", 120, 120, "3.0000"},
        {"5", 50, 120, "5.0000"},
        {"5", 120, 120, "5.0000"},
        // Between points: linear in the current.
        {"0.5", 12.5, 120, "1.1250"},
        {"0.5", 60, 120, "0.6250"},
        {"0.2", 10, 120, "0.6167"},
        {"0.2S", 3, 120, "0.5500"},
        // Above the top point the top limit holds up to the rating factor.
        {"0.5", 150, 150, "0.5000"},
        {"0.5", 200, 200, "0.5000"},
        {"3", 90, 120, "3.0000"},
        // Outside: below the lowest point, above the rating factor.
        {"0.5", 4.9999, 120, nullptr},
        {"0.5S", 0.9999, 120, nullptr},
        {"3", 49.99, 120, nullptr},
        {"0.5", 120.0001, 120, nullptr},
        {"0.5", 150.0001, 150, nullptr},
        // Within the band below the lowest point, that point's limit.
        {"0.5", 4.5, 120, "1.5000", 10},
        {"0.5", 4.4999, 120, nullptr, 10},
        // ... and above the top point, its limit.
        {"0.5", 132, 120, "0.5000", 10},
        {"0.5", 132.0001, 120, nullptr, 10},
        // The extended current rating is a point of the 120 % limit.
        {"0.5", 165, 150, "0.5000", 10},
        {"5P", 100, 100, "1.0000"},
        {"5P20", 109, 100, "1.0000", 10},
        {"10PR", 91, 100, "3.0000", 10},
        {"0.15S", 5, 100, "0.1500"},
        {"0.5S", 0.95, 120, "1.5000", 5},
        // IEEE: steps from the low point and from 100 %, up to the rating factor.
        {"0.3", 10, 100, "0.6000"},
        {"0.3", 99.9999, 100, "0.6000"},
        {"0.3", 100, 100, "0.3000"},
        {"0.3", 9.9999, 100, nullptr},
        {"0.3", 100.0001, 100, nullptr},
        {"0.15", 5, 100, "0.3000"},
        {"0.6", 50, 133, "1.2000"},
        {"1.2", 400, 400, "1.2000"},
    };
    // Class 0.5 at 12.5 % lies halfway between 5 % (limit 1.5) and 20 % (limit 0.75), so its limit
    // is 1.5 - 0.5*0.75 = 1.125. Class 0.2 at 10 % gives 0.75 - (5/15)*0.4 = 0.6167 to four
    // places. Class 0.3 keeps 0.6 from 10 % to just below 100 %, then steps to 0.3.
    for (const auto& c : cases) {
        const AccuracyClass* accuracy = accuracyClass(c.name);
        ASSERT_NE(accuracy, nullptr) << c.name;
        // An empty result means the class is not evaluated at that current; percentText prints the
        // limit to four decimals.
        const auto limit = limitAt(*accuracy, pct(c.percent), c.factor, c.band);
        if (c.limit == nullptr) {
            EXPECT_FALSE(limit) << c.name << " at " << c.percent;
            continue;
        }
        ASSERT_TRUE(limit) << c.name << " at " << c.percent;
        EXPECT_EQ(limit->percentText(), c.limit) << c.name << " at " << c.percent;
    }
    // Unknown or malformed names return nullptr rather than a near match.
    EXPECT_EQ(accuracyClass("0.25"), nullptr);
    EXPECT_EQ(accuracyClass("5P2x"), nullptr);
    // The table holds 17 classes, so adding or removing one changes this count.
    EXPECT_EQ(accuracyClasses().size(), 17u);
    // Classes the instrument cannot check are refused by name, with the list.
    for (const auto& [name, start] : {std::pair{"PX", "class \"PX\" is not judged"},
                                      std::pair{"TPY", "class \"TPY\" is not judged"},
                                      std::pair{"C100", "class \"C100\" is not judged"},
                                      std::pair{"0.4", "unknown class \"0.4\""}}) {
        // Names the instrument cannot check and names missing from the table get different
        // openings, but every refusal ends with the same list of accepted classes. rfind at
        // position 0 tests the prefix.
        const std::string said = classRefusal(name);
        EXPECT_EQ(said.rfind(start, 0), 0u) << said;
        EXPECT_NE(said.find("0.15S, 0.3, 0.6, 1.2, 5P, 5PR, 10P and 10PR)"), std::string::npos);
    }
    // Each class carries its own set of allowed rating factors: 100 is not one for class 1, and
    // 120 is not one for class 0.3.
    for (const int factor : {120, 150, 200})
        EXPECT_TRUE(isRatingFactor(*accuracyClass("1"), factor));
    for (const int factor : {100, 133, 150, 200, 300, 400})
        EXPECT_TRUE(isRatingFactor(*accuracyClass("0.3"), factor));
    EXPECT_FALSE(isRatingFactor(*accuracyClass("1"), 100));
    EXPECT_FALSE(isRatingFactor(*accuracyClass("0.3"), 120));
    EXPECT_TRUE(limitWithinResolution(*accuracyClass("0.1")));
    EXPECT_TRUE(limitWithinResolution(*accuracyClass("0.15S")));
    EXPECT_FALSE(limitWithinResolution(*accuracyClass("0.2")));
}

// Builds a filled record on 600/5. The primary count is in tenths of an ampere at code 0x31, and
// every secondary reads 1.000 A. setPrimary supplies the rated primary when the rating gives none,
// which is why nullopt or 0 yields "no rated primary current".
Record at(std::uint16_t primaryTenths, std::uint8_t error, std::int16_t channel = 0,
          std::optional<std::int16_t> setPrimary = 600) {
    Record r;
    r.slot = Record::Slot::Filled;
    r.primary = {primaryTenths, 0x31};
    r.secondary = {Current{1000, 0x33}, Current{1000, 0x33}, Current{1000, 0x33}};
    r.error = {error};
    r.ratio = {true, 600, 50};
    r.channel = channel;
    r.setPrimary = setPrimary;
    return r;
}

// A rating by class name with the default point band; ratedPrimary, when given, overrides the
// record's set primary.
Rating ratingOf(const char* name, int factor, std::optional<int> ratedPrimary = {}) {
    Rating rating;
    rating.accuracy = accuracyClass(name);
    rating.ratingFactor = factor;
    rating.ratedPrimary = ratedPrimary;
    rating.band = DEFAULT_POINT_BAND;
    return rating;
}

// The verdict on a record: pass up to the limit (equal passes), fail above
// it, not evaluated with the reason where it cannot be judged.
TEST(AccuracyClass, VerdictsAndTheirReasons) {
    // In the error byte, bit 7 set means a positive error and the low bits are tenths, so 0x85 is
    // +0.5 % and 0x05 is -0.5 %.
    Record overload = at(1200, 0x85);
    overload.primary = {Current::OVERLOAD, 0x31};
    // Channel 1 is S, so a measuring error in secondary[1] belongs to the measured phase; the same
    // error in secondary[2] with channel 0 does not stop the judgement.
    Record secondaryError = at(1200, 0x85, 1);
    secondaryError.secondary[1] = {Current::MEASURING_ERROR, 0x33};
    Record otherPhaseError = at(1200, 0x85, 0);
    otherPhaseError.secondary[2] = {Current::MEASURING_ERROR, 0x33};
    // Phase R selected, its secondary 2 mA, S carrying the current.
    Record wrongPhase = at(6000, 0x7F, 0);
    wrongPhase.secondary = {Current{2, 0x33}, Current{4995, 0x33}, Current{0, 0x33}};
    // Set to 400/5 but judged against 600/5: 600 A, 7.490 A on R.
    Record wrongTap = at(6000, 0x80, 0, 400);
    wrongTap.secondary[0] = {7490, 0x33};
    Rating guarded = ratingOf("0.5", 120);
    // Guarded with a 0.1 % width against the 0.5 % limit: +0.4 % passes outright, +0.5 % passes
    // conditionally, +0.6 % fails conditionally because it is beyond the limit by no more than the
    // width, and +0.7 % fails.
    guarded.rule = {true, 10};
    Rating withTaps = ratingOf("0.5", 120, 600);
    // Listing 400/5 as a tap turns a record set to 400 from a failure into a not-evaluated record.
    withTaps.taps = {{400, 50}};
    // 120 A (1200 tenths) is 20 % of 600 A, where the limit is 0.75 %. 24 A is 4 %, below 5 % even
    // after the 10 % band. 726 A is 121 %, inside the 120 % point's band up to 132 %. 360 A is 60
    // %, away from every point, so it is not judged even at -0.9 %.
    const struct {
        const char* what;
        Record record;
        Rating rating;
        Verdict verdict;
        const char* reason;
    } cases[] = {
        {"600 A at 600 A rated, +0.5 %: on the limit", at(6000, 0x85), ratingOf("0.5", 120),
         Verdict::Pass, ""},
        {"-0.5 % on the limit too", at(6000, 0x05), ratingOf("0.5", 120), Verdict::Pass, ""},
        {"+0.6 % above it", at(6000, 0x86), ratingOf("0.5", 120), Verdict::Fail, ""},
        {"120 A is 20 %: limit 0.75 %, -0.7 %", at(1200, 0x07), ratingOf("0.5", 120), Verdict::Pass,
         ""},
        {"120 A, -0.8 %", at(1200, 0x08), ratingOf("0.5", 120), Verdict::Fail, ""},
        {"zero error", at(6000, 0x80), ratingOf("0.5", 120), Verdict::Pass, ""},
        {"primary overload", overload, ratingOf("0.5", 120), Verdict::NotEvaluated,
         "primary overload"},
        {"measured phase's error", secondaryError, ratingOf("0.5", 120), Verdict::NotEvaluated,
         "secondary S measuring error"},
        {"another phase's error does not matter", otherPhaseError, ratingOf("0.5", 120),
         Verdict::Pass, ""},
        {"no ratio error", at(6000, 110), ratingOf("0.5", 120), Verdict::NotEvaluated,
         "no ratio error"},
        {"no phase", at(6000, 0x85, 3), ratingOf("0.5", 120), Verdict::NotEvaluated, "no phase"},
        {"no rated primary", at(6000, 0x85, 0, std::nullopt), ratingOf("0.5", 120),
         Verdict::NotEvaluated, "no rated primary current"},
        {"rated primary 0", at(6000, 0x85, 0, 0), ratingOf("0.5", 120), Verdict::NotEvaluated,
         "no rated primary current"},
        {"24 A is 4 %", at(240, 0x85), ratingOf("0.5", 120), Verdict::NotEvaluated,
         "below 5 % of rated current and its 10 % band"},
        {"800 A is 133 %", at(8000, 0x85), ratingOf("0.5", 120), Verdict::NotEvaluated,
         "above the rating factor (120 %)"},
        {"726 A is 121 %: the 120 % point's", at(7260, 0x85), ratingOf("0.5", 120), Verdict::Pass,
         ""},
        {"360 A is 60 %: between points", at(3600, 0x09), ratingOf("0.5", 120),
         Verdict::NotEvaluated, "between points"},
        {"the current in S, not R", wrongPhase, ratingOf("0.5", 120), Verdict::NotEvaluated,
         "the current flows in phase S"},
        {"-12.7 %: the byte's end", at(6000, 0x7F), ratingOf("0.5", 120), Verdict::NotEvaluated,
         "out of the instrument's range"},
        {"set to 400/5, judged against 600/5: +49.8 %", wrongTap, ratingOf("0.5", 120, 600),
         Verdict::Fail, ""},
        {"set to a tap the job lists", wrongTap, withTaps, Verdict::NotEvaluated,
         "tested on the 400/5 tap"},
        {"guarded, 0.1 %: +0.4 % passes outright", at(6000, 0x84), guarded, Verdict::Pass, ""},
        {"guarded: +0.5 % on the limit", at(6000, 0x85), guarded, Verdict::ConditionalPass, ""},
        {"guarded: +0.6 % just beyond", at(6000, 0x86), guarded, Verdict::ConditionalFail, ""},
        {"guarded: +0.7 % beyond", at(6000, 0x87), guarded, Verdict::Fail, ""},
        // IEEE, on the ratio error the instrument measures: equal passes
        // either way.
        {"IEEE 0.3 at 100 %, +0.3 %", at(6000, 0x83), ratingOf("0.3", 100), Verdict::Pass, ""},
        {"IEEE 0.3 at 100 %, -0.3 %", at(6000, 0x03), ratingOf("0.3", 100), Verdict::Pass, ""},
        {"IEEE 0.3 at 100 %, +0.4 %", at(6000, 0x84), ratingOf("0.3", 100), Verdict::Fail, ""},
        {"IEEE 0.3 at 10 %, -0.6 %", at(600, 0x06), ratingOf("0.3", 100), Verdict::Pass, ""},
        {"IEEE 0.3 at 10 %, -0.7 %", at(600, 0x07), ratingOf("0.3", 100), Verdict::Fail, ""},
        {"5P20 at 100 %, +0.8 %", at(6000, 0x88), ratingOf("5P20", 100), Verdict::Pass, ""},
        {"5P20 at 100 %, -1.2 %", at(6000, 0x0C), ratingOf("5P20", 100), Verdict::Fail, ""},
    };
    // Both verdicts are compared through verdictName so that a mismatch prints readable names; an
    // empty reason text goes with every judged verdict.
    for (const auto& c : cases) {
        const Judgement j = judge(c.record, c.rating);
        EXPECT_EQ(verdictName(j.verdict), std::string(verdictName(c.verdict))) << c.what;
        EXPECT_EQ(notEvaluatedText(j.reason), c.reason) << c.what;
    }
    const Judgement tap = judge(wrongTap, ratingOf("0.5", 120, 600));
    EXPECT_TRUE(tap.fromCurrents);
    EXPECT_EQ(tap.errorTenths, 498);
    // percentOfRated is in ten-thousandths of a percent, so 600 A of 600 A is 100 × 10000.
    EXPECT_EQ(*judge(at(6000, 0x85), ratingOf("0.5", 120)).percentOfRated, 100 * 10000);
}

}  // namespace
}  // namespace travenor
