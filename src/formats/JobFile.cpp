/*
 * Reads a job file's JSON into a Job and writes a Job back as such JSON. readJob parses with Qt
 * first, then scans the raw text with repeatedKey, because Qt's object keeps only one value of a
 * key given twice. Each object is then read through a Fields: every reader takes its key out of
 * the object, so any key left over is reported as unknown, and only the first fault is kept and
 * returned. Taken readings go through the record export's own row writer and reader, so writeJob's
 * output reads back the same way.
 */
#include "formats/JobFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <set>
#include <vector>

#include "formats/ExportReader.h"
#include "formats/RecordExport.h"
#include "formats/Rows.h"

namespace travenor {

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

// Reads the keys of one object into their fields; the first fault is kept.
class Fields {
  public:
    Fields(const QJsonObject& object, std::string where)
        : object_(object), where_(std::move(where)) {}

    // A missing or null key leaves `into` as it was. With `numberToo`, a JSON number is taken as
    // its QString::number text, so 15 gives "15" and 2.5 gives "2.5".
    void textField(const char* key, std::string& into, bool numberToo = false) {
        const QJsonValue value = take(key);
        if (value.isUndefined() || value.isNull()) return;
        if (value.isString())
            into = text(value.toString());
        else if (numberToo && value.isDouble())
            into = text(QString::number(value.toDouble()));
        else
            fail(key, numberToo ? "a text or a number" : "a text");
    }
    void optionalText(const char* key, std::optional<std::string>& into) {
        std::string value;
        // Presence is checked before textField takes the key out of the object. `into` is set only
        // when the key held a non-null value and no fault has been recorded, so an absent key
        // stays nullopt rather than an empty text.
        const bool there = object_.contains(QLatin1String(key)) && !object_.value(key).isNull();
        textField(key, value);
        if (there && error.empty()) into = value;
    }
    // A number of at most `decimals` decimals, from `least` to `most`, as a
    // whole number of its last decimal.
    void number(const char* key, std::optional<int>& into, NumberRule rule) {
        const QJsonValue value = take(key);
        if (value.isUndefined() || value.isNull()) return;
        // Anything but a JSON number, and any number numberByRule refuses, gets the same message
        // built from the rule's bounds.
        const auto read = value.isDouble() ? numberByRule(value.toDouble(), rule) : std::nullopt;
        if (!read) {
            fail(key, "a number from " + std::to_string(rule.least) + " to " +
                          std::to_string(rule.most) +
                          (rule.decimals > 0 ? " with at most one decimal" : ", whole"));
            return;
        }
        into = read;
    }
    QJsonValue take(const char* key) {
        // Removing the key is what lets noOtherKeys find unread keys, so every known key must pass
        // through take, even those read elsewhere such as "cts" and "taken".
        const QJsonValue value = object_.value(QLatin1String(key));
        object_.remove(QLatin1String(key));
        return value;
    }
    // Whatever is left is a key the job does not know.
    void noOtherKeys() {
        // Only one leftover key is named, the first in QJsonObject's key order, and only when no
        // earlier fault was recorded.
        if (error.empty() && !object_.isEmpty())
            error = where_ + ": unknown key \"" + text(object_.keys().front()) + "\"";
    }
    void fail(const char* key, const std::string& wanted) {
        // A later fault never overwrites the first, so the message names the earliest failing key
        // in call order.
        if (error.empty()) error = where_ + ": \"" + key + "\" must be " + wanted;
    }

    std::string error;

  private:
    QJsonObject object_;
    std::string where_;
};

}  // namespace

namespace {

// Qt keeps the last of a key given twice in an object; the job file says
// such a key is wrong instead, naming where it is: "the job" or "CT entry 2".
// `json` is a whole valid JSON text.
std::optional<std::string> repeatedKey(std::string_view json) {
    // One open object or array. `lastKey` on the outermost level tells whether an array directly
    // below it is the "cts" list.
    struct Level {
        bool object;
        std::set<std::string> keys;
        std::string lastKey;  // the key whose value is being read
        int index = 0;        // of the array's element being read
        std::string where;
    };
    std::vector<Level> levels;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            std::string where = "the job";
            if (!levels.empty()) {
                const Level& up = levels.back();
                where = !up.object && levels.size() == 2 && levels.front().lastKey == "cts"
                            ? "CT entry " + std::to_string(up.index + 1)
                            : up.where;
            }
            levels.push_back({c == '{', {}, {}, 0, where});
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ',' && !levels.empty() && !levels.back().object) {
            // Commas count only on an array's own level. Commas inside strings are skipped by the
            // string scan, and those of nested values go to their own levels.
            ++levels.back().index;
        } else if (c == '"') {
            const std::size_t start = i;
            // The backslash step skips the escaped character, so an escaped quote does not end the
            // string, and braces or commas inside strings never reach the outer loop.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\') ++i;
            const std::size_t after = json.find_first_not_of(" \t\r\n", i + 1);
            // Only a string followed by a colon inside an object is a key; string values are
            // passed over.
            if (levels.empty() || !levels.back().object || after == std::string_view::npos ||
                json[after] != ':')
                continue;
            // The raw literal is decoded by Qt's own parser, so a key spelled with escapes
            // compares equal to the same key written plainly.
            const QByteArray literal(json.data() + start, static_cast<qsizetype>(i + 1 - start));
            const std::string key =
                text(QJsonDocument::fromJson("[" + literal + "]").array().at(0).toString());
            Level& level = levels.back();
            if (!level.keys.insert(key).second)
                return level.where + ": \"" + key + "\" is given twice";
            level.lastKey = key;
        }
    }
    return std::nullopt;
}

// A taken reading is a row of the record export with the time it was taken.
constexpr const char* TAKEN_TIME = "time";

QJsonObject takenObject(const TakenReading& taken) {
    // Built by the same jsonObject call as the JSON export, so channel and status are strings, an
    // empty status stays "" and other empty cells become null. It is parsed back only to add the
    // time.
    const std::string row =
        jsonObject({std::begin(EXPORT_COLUMNS), std::end(EXPORT_COLUMNS)},
                   exportCells(taken.number, taken.record), {{"channel", "status"}, {"status"}});
    QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(row)).object();
    object.insert(QLatin1String(TAKEN_TIME), QString::fromStdString(taken.time));
    return object;
}

// The taken readings of an entry, each read as the record export reads its
// rows; the first that is not one is the error.
std::optional<std::vector<TakenReading>> takenReadings(const QJsonValue& value,
                                                       const std::string& where,
                                                       std::string& error) {
    std::vector<TakenReading> taken;
    // A missing or null "taken" means no live readings, not an error.
    if (value.isUndefined() || value.isNull()) return taken;
    const auto fault = [&](std::size_t at, const std::string& what) {
        error = where + ": \"taken\" reading " + std::to_string(at + 1) + " " + what;
        return std::nullopt;
    };
    if (!value.isArray()) {
        error = where + ": \"taken\" must be a list of readings";
        return std::nullopt;
    }
    const QJsonArray list = value.toArray();
    std::set<int> numbers;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // A non-object element becomes an empty object here and is then reported below as having
        // no time.
        QJsonObject object = list.at(i).toObject();
        const QJsonValue time = object.take(QLatin1String(TAKEN_TIME));
        if (!list.at(i).isObject() || !time.isString()) return fault(at, "has no \"time\"");
        // Each reading is written as a one-element JSON array and read by readRecordExport, so it
        // is accepted only on the terms of a JSON export row.
        const ReadTable read =
            readRecordExport(QJsonDocument(QJsonArray{object}).toJson().toStdString());
        // Exactly one record must come out. Otherwise the reader's first reason for leaving the
        // row out is reported, or "is no record" when it gave none.
        if (read.records.size() != 1)
            return fault(at, read.unread.empty() ? "is no record" : read.unread.front().reason);
        const auto& [number, record] = read.records.front();
        // Record numbers must be distinct within one entry's readings.
        if (!numbers.insert(number).second)
            return fault(at, "has the number " + std::to_string(number) + " again");
        taken.push_back({number, time.toString().toStdString(), record});
    }
    return taken;
}

}  // namespace

JobRead readJob(std::string_view json) {
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parse);
    if (parse.error != QJsonParseError::NoError)
        return {std::nullopt, "it is no JSON: " + text(parse.errorString()) + " at byte " +
                                  std::to_string(parse.offset)};
    if (!document.isObject()) return {std::nullopt, "it is no JSON object"};
    // Runs only after parsing succeeded, since repeatedKey expects whole valid JSON.
    if (auto repeated = repeatedKey(json)) return {std::nullopt, std::move(*repeated)};
    Job job;
    Fields top(document.object(), "the job");
    // Heading fields are reached through member pointers; numberAllowed picks those that also take
    // a JSON number.
    for (const HeadingField& f : HEADING_FIELDS)
        top.textField(f.key, job.heading.*f.field, numberAllowed(f.field));
    // The day's defaults, for entries that do not say.
    top.optionalText("class", job.day.accuracyClass);
    top.number("rated_secondary_A", job.day.ratedSecondaryTenths, RATED_SECONDARY_RULE);
    top.number("rating_factor", job.day.ratingFactor, RATING_FACTOR_RULE);
    // Taken out so noOtherKeys does not report it. It is checked only after the other top-level
    // keys have passed.
    const QJsonValue cts = top.take("cts");
    top.noOtherKeys();
    if (!top.error.empty()) return {std::nullopt, top.error};
    if (std::string wrong; !decisionRuleOf(job.heading, wrong))
        return {std::nullopt, "the job: " + wrong};
    if (!cts.isArray() || cts.toArray().isEmpty())
        return {std::nullopt, "the job: \"cts\" must be a list of one CT entry or more"};
    int index = 0;
    for (const QJsonValue& value : cts.toArray()) {
        ++index;
        std::string where = "CT entry " + std::to_string(index);
        if (!value.isObject()) return {std::nullopt, where + " is no JSON object"};
        const QJsonObject object = value.toObject();
        // Once the id is a string, every message for this entry names it as well, e.g. CT entry 2
        // ("A1").
        if (object.value(QLatin1String("id")).isString())
            where += " (\"" + text(object.value(QLatin1String("id")).toString()) + "\")";
        Fields fields(object, where);
        CtEntry ct;
        fields.textField("id", ct.id);
        // An absent, null or empty id is refused, but only if textField has not already reported a
        // wrong type.
        if (fields.error.empty() && ct.id.empty())
            return {std::nullopt, where + ": \"id\" is missing; every CT needs one"};
        std::string records;
        fields.textField("records", records);
        fields.optionalText("class", ct.accuracyClass);
        fields.number("rated_primary_A", ct.ratedPrimary, RATED_PRIMARY_RULE);
        fields.number("rated_secondary_A", ct.ratedSecondaryTenths, RATED_SECONDARY_RULE);
        fields.number("rating_factor", ct.ratingFactor, RATING_FACTOR_RULE);
        fields.textField("burden_VA", ct.burden, true);
        fields.textField("manufacturer", ct.manufacturer);
        fields.textField("type", ct.type);
        fields.textField("core", ct.core);
        fields.textField("serial_R", ct.serials[0]);
        fields.textField("serial_S", ct.serials[1]);
        fields.textField("serial_T", ct.serials[2]);
        std::string phases, taps;
        fields.textField("phases", phases);
        fields.textField("taps", taps);
        // Taken out before noOtherKeys and read only after all plain fields have passed.
        const QJsonValue taken = fields.take("taken");
        fields.noOtherKeys();
        if (!fields.error.empty()) return {std::nullopt, fields.error};
        std::string wrong;
        if (auto readings = takenReadings(taken, where, wrong))
            ct.taken = std::move(*readings);
        else
            return {std::nullopt, wrong};
        if (const auto listed = parsePhases(phases, wrong))
            ct.phases = *listed;
        else
            return {std::nullopt, where + ": \"phases\": " + wrong};
        if (const auto others = parseTaps(taps, wrong))
            ct.taps = *others;
        else
            return {std::nullopt, where + ": \"taps\": " + wrong};
        // A CT tested only live has readings taken and no records.
        if (records.empty() && ct.taken.empty())
            return {std::nullopt, where + ": \"records\" is missing"};
        std::string error;
        // An entry with readings but no records gets an empty range set, without parseRanges
        // seeing an empty text.
        const auto ranges = records.empty() ? RecordRanges{} : parseRanges(records, error);
        if (!ranges) return {std::nullopt, where + ": \"records\": " + error};
        ct.records = *ranges;
        job.cts.push_back(std::move(ct));
    }
    return {std::move(job), {}};
}

std::string writeJob(const Job& job) {
    QJsonObject top;
    // Empty texts are left out, and readJob reads a missing key back as the same empty value.
    const auto put = [](QJsonObject& object, const char* key, const std::string& value) {
        if (!value.empty()) object.insert(QLatin1String(key), QString::fromStdString(value));
    };
    for (const HeadingField& f : HEADING_FIELDS) put(top, f.key, job.heading.*f.field);
    if (job.day.accuracyClass) put(top, "class", *job.day.accuracyClass);
    // Stored in tenths and written in amperes, so 50 is written as 5.
    if (job.day.ratedSecondaryTenths)
        top.insert(QLatin1String("rated_secondary_A"), *job.day.ratedSecondaryTenths / 10.0);
    if (job.day.ratingFactor) top.insert(QLatin1String("rating_factor"), *job.day.ratingFactor);
    QJsonArray cts;
    for (const CtEntry& ct : job.cts) {
        QJsonObject entry;
        put(entry, "id", ct.id);
        put(entry, "records", rangesText(ct.records));
        if (ct.accuracyClass) put(entry, "class", *ct.accuracyClass);
        if (ct.ratedPrimary) entry.insert(QLatin1String("rated_primary_A"), *ct.ratedPrimary);
        if (ct.ratedSecondaryTenths)
            entry.insert(QLatin1String("rated_secondary_A"), *ct.ratedSecondaryTenths / 10.0);
        if (ct.ratingFactor) entry.insert(QLatin1String("rating_factor"), *ct.ratingFactor);
        put(entry, "burden_VA", ct.burden);
        put(entry, "manufacturer", ct.manufacturer);
        put(entry, "type", ct.type);
        put(entry, "core", ct.core);
        put(entry, "serial_R", ct.serials[0]);
        put(entry, "serial_S", ct.serials[1]);
        put(entry, "serial_T", ct.serials[2]);
        put(entry, "phases", ct.phases);
        put(entry, "taps", tapsText(ct.taps));
        // The key appears only when there are readings; readJob reads its absence as none.
        if (!ct.taken.empty()) {
            QJsonArray taken;
            for (const TakenReading& reading : ct.taken) taken.append(takenObject(reading));
            entry.insert(QLatin1String("taken"), taken);
        }
        cts.append(entry);
    }
    top.insert(QLatin1String("cts"), cts);
    return QJsonDocument(top).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace travenor
