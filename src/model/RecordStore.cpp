#include "model/RecordStore.h"

#include <algorithm>
#include <utility>

namespace travenor {

RecordStore::RecordStore() : slotRecords(LAST_SLOT + 1) {
    filled = static_cast<std::size_t>(
        std::count_if(slotRecords.begin(), slotRecords.end(),
                      [](const Record& r) { return r.slot == Record::Slot::Filled; }));
}

bool RecordStore::store(int n, Record record) {
    if (!hasSlot(n)) return false;
    Record& slot = slotRecords[static_cast<std::size_t>(n)];
    filled -= slot.slot == Record::Slot::Filled;
    slot = std::move(record);
    filled += slot.slot == Record::Slot::Filled;
    return true;
}

bool RecordStore::markEmpty(int n) {
    if (!hasSlot(n)) return false;
    // The ratio is left as it was: an empty slot is known by its mark alone.
    const MeasuredRatio ratio = slotRecords[static_cast<std::size_t>(n)].ratio;
    Record& slot = slotRecords[static_cast<std::size_t>(n)];
    filled -= slot.slot == Record::Slot::Filled;
    slot = Record{};
    slot.slot = Record::Slot::Emptied;
    slot.ratio = ratio;
    return true;
}

void RecordStore::markAllEmpty() {
    for (int n = FIRST_SLOT; n <= LAST_SLOT; ++n) markEmpty(n);
}

const Record* RecordStore::read(int n) const {
    return hasSlot(n) ? &slotRecords[static_cast<std::size_t>(n)] : nullptr;
}

bool RecordStore::isEmpty(int n) const {
    const Record* slot = read(n);
    return slot != nullptr && slot->slot == Record::Slot::Emptied;
}

RecordSet RecordStore::records() const {
    RecordSet set;
    for (int n = FIRST_SLOT + 1; n <= LAST_SLOT; ++n)
        if (const Record& record = slotRecords[static_cast<std::size_t>(n)];
            record.slot == Record::Slot::Filled)
            set.emplace_back(n, record);
    return set;
}

bool RecordStore::holdsRecords() const {
    // Counted as slots change: the window asks on every status refresh.
    const std::size_t inSlotZero = slotRecords[FIRST_SLOT].slot == Record::Slot::Filled;
    return filled > inSlotZero;
}

void RecordStore::replaceWith(const RecordSet& set) {
    markAllEmpty();
    for (const auto& [number, record] : set) store(number, record);
}

}  // namespace travenor
