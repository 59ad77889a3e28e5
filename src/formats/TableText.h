#pragma once

#include <string>

namespace travenor {

class RecordStore;

// The record table as Save writes it and the printer gets it: a title line,
// a header line and one fixed-width line per stored record, every line
// ended by CR LF.
namespace table {
inline const std::string TITLE_LINE = std::string(44, ' ') + "Travenor";
inline const std::string HEADER_LINE =
    "    NO.       Ih       Ir          Is         It      F.Er     Ratio      CH                ";
inline constexpr const char* LINE_END = "\r\n";
// The records a table holds by default: every one a download can fill.
inline constexpr int FIRST_RECORD = 1;
inline constexpr int LAST_RECORD = 4000;
}  // namespace table

// The table text for the stored records first to last.
std::string tableText(const RecordStore& store, int first = table::FIRST_RECORD,
                      int last = table::LAST_RECORD);

}  // namespace travenor
