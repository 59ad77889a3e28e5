#include "formats/ExportReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "formats/RecordExport.h"
#include "formats/TableText.h"
#include "model/RecordStore.h"
#include "text/CurrentText.h"

namespace travenor {

namespace {

// One row of cells by column name, and the line it starts on.
struct Row {
    std::size_t line = 0;
    std::size_t column = 0;  // where a JSON element starts on its line
    std::map<std::string, std::string> cells;
};

// Each row goes to the reader as soon as it is split, so that memory grows
// with the records kept, not with the rows of the input.
using RowSink = std::function<void(const Row&)>;

struct Rows {
    bool recognised = false;
    std::vector<UnreadLine> unread;  // rows that could not even be split
    std::string refusal;             // why none is read
};

// The first name of `names` that comes twice, or nothing.
template <typename Names>
std::optional<std::string> twice(const Names& names) {
    std::set<std::string> seen;
    for (const auto& name : names)
        if (!seen.insert(name).second) return name;
    return std::nullopt;
}

// RFC 4180: fields split at commas, quoted fields with doubled quotes,
// CR LF, LF or CR line ends.
std::vector<std::string> csvFields(std::string_view line, bool& ok) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    ok = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else {
            fields.back() += c;
        }
    }
    ok = !quoted;
    return fields;
}

// Where the row that starts at `begin` ends, and in `next` where the one after
// it starts: at a line end outside quotes, so that a quoted field keeps the
// line ends in it. A quote that never closes ends at its own line, and loses
// only that. `lines` is how many lines the row took.
std::size_t csvRowEnd(std::string_view text, std::size_t begin, std::size_t& next,
                      std::size_t& lines) {
    lines = 1;
    bool quoted = false;
    bool fieldStart = true;  // a quote opens a field only as its first character
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        const bool opens = fieldStart && c == '"';
        fieldStart = !quoted && c == ',';
        if (quoted && c == '"' && text.substr(i + 1).starts_with('"')) {
            ++i;  // a doubled quote stands for one
        } else if (opens || (quoted && c == '"')) {
            quoted = !quoted;
        } else if (c == '\r' || c == '\n') {
            if (!quoted) {
                next = i + (text.substr(i).starts_with("\r\n") ? 2 : 1);
                return i;
            }
            if (c == '\r' && text.substr(i).starts_with("\r\n")) ++i;
            ++lines;
        }
    }
    if (!quoted) {
        next = text.size();
        return text.size();
    }
    lines = 1;
    return lineEnd(text, begin, next);
}

Rows csvRows(std::string_view text, const RowSink& take) {
    Rows out;
    std::vector<std::string> header;
    std::size_t lineNumber = 1;
    for (std::size_t begin = 0, next = 0, lines = 0; begin < text.size();
         begin = next, lineNumber += lines) {
        const std::string_view line =
            text.substr(begin, csvRowEnd(text, begin, next, lines) - begin);
        if (line.empty()) continue;
        bool ok = false;
        std::vector<std::string> fields = csvFields(line, ok);
        if (header.empty()) {
            // The export's columns in any order, and others beside them.
            if (!ok || std::find(fields.begin(), fields.end(), EXPORT_COLUMNS[0]) == fields.end())
                return out;
            if (const auto again = twice(fields)) {
                out.refusal = "its header names the column " + *again + " twice";
                return out;
            }
            for (const char* column : EXPORT_COLUMNS)
                if (std::find(fields.begin(), fields.end(), column) == fields.end()) {
                    out.refusal = std::string("its header has no column ") + column;
                    return out;
                }
            header = std::move(fields);
            out.recognised = true;
            continue;
        }
        if (!ok) {
            out.unread.push_back({lineNumber, "a quoted field has no closing quote"});
            continue;
        }
        if (fields.size() != header.size()) {
            out.unread.push_back({lineNumber, "it holds " + std::to_string(fields.size()) +
                                                  " fields, not " + std::to_string(header.size())});
            continue;
        }
        Row row{lineNumber, 0, {}};
        for (std::size_t i = 0; i < header.size(); ++i) row.cells[header[i]] = fields[i];
        take(row);
    }
    return out;
}

// The JSON this program writes: an array of flat objects whose values are
// strings, numbers, true, false or null. Each element is read by Qt's JSON
// classes on its own, so that a bad element, or a file cut short, loses only
// itself. What Qt cannot give is taken from the element's text: where each
// element ends and on which line it starts, the keys in the order written
// (a key written twice is named), and a number as it was spelt, since its
// decimals are part of the reading ("5.000" is not "5").
class JsonRows {
  public:
    JsonRows(std::string_view text, RowSink take) : text_(text), take_(std::move(take)) {}

    Rows read() {
        Rows out;
        skipBlanks();
        if (!take('[')) return out;
        skipBlanks();
        if (take(']')) {
            out.recognised = true;
            return out;
        }
        bool whole = false;
        while (at_ < text_.size()) {
            skipBlanks();
            const std::size_t line = line_;
            const std::size_t start = at_;
            const std::size_t column = at_ - lineStart_ + 1;
            skipElement();
            Row row{line, column, {}};
            std::string repeated;
            whole = rowOf(text_.substr(start, at_ - start), row, repeated);
            if (whole) {
                // An array of objects that know a record number is an export of ours.
                if (row.cells.count(EXPORT_COLUMNS[0]) != 0) out.recognised = true;
                take_(row);
            } else {
                out.unread.push_back({line,
                                      repeated.empty() ? "it is no object of the export"
                                                       : "it names " + repeated + " twice",
                                      column});
            }
            skipBlanks();
            if (take(']')) return out;
            if (!take(',')) break;
        }
        // No closing bracket after a whole object: the file was cut short
        // there, and what followed it is lost.
        if (whole)
            out.unread.push_back(
                {line_, "the file is cut short here (no closing ]), whatever followed"});
        return out;
    }

  private:
    // One element as a row: a JSON object of scalars, each key once.
    static bool rowOf(std::string_view element, Row& row, std::string& repeated) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray(element.data(), static_cast<qsizetype>(element.size())), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
        const QJsonObject object = document.object();
        for (const auto& [key, spelt] : members(element)) {
            const QJsonValue value = object.value(QString::fromStdString(key));
            std::string cell;
            if (value.isString())
                cell = value.toString().toStdString();
            else if (value.isBool())
                cell = value.toBool() ? "true" : "false";
            else if (value.isDouble())
                cell = spelt;
            else if (!value.isNull())
                return false;
            if (!row.cells.emplace(key, std::move(cell)).second) {
                repeated = key;
                return false;
            }
        }
        return true;
    }

    // The keys of a valid flat object in the order written, each with its
    // value's text as it stands.
    static std::vector<std::pair<std::string, std::string>> members(std::string_view object) {
        std::vector<std::pair<std::string, std::string>> found;
        std::size_t from = object.find('{') + 1;
        std::size_t colon = 0;
        int depth = 0;
        for (std::size_t i = from; i < object.size(); ++i) {
            const char c = object[i];
            if (c == '"') {
                for (++i; i < object.size() && object[i] != '"'; ++i)
                    if (object[i] == '\\') ++i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && depth > 0) {
                --depth;
            } else if (c == ':' && depth == 0 && colon < from) {
                colon = i;
            } else if ((c == ',' || c == '}') && depth == 0 && colon > from) {
                found.emplace_back(keyOf(trimmed(object.substr(from, colon - from))),
                                   std::string(trimmed(object.substr(colon + 1, i - colon - 1))));
                from = i + 1;
            }
        }
        return found;
    }

    static std::string keyOf(std::string_view literal) {
        if (literal.find('\\') == std::string_view::npos)
            return std::string(literal.substr(1, literal.size() - 2));
        const QByteArray wrapped = "[" + QByteArray(literal.data(), literal.size()) + "]";
        return QJsonDocument::fromJson(wrapped).array().at(0).toString().toStdString();
    }

    static std::string_view trimmed(std::string_view text) {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    // Past an element, whatever it holds, to the comma or bracket after it.
    void skipElement() {
        int depth = 0;
        for (bool quoted = false; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (quoted) {
                if (c == '\\')
                    ++at_;
                else if (c == '"')
                    quoted = false;
            } else if (c == '"') {
                quoted = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == ',' && depth == 0) || ((c == '}' || c == ']') && depth-- == 0)) {
                return;
            } else {
                countLine(c);
            }
        }
    }

    bool take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    void skipBlanks() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            countLine(text_[at_]);
            ++at_;
        }
    }

    // Lines end in CR LF, LF or CR.
    void countLine(char c) {
        if (c == '\n' || (c == '\r' && !text_.substr(at_ + 1).starts_with('\n'))) {
            ++line_;
            lineStart_ = at_ + 1;
        }
    }

    std::string_view text_;
    RowSink take_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;  // where line_ starts in the text
};

// A number as the program wrote it, or as a script that read it rewrote it:
// an optional sign, digits with an optional point, an optional exponent
// ("786.0", "5", "-0", "1e-05"); its value as digits and decimals.
struct Decimal {
    bool negative = false;
    std::int64_t digits = 0;
    int decimals = 0;

    // Down to `most` decimals where only zeros go: 5.000 is 5.
    Decimal trimmedTo(int most) const {
        Decimal d = *this;
        for (; d.decimals > most && d.digits % 10 == 0; --d.decimals) d.digits /= 10;
        return d;
    }
    // 5, 5.0 and 5.000 are the same value, and so are 0 and -0.
    bool operator==(const Decimal& other) const {
        const Decimal a = trimmedTo(0);
        const Decimal b = other.trimmedTo(0);
        return (a.negative == b.negative || a.digits == 0) && a.digits == b.digits &&
               a.decimals == b.decimals;
    }
};

std::optional<Decimal> decimalOf(std::string_view text) {
    constexpr std::int64_t MOST = 99'999'999'999'999'999;  // 17 digits
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
    bool point = false;
    std::size_t digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (d.digits > MOST / 10) return std::nullopt;
            d.digits = d.digits * 10 + (c - '0');
            d.decimals += point ? 1 : 0;
            ++digits;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool down = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        int exponent = 0;
        const std::size_t from = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - from < 3; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (i == from) return std::nullopt;
        d.decimals += down ? exponent : -exponent;
    }
    if (i != text.size()) return std::nullopt;
    for (; d.decimals < 0; ++d.decimals) {
        if (d.digits > MOST / 10) return std::nullopt;
        d.digits *= 10;
    }
    return d;
}

// A whole number of at most `most`, or of tenths when `tenths`.
std::optional<std::int64_t> wholeOf(std::string_view text, std::int64_t most, bool tenths = false) {
    const int decimals = tenths ? 1 : 0;
    const auto read = decimalOf(text);
    if (!read) return std::nullopt;
    const Decimal d = read->trimmedTo(decimals);
    if (d.negative || d.decimals > decimals || d.digits > most) return std::nullopt;
    const std::int64_t value = tenths && d.decimals == 0 ? d.digits * 10 : d.digits;
    return value <= most ? std::optional(value) : std::nullopt;
}

// A reading in amperes; the marker its status names where the cell is empty.
Current currentOf(const std::string& cell, const std::string& status, const std::string& reading) {
    if (cell.empty())
        return status.find(reading + " overload") != std::string::npos
                   ? Current{Current::OVERLOAD, 0x30}
                   : Current{Current::MEASURING_ERROR, 0x30};
    const auto read = decimalOf(cell);
    if (!read) return {};
    // With the decimals written where the count holds them, as few as its
    // value needs else.
    // A count the instrument sends for a marker is no value: 1000.0 (as a
    // spreadsheet writes 1000) is read as 1000, not as 10000 tenths.
    Decimal d = *read;
    const auto fits = [](const Decimal& v) {
        return v.decimals <= 6 && v.digits < 65536 && v.digits != Current::OVERLOAD &&
               v.digits != Current::MEASURING_ERROR;
    };
    while (!fits(d) && d.decimals > 0 && d.digits % 10 == 0) d = d.trimmedTo(d.decimals - 1);
    if (d.negative || d.decimals > 6 || d.digits >= 65536) return {};
    // Up to three decimals in amperes, more in milliamperes.
    const auto code =
        static_cast<std::uint8_t>(d.decimals <= 3 ? 0x30 + d.decimals : 0x40 + d.decimals - 3);
    return {static_cast<std::uint16_t>(d.digits), code};
}

// Whether a cell holds what the program would write there: the same text,
// or for a number the same value.
bool sameCell(const char* column, const std::string& written, const std::string& read) {
    if (written == read) return true;
    if (std::string_view(column) == "channel" || std::string_view(column) == "status") return false;
    const auto a = decimalOf(written);
    return a && a == decimalOf(read);
}

std::optional<NumberedRecord> recordOf(const Row& row, std::string& reason) {
    for (const char* column : EXPORT_COLUMNS)
        if (row.cells.count(column) == 0) {
            reason = std::string("it has no ") + column;
            return std::nullopt;
        }
    const auto cell = [&row](const char* column) -> const std::string& {
        return row.cells.at(column);
    };
    const auto number = wholeOf(cell("number"), RecordStore::LAST_SLOT);
    if (!number || *number < table::FIRST_RECORD) {
        reason = "\"" + cell("number") + "\" is not a record number from 1 to 4000";
        return std::nullopt;
    }
    const std::string& status = cell("status");
    Record record;
    record.slot = Record::Slot::Filled;
    record.primary = currentOf(cell("primary_A"), status, "primary");
    static constexpr const char* SECONDARIES[][2] = {{"secondary_R_A", "secondary R"},
                                                     {"secondary_S_A", "secondary S"},
                                                     {"secondary_T_A", "secondary T"}};
    for (std::size_t phase = 0; phase < 3; ++phase)
        record.secondary[phase] =
            currentOf(cell(SECONDARIES[phase][0]), status, SECONDARIES[phase][1]);
    const std::string& channel = cell("channel");
    record.channel = static_cast<std::int16_t>(channel == "R"   ? 0
                                               : channel == "S" ? 1
                                               : channel == "T" ? 2
                                                                : 3);
    record.error = RatioError{RatioError::NONE};
    if (const std::string& error = cell("ratio_error_percent"); !error.empty()) {
        const bool negative = error.starts_with('-');
        if (const auto tenths =
                wholeOf(std::string_view(error).substr(negative ? 1 : 0), 127, true))
            record.error.byte = static_cast<std::uint8_t>(*tenths | (negative ? 0 : 0x80));
    }
    if (const auto primary = wholeOf(cell("set_primary_A"), 32767))
        record.setPrimary = static_cast<std::int16_t>(*primary);
    if (const auto rated = wholeOf(cell("rated_secondary_A"), 255, true))
        record.ratio.rated = static_cast<std::uint8_t>(*rated);
    // The measured ratio as the row has it: worked out by the instrument's
    // range codes, which a reading in amperes no longer shows.
    const auto measured = wholeOf(cell("measured_ratio_primary_A"), 99'999'999'999);
    record.ratio.inRange = measured.has_value();
    record.ratio.primary = measured.value_or(0);
    // Whatever was guessed above stands only if it writes the row again.
    const std::vector<std::string> again = exportCells(static_cast<int>(*number), record);
    for (std::size_t i = 0; i < again.size(); ++i)
        if (!sameCell(EXPORT_COLUMNS[i], again[i], cell(EXPORT_COLUMNS[i]))) {
            reason = std::string(EXPORT_COLUMNS[i]) + " \"" + cell(EXPORT_COLUMNS[i]) +
                     "\" is not a value the program writes there";
            return std::nullopt;
        }
    return NumberedRecord{static_cast<int>(*number), record};
}

}  // namespace

ReadTable readRecordExport(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    ReadTable table;
    std::set<int> seen;
    const RowSink take = [&](const Row& row) {
        std::string reason;
        auto numbered = recordOf(row, reason);
        if (numbered && !seen.insert(numbered->first).second)
            reason = "record " + std::to_string(numbered->first) + " came before";
        if (!reason.empty())
            table.unread.push_back({row.line, reason, row.column});
        else
            table.records.push_back(std::move(*numbered));
    };
    Rows rows = first != std::string_view::npos && text[first] == '[' ? JsonRows(text, take).read()
                                                                      : csvRows(text, take);
    if (!rows.recognised) return ReadTable{false, {}, {}, std::move(rows.refusal)};
    table.isTable = true;
    table.unread.insert(table.unread.end(), rows.unread.begin(), rows.unread.end());
    std::stable_sort(table.unread.begin(), table.unread.end(),
                     [](const UnreadLine& a, const UnreadLine& b) { return a.line < b.line; });
    return table;
}

ReadTable readRecordFile(std::string_view text) {
    ReadTable table = readRecordTable(text);
    return table.isTable ? table : readRecordExport(text);
}

}  // namespace travenor
