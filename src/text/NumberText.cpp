#include "text/NumberText.h"

namespace travenor {

std::string shortestDecimal(std::int64_t value, unsigned decimals) {
    std::string text = decimalText(value, decimals);
    if (decimals == 0) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string countText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string decimalText(std::int64_t value, unsigned decimals) {
    const std::string digits = std::to_string(value);
    if (decimals == 0) return digits;
    // Zeros in front make at least one digit before the point.
    const std::size_t width = digits.size() > decimals ? digits.size() : decimals + 1;
    std::string padded(width - digits.size(), '0');
    padded += digits;
    std::string text = padded.substr(0, width - decimals);
    text += '.';
    text += padded.substr(width - decimals);
    return text;
}

}  // namespace travenor
