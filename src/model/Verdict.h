#pragma once

#include <cstdint>

#include "model/Phase.h"

namespace travenor {

// A record's verdict against an accuracy class.
enum class Verdict : std::uint8_t { Pass, Fail, NotEvaluated };

// Why a record was not evaluated, with what the words of it name.
struct NotEvaluated {
    enum class Why : std::uint8_t {
        No,  // it was evaluated
        PrimaryOverload,
        PrimaryMeasuringError,
        NoPhase,
        SecondaryOverload,
        SecondaryMeasuringError,
        NoRatedPrimary,
        NoRatioError,
        BelowLowestPoint,
        AboveRatingFactor,
    };
    Why why = Why::No;
    Phase phase = Phase::R;  // of the secondary reading
    int lowestPoint = 0;     // the class's lowest point, percent of rated current
    int band = 0;            // the band below it, percent of its value
    int ratingFactor = 0;    // percent of rated current

    bool operator==(const NotEvaluated&) const = default;
};

}  // namespace travenor
