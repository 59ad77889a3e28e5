#pragma once

#include <cstdint>

#include "model/Phase.h"

namespace travenor {

// A record's verdict against an accuracy class; under a guarded decision
// rule a result within the uncertainty of its limit passes or fails only
// conditionally.
enum class Verdict : std::uint8_t { Pass, Fail, NotEvaluated, ConditionalPass, ConditionalFail };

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
        BetweenPoints,  // in no point's band: judged by the limit there, deciding nothing
        OtherTap,       // set to another tap of the CT
        OtherPhase,     // no current in the phase measured, while `phase` carries one
        OutOfRange,     // the ratio error at the end of the instrument's range
    };
    Why why = Why::No;
    Phase phase = Phase::R;  // of the secondary reading
    int lowestPoint = 0;     // the class's lowest point, percent of rated current
    int band = 0;            // the band below it, percent of its value
    int ratingFactor = 0;    // percent of rated current
    int tapPrimary = 0;      // A, of the other tap
    int tapTenths = 0;       // its secondary, tenths of an ampere

    bool operator==(const NotEvaluated&) const = default;
};

}  // namespace travenor
