#pragma once

#include <cstdint>
#include <string>

namespace travenor {

// A value with a decimal point `decimals` places from the right, as its
// shortest decimal: no trailing zeros, no exponent, a "0" before a point that
// would come first ((5, 1) -> "0.5", (150, 2) -> "1.5", (300, 2) -> "3").
std::string shortestDecimal(std::int64_t value, unsigned decimals);
// Counts of tenths and hundredths in that form: 255 tenths -> "25.5",
// 75 hundredths -> "0.75".
inline std::string tenthsText(unsigned tenths) {
    return shortestDecimal(tenths, 1);
}
inline std::string hundredthsText(int hundredths) {
    return shortestDecimal(hundredths, 2);
}

// A non-negative value with a decimal point `decimals` places from the
// right, a "0" before a point that would come first: (1989, 4) -> "0.1989",
// (5000, 3) -> "5.000", (12, 0) -> "12".
std::string decimalText(std::int64_t value, unsigned decimals);

// "1 record", "3 records".
std::string countText(std::size_t count, const char* one, const char* many);

}  // namespace travenor
