#include "session/LivePresenter.h"

#include <optional>
#include <string>

#include "link/DecodedReply.h"
#include "session/LiveView.h"
#include "text/CurrentText.h"
#include "text/RatioText.h"

namespace travenor {

LivePresenter::LivePresenter(LiveView& view) : view(view) {}

void LivePresenter::showLiveReading(const DecodedReply& reading) {
    for (const Phase phase : PHASES)
        view.showSecondary(phase, currentText(reading.secondary[indexOf(phase)]));
    // Each text is written once with what it ends with: a reading that did
    // not change leaves its label alone, unpainted and not announced again.
    const std::optional<Phase> measured = reading.phase();
    for (const Phase phase : PHASES)
        view.showPrimary(phase, phase == measured ? currentText(reading.primary) : NO_READING);
    // Channel 3 is the error marker: the ratio errors then stay as they were.
    if (measured) {
        for (const Phase phase : PHASES)
            view.showRatioError(phase,
                                phase == *measured ? ratioErrorText(reading.error) : NO_ERROR);
    }
    view.showSetRatio("Set:" + setRatioText(reading.setPrimary, reading.rated));
    view.showMeasuredRatio("Rat:" + ratioText(reading.ratio));
    view.showLowBattery(reading.highVoltageBatteryLow, reading.lowVoltageBatteryLow);
}

void LivePresenter::showNoInstrument() {
    for (const Phase phase : PHASES) view.showPrimary(phase, NO_READING);
    for (const Phase phase : PHASES) view.showSecondary(phase, NO_READING);
    view.showSetRatio("Set:---/-.-A");
    view.showMeasuredRatio("Rat:---/-.-A");
}

}  // namespace travenor
