#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace travenor {

// The texts of one stored record, as the table shows them: the six value
// texts and the channel index.
struct RecordTexts {
    std::string Ih;
    std::string Ir;
    std::string Is;
    std::string It;
    std::string FEr;  // the "F.Er" column
    std::string Ratio;
    std::int16_t CH = 0;

    bool operator==(const RecordTexts&) const = default;
};

// The mark of an empty slot, in the Ih column.
inline constexpr const char* EMPTY_SLOT = "30000";

// The texts of the table's columns for a record.
RecordTexts recordTexts(const Record& record);

}  // namespace travenor
