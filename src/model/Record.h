#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/Phase.h"
#include "model/Values.h"

namespace travenor {

// One stored record as values: what the instrument measured, and the set
// ratio it measured against.
struct Record {
    // A slot never written holds empty texts; an emptied one holds the
    // empty-slot mark; a filled one a record.
    enum class Slot : std::uint8_t { Blank, Emptied, Filled };

    Slot slot = Slot::Blank;
    Current primary;
    std::array<Current, 3> secondary{};  // phases R, S, T
    RatioError error;
    MeasuredRatio ratio;
    // The channel code as the instrument sent it: the table shows a code
    // other than a phase's as it came.
    std::int16_t channel = 0;
    // The set primary current in amperes; unknown for a record read from a
    // table, which does not show it.
    std::optional<std::int16_t> setPrimary;

    // The phase measured, none for another channel code.
    std::optional<Phase> phase() const { return phaseOf(channel); }
    // The rated secondary current of the set ratio, in tenths of an ampere.
    std::uint8_t rated() const { return ratio.rated; }

    bool operator==(const Record&) const = default;
};

// Records with their numbers, in the order they were read or listed.
using NumberedRecord = std::pair<int, Record>;
using RecordSet = std::vector<NumberedRecord>;

}  // namespace travenor
