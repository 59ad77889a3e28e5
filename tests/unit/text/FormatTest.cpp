/*
 * Checks the text forms the program writes for instrument values: currents built from a two-byte
 * count and a range-code byte, ratio-error bytes, measured and set CT ratios, plain decimals,
 * counts and fill strings. Table tests pin exact strings for chosen inputs. Sweeps check
 * properties across whole input spaces: every one of the 2^24 current fields, all 256 error bytes,
 * and 200000 seeded pseudo-random ratios compared with an independent integer computation. Each
 * sweep rebuilds the expected value from the decimal, sign, rounding and special-count rules, so a
 * changed rule shows up as a mismatched count rather than as a different string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/CurrentText.h"
#include "text/FillText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"

namespace travenor {
namespace {

// One current field as the cases give it: the high and low bytes of a 16-bit count, then the range
// code, whose low nibble sets the decimals and whose high nibble 4 selects milliamperes.
struct CurrentCase {
    std::uint8_t high, low, code;
    const char* text;
};

TEST(CurrentText, ReadingsByRangeCode) {
    // The bytes 0x30 and 0x39 make the count 12345, and code 0x33 has three decimals, so the text
    // is 12.345A. A low nibble outside 1-3, as in 0x04 or 0x45, prints a whole count. The counts
    // 10000 and 20000 print as overload and error under every code.
    const CurrentCase cases[] = {
        {0x30, 0x39, 0x33, "12.345A"}, {0x13, 0x88, 0x33, "5.000A"},  {0x04, 0xCE, 0x32, "12.3A"},
        {0x00, 0x05, 0x33, "0.005A"},  {0x00, 0x00, 0x31, "0.0A"},    {0x00, 0x00, 0x30, "0A"},
        {0x17, 0x70, 0x31, "600.0A"},  {0x04, 0xD2, 0x30, "1234A"},   {0x04, 0xD2, 0x41, "123.4mA"},
        {0x01, 0xF4, 0x42, "5.00mA"},  {0x04, 0xD2, 0x04, "1234A"},   {0x04, 0xD2, 0x45, "1234mA"},
        {0x27, 0x0F, 0x33, "9.999A"},  {0x27, 0x10, 0x33, "    OL"},  {0x27, 0x11, 0x33, "10.001A"},
        {0x4E, 0x20, 0x31, "err"},     {0xFF, 0xFF, 0x31, "6553.5A"}, {0x27, 0x10, 0x40, "    OL"},
        {0x4E, 0x20, 0x00, "err"},     {0x00, 0x32, 0x32, "0.5A"},    {0x00, 0x0A, 0x33, "0.01A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currentText(Current::fromBytes(c.high, c.low, c.code)), c.text)
            << std::hex << int(c.high) << " " << int(c.low) << " " << int(c.code);
}

// Every one of the 2^24 fields: at most 8 characters, the right unit, and the
// text reads back as count / divisor.
TEST(CurrentText, EveryFieldReadsBackAsItsValue) {
    for (unsigned code = 0; code < 256; ++code) {
        // Decimals come from the low nibble only when it is 1, 2 or 3; every other nibble,
        // including 0 and 4-15, means a whole count.
        const unsigned d = (code & 0x0F) >= 1 && (code & 0x0F) <= 3 ? (code & 0x0F) : 0;
        const unsigned divisor = d == 1 ? 10 : d == 2 ? 100 : d == 3 ? 1000 : 1;
        // Only a high nibble of exactly 4 selects milliamperes; every other code prints amperes.
        const std::string unit = (code >> 4) == 4 ? "mA" : "A";
        // This loop makes about 16.8 million conversions, and ASSERT stops at the first bad field
        // instead of logging millions of failures.
        for (unsigned count = 0; count < 65536; ++count) {
            const std::string text = currentText(Current::fromBytes(
                static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count),
                static_cast<std::uint8_t>(code)));
            ASSERT_LE(text.size(), 8u) << text;
            // Only the exact counts 10000 and 20000 are special, under every code; 10001 and 65535
            // still print as numbers.
            if (count == 10000) {
                ASSERT_EQ(text, "    OL");
                continue;
            }
            if (count == 20000) {
                ASSERT_EQ(text, "err");
                continue;
            }
            ASSERT_EQ(text.substr(text.size() - unit.size()), unit) << text;
            // Rejects an ampere text that ends in mA: when the unit is A, the character before it
            // must not be m unless the number is a single character.
            ASSERT_TRUE(text.size() == unit.size() + 1 ||
                        text[text.size() - unit.size() - 1] != 'm');
            const std::string number = text.substr(0, text.size() - unit.size());
            // Integer digits, then either exactly d zeros or a fraction without trailing zeros.
            const auto point = number.find('.');
            // scale becomes 10 to the power of the printed decimals, so that a shortened fraction
            // can be weighted back to the divisor's units.
            unsigned whole = 0, fraction = 0, scale = 1;
            if (point == std::string::npos) {
                ASSERT_EQ(d, 0u) << text;
                whole = static_cast<unsigned>(std::stoul(number));
            } else {
                // A leading integer digit is required, so one half must print as 0.5 and never as
                // .5.
                ASSERT_GT(point, 0u) << text;
                const std::string digits = number.substr(point + 1);
                ASSERT_LE(digits.size(), d) << text;
                // A whole multiple keeps all d zeros, so 5000 at code 0x33 is 5.000A. Otherwise
                // trailing zeros are dropped, so 50 at code 0x32 is 0.5A and not 0.50A.
                if (count % divisor == 0) {
                    ASSERT_EQ(digits, std::string(d, '0')) << text;
                } else {
                    ASSERT_NE(digits.back(), '0') << text;
                }
                whole = static_cast<unsigned>(std::stoul(number.substr(0, point)));
                fraction = static_cast<unsigned>(std::stoul(digits));
                for (std::size_t i = 0; i < digits.size(); ++i) scale *= 10;
            }
            // Rebuilds the count from the text. For 12.3A at code 0x32 the sum is 12*100 +
            // 3*(100/10) = 1230, which is the count 0x04CE.
            ASSERT_EQ(
                static_cast<unsigned long long>(whole) * divisor + fraction * (divisor / scale),
                count)
                << text;
        }
    }
}

// When bit 7 is set the text starts with +, and when it is clear with -. Bits 6-0 are tenths of a
// percent. The byte 0x6E (110) alone prints --%, while 0xEE, with the same low bits, is +11%. Both
// zero magnitudes print 0.0% with no sign.
TEST(RatioErrorText, ErrorBytesAndTheirTexts) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x00, "0.0%"},   {0x80, "0.0%"},   {0x6E, "--%"},    {0xEE, "+11%"}, {0x01, "-0.1%"},
        {0x81, "+0.1%"},  {0x85, "+0.5%"},  {0x0A, "-1%"},    {0x8A, "+1%"},  {0x64, "-10%"},
        {0x65, "-10.1%"}, {0x7F, "-12.7%"}, {0xFF, "+12.7%"},
    };
    for (const auto& [byte, text] : cases)
        EXPECT_EQ(ratioErrorText(RatioError{byte}), text) << int(byte);
}

// All 256 bytes: the sign from bit 7, the magnitude from bits 6-0 in tenths.
TEST(RatioErrorText, EveryByteHasSignMagnitudeAndForm) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::string text = ratioErrorText(RatioError{static_cast<std::uint8_t>(byte)});
        // The longest form is a sign, two digits, a point, a digit and %, as in -12.7%.
        ASSERT_LE(text.size(), 6u);
        ASSERT_EQ(text.back(), '%');
        if (byte == 110) {
            ASSERT_EQ(text, "--%");
            continue;
        }
        const unsigned magnitude = byte & 0x7F;
        if (magnitude == 0) {
            ASSERT_EQ(text, "0.0%");
            continue;
        }
        ASSERT_EQ(text[0], (byte & 0x80) ? '+' : '-') << text;
        // Drops the sign and the % before parsing, so +0.5% gives 0.5, and ten times that is the
        // magnitude 5.
        const double value = std::stod(text.substr(1, text.size() - 2));
        ASSERT_NEAR(value * 10, magnitude, 1e-9) << text;
        // Whole percents drop the decimal, so 0x0A is -1% and never -1.0%; only a zero magnitude
        // keeps .0.
        ASSERT_EQ(text.find(".0%"), std::string::npos) << text;
    }
}

// The primary count bytes and range code, the secondary count bytes and range code, then the rated
// secondary in tenths of an ampere.
struct RatioCase {
    std::uint8_t ph, pl, pc, sh, sl, sc, rated;
    const char* text;
};

TEST(RatioText, SetAndMeasuredRatios) {
    // A primary of 0x04B0 at code 0x31 is 120.0 A and a secondary of 0x03E8 at code 0x33 is 1.000
    // A. At a rating of 50 tenths (5 A) that makes 120 × 5 = 600/5A. A primary of 0x04B1 gives
    // 600.5, which rounds to the even 600, while 0x04B3 gives 601.5, which rounds to 602. A zero
    // current on either side gives 0, an overload or error count gives ---, and a rating of 0
    // prints 0/0A.
    const RatioCase cases[] = {
        {0x04, 0xB0, 0x31, 0x03, 0xE8, 0x33, 50, "600/5A"},
        {0x04, 0xB0, 0x31, 0x03, 0xE8, 0x33, 10, "120/1A"},
        {0x04, 0xB0, 0x31, 0x03, 0xE8, 0x33, 15, "180/1.5A"},
        {0x04, 0xB0, 0x31, 0x01, 0xF4, 0x40, 5, "120/0.5A"},
        {0x00, 0x78, 0x30, 0x03, 0xE8, 0x33, 50, "600/5A"},
        {0x04, 0xB0, 0x32, 0x03, 0xE8, 0x33, 50, "60/5A"},
        {0x04, 0xB1, 0x31, 0x03, 0xE8, 0x33, 50, "600/5A"},
        {0x04, 0xB3, 0x31, 0x03, 0xE8, 0x33, 50, "602/5A"},
        {0x04, 0xB2, 0x31, 0x03, 0xE8, 0x33, 50, "601/5A"},
        {0x00, 0x00, 0x31, 0x03, 0xE8, 0x33, 50, "0/5A"},
        {0x00, 0x00, 0x99, 0x03, 0xE8, 0x33, 50, "0/5A"},
        {0x04, 0xB0, 0x31, 0x00, 0x00, 0x33, 50, "0/5A"},
        {0x27, 0x10, 0x31, 0x00, 0x00, 0x33, 50, "---/5A"},
        {0x04, 0xB0, 0x31, 0x27, 0x10, 0x33, 50, "---/5A"},
        {0x4E, 0x20, 0x31, 0x03, 0xE8, 0x33, 50, "---/5A"},
        {0x04, 0xB0, 0x31, 0x03, 0xE8, 0x33, 0, "0/0A"},
        {0x04, 0xB0, 0x31, 0x03, 0xE8, 0x33, 255, "3060/25.5A"},
        // Products above 2^31: 600.0 A against 5.000 A at 5 A.
        {0x17, 0x70, 0x31, 0x13, 0x88, 0x33, 50, "600/5A"},
        {0x27, 0x0F, 0x30, 0x00, 0x01, 0x41, 255, "2549745000/25.5A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ratioText(measuredRatio(Current::fromBytes(c.ph, c.pl, c.pc),
                                          Current::fromBytes(c.sh, c.sl, c.sc), c.rated)),
                  c.text)
            << c.text;
}

// Multiplier that puts a count at a given range code on the common scale used by the rational
// check. A count at 0x30 weighs 100000, falling tenfold per decimal; 0x33 and 0x40 both weigh 100,
// and any other code weighs 1.
long long factor(std::uint8_t code) {
    switch (code) {
        case 0x30:
            return 100000;
        case 0x31:
            return 10000;
        case 0x32:
            return 1000;
        case 0x33:
        case 0x40:
            return 100;
        case 0x41:
            return 10;
        default:
            return 1;
    }
}

// Across the counts and codes, the ratio agrees with a plain rational
// computation: n = round-half-even(floor(P*f*rated / (S*g)) / 10).
TEST(RatioText, AgreesWithRationalComputation) {
    // 0x00 and 0x45 are included so that codes outside the named factors are exercised at factor
    // 1.
    const std::uint8_t codes[] = {0x30, 0x31, 0x32, 0x33, 0x40, 0x41, 0x00, 0x45};
    const std::uint8_t ratings[] = {1, 5, 10, 15, 50, 255};
    unsigned seed = 12345;
    // A fixed-seed linear congruential generator makes the 200000 cases the same on every run; the
    // unsigned arithmetic wraps modulo 2^32.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 200000; ++i) {
        // Counts run from 1 to 9999, which keeps the divisor nonzero and stays clear of the
        // special counts 10000 and 20000.
        const unsigned p = 1 + next() % 9999, s = 1 + next() % 9999;
        const std::uint8_t pc = codes[next() % 8], sc = codes[next() % 8],
                           rated = ratings[next() % 6];
        // q is the primary per rated secondary in tenths, truncated. For p=1200 at 0x31, s=1000 at
        // 0x33 and rated 50, q = 1200*10000*50 / (1000*100) = 6000. Because factor returns long
        // long, products of up to about 2.5e11 do not overflow.
        const long long q = p * factor(pc) * rated / (s * factor(sc));
        long long n = q / 10;
        // Half-to-even on the tenths digit: 6005 stays 600, and 6015 becomes 602.
        if (q % 10 > 5 || (q % 10 == 5 && n % 2 == 1)) ++n;
        const std::string ratedText = tenthsText(rated);
        ASSERT_EQ(ratioText(measuredRatio(Current::fromBytes(static_cast<std::uint8_t>(p >> 8),
                                                             static_cast<std::uint8_t>(p), pc),
                                          Current::fromBytes(static_cast<std::uint8_t>(s >> 8),
                                                             static_cast<std::uint8_t>(s), sc),
                                          rated)),
                  std::to_string(n) + "/" + ratedText + "A");
    }
}

// Hundredths keep their shortest decimal, and a ratio is written one way
// with the unit where the window and the table put it, another in reports.
TEST(NumberText, ShortestDecimalsAndTheRatioForms) {
    // Hundredths print with no trailing zeros, so 150 is 1.5 and 300 is 3.
    const std::pair<int, const char*> hundredths[] = {{0, "0"},     {5, "0.05"}, {75, "0.75"},
                                                      {150, "1.5"}, {300, "3"},  {1270, "12.7"}};
    for (const auto& [n, text] : hundredths) EXPECT_EQ(hundredthsText(n), text) << n;
    const struct {
        std::int16_t primary;
        std::uint8_t rated;
        const char *set, *reported;
    } ratios[] = {{600, 50, "600/5A", "600/5 A"},
                  {50, 5, "50/0.5A", "50/0.5 A"},
                  {1500, 15, "1500/1.5A", "1500/1.5 A"}};
    // The set form has no space before A, while the report form has one.
    for (const auto& r : ratios) {
        EXPECT_EQ(setRatioText(r.primary, r.rated), r.set);
        EXPECT_EQ(ratioAmperesText(std::to_string(r.primary), r.rated), r.reported);
    }
    // Only exactly 1 takes the singular; zero takes the plural.
    EXPECT_EQ(countText(1, "record", "records"), "1 record");
    EXPECT_EQ(countText(0, "record", "records"), "0 records");
}

TEST(NumberText, TenthsAndEvenRounding) {
    const std::pair<unsigned, const char*> tenths[] = {
        {0, "0"}, {5, "0.5"}, {10, "1"}, {15, "1.5"}, {50, "5"}, {255, "25.5"}, {127, "12.7"}};
    for (const auto& [n, text] : tenths) EXPECT_EQ(tenthsText(n), text) << n;
    // A final 5 rounds to whichever neighbour is even, so 15 becomes 2 and 5 becomes 0; other
    // final digits round to the nearest.
    const std::pair<long long, long long> rounding[] = {
        {6005, 600}, {6015, 602}, {6004, 600}, {6006, 601}, {5, 0}, {15, 2}, {0, 0}};
    for (const auto& [q, n] : rounding) EXPECT_EQ(roundTenthsToEven(q), n) << q;
}

TEST(ScaledCount, FactorsOfTheRangeCodes) {
    // These are the same multipliers as factor(), written out as a decimal string, so 9999 at 0x30
    // is 9999*100000.
    const std::tuple<unsigned, std::uint8_t, const char*> cases[] = {
        {9999, 0x30, "999900000"}, {1200, 0x31, "12000000"}, {1, 0x32, "1000"},
        {1000, 0x33, "100000"},    {500, 0x40, "50000"},     {7, 0x41, "70"},
        {42, 0x42, "42"},          {42, 0x00, "42"},
    };
    for (const auto& [count, code, text] : cases)
        EXPECT_EQ(scaledCount(count, code), text) << count << " at code " << std::hex << int(code);
}

TEST(FillText, ZerosBlanksAndLetters) {
    EXPECT_EQ(zeroFill(0), "");
    EXPECT_EQ(zeroFill(1), "0");
    EXPECT_EQ(zeroFill(4), "0000");
    EXPECT_EQ(zeroFill(255), std::string(255, '0'));
    // blankFill never returns an empty string: both 0 and 1 give one space.
    EXPECT_EQ(blankFill(0), " ");
    EXPECT_EQ(blankFill(1), " ");
    EXPECT_EQ(blankFill(10), std::string(10, ' '));
    EXPECT_EQ(blankFill(255), std::string(255, ' '));
    // Only channels 0, 1 and 2 have letters; negative and larger channels all show - -.
    const std::pair<std::int16_t, const char*> letters[] = {
        {0, "R"}, {1, "S"}, {2, "T"}, {3, "- -"}, {-1, "- -"}, {15, "- -"}, {32767, "- -"}};
    for (const auto& [channel, letter] : letters)
        EXPECT_EQ(channelLetter(channel), letter) << "channel " << channel;
}

}  // namespace
}  // namespace travenor
