#pragma once

#include <string>

namespace travenor {

// The three phases, in the order the window lists them.
enum class Phase { R = 0, S = 1, T = 2 };
constexpr Phase PHASES[] = {Phase::R, Phase::S, Phase::T};

// The live readings: per phase the primary and secondary current and the
// ratio error, the set and measured ratio, and the two battery warnings.
class LiveView {
  public:
    virtual ~LiveView() = default;
    virtual void showPrimary(Phase phase, const std::string& text) = 0;
    virtual void showSecondary(Phase phase, const std::string& text) = 0;
    virtual void showRatioError(Phase phase, const std::string& text) = 0;
    virtual void showSetRatio(const std::string& text) = 0;
    virtual void showMeasuredRatio(const std::string& text) = 0;
    virtual void showLowBattery(bool highVoltageUnit, bool lowVoltageUnit) = 0;
};

}  // namespace travenor
