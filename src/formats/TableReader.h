#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Record.h"

namespace travenor {

// A line of a table that holds no record the program could have written.
struct UnreadLine {
    std::size_t line;  // from 1
    std::string reason;
    std::size_t column = 0;  // from 1 where a line holds several rows (one-line JSON)

    // "3", or "1 (column 345)"; where() is "line " and that.
    std::string position() const {
        return std::to_string(line) +
               (column > 0 ? " (column " + std::to_string(column) + ")" : std::string());
    }
    std::string where() const { return "line " + position(); }
};

// What a record table's text holds.
struct ReadTable {
    // Whether the text has the table's header line; a text without one is no
    // record table, and nothing else of it is read.
    bool isTable = false;
    // The records in the order of their lines, each with its number.
    RecordSet records;
    std::vector<UnreadLine> unread;
    // Why a text that starts as an export of ours is not read at all (a
    // column twice in its header); empty else.
    std::string refusal;
};

// Where the line that starts at `begin` ends, and in `next` where the one
// after it starts: CR LF, LF and CR alone all end a line.
inline std::size_t lineEnd(std::string_view text, std::size_t begin, std::size_t& next) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    next = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
    return end;
}

// Reads the text of a record table as the program writes it (title, header,
// one fixed-width line per record), with CR LF, LF or CR line ends, blank lines
// anywhere and any 8-bit text. A line is taken only when the record read
// from it makes exactly that line again; any other line is reported and
// left out, never guessed at. The set primary current, which the table does
// not show, is unknown in every record read.
ReadTable readRecordTable(std::string_view text);

// "line 7: ..." for the first few unread lines, "; " between them, and how
// many more there are.
std::string unreadSummary(const std::vector<UnreadLine>& unread, std::size_t most = 5);

}  // namespace travenor
