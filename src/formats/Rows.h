#pragma once

#include <set>
#include <string>
#include <vector>

namespace travenor {

// Rows of cells under named columns, as CSV (RFC 4180, CR LF line ends) or
// as JSON objects. Every CSV and JSON the program writes is made here.

// One CSV field, quoted as RFC 4180 asks when it holds a comma, a quote or a
// line end.
std::string csvField(const std::string& text);
// One CSV line: the fields, commas between, CR LF after.
std::string csvLine(const std::vector<std::string>& cells);

// A JSON string literal.
std::string jsonString(const std::string& text);

// How columns go into JSON: those named in `text` as strings, the others as
// numbers (or true and false as they stand). An empty cell is null, except
// in the columns of `emptyAsText`, where "" says that nothing is wrong.
struct JsonColumns {
    std::set<std::string> text;
    std::set<std::string> emptyAsText;
};
// One row as a JSON object on one line.
std::string jsonObject(const std::vector<std::string>& columns,
                       const std::vector<std::string>& cells, const JsonColumns& kinds);

// The rows under their columns as CSV (a header line, then a line a row) or
// as a JSON array of objects, one a line.
std::string writeRows(const std::vector<std::string>& columns,
                      const std::vector<std::vector<std::string>>& rows, bool csv,
                      const JsonColumns& kinds);

}  // namespace travenor
