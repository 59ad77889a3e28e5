#pragma once

#include <string>

#include "model/Phase.h"

namespace travenor {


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
