/*
 * Writes rows of string cells as CSV or as a JSON array of one-line objects. writeRows chooses the
 * form, quoting through csvField or jsonString, while jsonObject decides per column between
 * string, bare value and null.
 */
#include "formats/Rows.h"

#include <cstdio>

namespace travenor {

std::string csvField(const std::string& text) {
    // Text is left bare unless it holds a comma, quote, CR or LF; 5,1 becomes "5,1".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i > 0 ? "," : "") + csvField(cells[i]);
    return line + "\r\n";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonObject(const std::vector<std::string>& columns,
                       const std::vector<std::string>& cells, const JsonColumns& kinds) {
    std::string out = "{";
    for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
        out += (i > 0 ? ", " : "") + jsonString(columns[i]) + ": ";
        // Cells of non-text columns are written raw, so they must already be valid JSON literals.
        // Pairing stops at the shorter of cells and columns.
        if (cells[i].empty() && kinds.emptyAsText.count(columns[i]) == 0)
            out += "null";
        else if (kinds.text.count(columns[i]) != 0)
            out += jsonString(cells[i]);
        else
            out += cells[i];
    }
    return out + "}";
}

std::string writeRows(const std::vector<std::string>& columns,
                      const std::vector<std::vector<std::string>>& rows, bool csv,
                      const JsonColumns& kinds) {
    std::string out;
    if (csv) {
        out = csvLine(columns);
        for (const auto& cells : rows) out += csvLine(cells);
        return out;
    }
    out = "[";
    // Each object goes on its own line, indented two spaces; no rows gives "[]" and a newline.
    for (std::size_t row = 0; row < rows.size(); ++row)
        out += (row == 0 ? "\n  " : ",\n  ") + jsonObject(columns, rows[row], kinds);
    return out + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace travenor
