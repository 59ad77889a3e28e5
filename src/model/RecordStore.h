#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Record.h"

namespace travenor {

// The records read from the instrument, by record number: records 0 to 4000.
// Every operation checks the slot number; a number outside the records is
// refused (false / nullptr) and nothing changes.
class RecordStore {
  public:
    static constexpr int FIRST_SLOT = 0;
    static constexpr int LAST_SLOT = 4000;

    RecordStore();

    static bool hasSlot(int n) { return n >= FIRST_SLOT && n <= LAST_SLOT; }

    bool store(int n, Record record);
    bool markEmpty(int n);
    // Marks every slot, 0 to 4000, empty.
    void markAllEmpty();
    const Record* read(int n) const;
    bool isEmpty(int n) const;

    // The filled slots 1 to 4000, by number: what a download or an opened
    // table gave.
    RecordSet records() const;
    bool holdsRecords() const;
    // Every slot emptied, then these records stored.
    void replaceWith(const RecordSet& set);

  private:
    std::vector<Record> slotRecords;
    std::size_t filled = 0;  // slots that hold a record, slot 0 included
};

}  // namespace travenor
