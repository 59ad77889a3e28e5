#pragma once

#include <cstdint>
#include <optional>

namespace travenor {

// The three phases, in the order the instrument numbers them and the window
// lists them.
enum class Phase { R = 0, S = 1, T = 2 };
constexpr Phase PHASES[] = {Phase::R, Phase::S, Phase::T};

// The phase a channel code stands for: 0, 1 and 2 are R, S and T; any other
// code (3 marks a primary measuring error) is none.
constexpr std::optional<Phase> phaseOf(int channel) {
    if (channel < 0 || channel > 2) return std::nullopt;
    return static_cast<Phase>(channel);
}

// The index of a phase into per-phase arrays.
constexpr std::size_t indexOf(Phase phase) { return static_cast<std::size_t>(phase); }

}  // namespace travenor
