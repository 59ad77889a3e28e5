#pragma once

#include <cstdint>
#include <string>

#include "model/Phase.h"

namespace travenor {

// n zeros; the empty text for 0.
std::string zeroFill(std::uint8_t n);

// n blanks; one blank (not the empty text) for 0, so a text that exactly fills
// its field is still set off from the one before it.
std::string blankFill(std::uint8_t n);

// "R", "S" or "T".
const char* phaseLetter(Phase phase);

// The phase's letter for a channel code of a phase; "- -" for any other.
std::string channelLetter(std::int16_t channel);

}  // namespace travenor
