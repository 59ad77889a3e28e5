#include "text/VerdictText.h"

#include "text/FillText.h"
#include "text/RatioText.h"

namespace travenor {

const char* verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "pass";
        case Verdict::Fail:
            return "fail";
        case Verdict::ConditionalPass:
            return "conditional pass";
        case Verdict::ConditionalFail:
            return "conditional fail";
        case Verdict::NotEvaluated:
            break;
    }
    return "not evaluated";
}

std::string notEvaluatedText(const NotEvaluated& reason) {
    using Why = NotEvaluated::Why;
    const std::string secondary = std::string("secondary ") + phaseLetter(reason.phase);
    switch (reason.why) {
        case Why::No:
            return {};
        case Why::PrimaryOverload:
            return "primary overload";
        case Why::PrimaryMeasuringError:
            return "primary measuring error";
        case Why::NoPhase:
            return "no phase";
        case Why::SecondaryOverload:
            return secondary + " overload";
        case Why::SecondaryMeasuringError:
            return secondary + " measuring error";
        case Why::NoRatedPrimary:
            return "no rated primary current";
        case Why::NoRatioError:
            return "no ratio error";
        case Why::BelowLowestPoint:
            return "below " + std::to_string(reason.lowestPoint) + " % of rated current" +
                   (reason.band > 0 ? " and its " + std::to_string(reason.band) + " % band" : "");
        case Why::BetweenPoints:
            return "between points";
        case Why::OtherTap:
            return "tested on the " +
                   ratioNumbersText(std::to_string(reason.tapPrimary),
                                    static_cast<std::uint8_t>(reason.tapTenths)) +
                   " tap";
        case Why::OtherPhase:
            return std::string("the current flows in phase ") + phaseLetter(reason.phase);
        case Why::OutOfRange:
            return "out of the instrument's range";
        case Why::AboveRatingFactor:
            break;
    }
    return "above the rating factor (" + std::to_string(reason.ratingFactor) + " %)";
}

}  // namespace travenor
