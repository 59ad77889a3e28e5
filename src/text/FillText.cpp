#include "text/FillText.h"

namespace travenor {

std::string zeroFill(std::uint8_t n) {
    return std::string(n, '0');
}

std::string blankFill(std::uint8_t n) {
    return n == 0 ? std::string(" ") : std::string(n, ' ');
}

const char* phaseLetter(Phase phase) {
    switch (phase) {
        case Phase::R:
            return "R";
        case Phase::S:
            return "S";
        case Phase::T:
            break;
    }
    return "T";
}

std::string channelLetter(std::int16_t channel) {
    const std::optional<Phase> phase = phaseOf(channel);
    return phase ? phaseLetter(*phase) : "- -";
}

}  // namespace travenor
