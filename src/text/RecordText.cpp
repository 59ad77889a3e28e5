#include "text/RecordText.h"

#include "text/CurrentText.h"
#include "text/RatioText.h"

namespace travenor {

RecordTexts recordTexts(const Record& record) {
    switch (record.slot) {
        case Record::Slot::Blank:
            return {};
        case Record::Slot::Emptied:
            // The Ratio column keeps what the slot held: an empty slot is
            // known by Ih alone.
            return {EMPTY_SLOT,
                    EMPTY_SLOT,
                    EMPTY_SLOT,
                    EMPTY_SLOT,
                    "0",
                    record.ratio == MeasuredRatio{} ? std::string() : ratioText(record.ratio),
                    0};
        case Record::Slot::Filled:
            break;
    }
    return {currentText(record.primary),
            currentText(record.secondary[0]),
            currentText(record.secondary[1]),
            currentText(record.secondary[2]),
            ratioErrorText(record.error),
            ratioText(record.ratio),
            record.channel};
}

}  // namespace travenor
