#include "records/Job.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <map>

#include "records/ClassReport.h"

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
        const bool there = object_.contains(QLatin1String(key)) && !object_.value(key).isNull();
        textField(key, value);
        if (there && error.empty()) into = value;
    }
    // A number of at most `decimals` decimals, from `least` to `most`, as a
    // whole number of its last decimal.
    void number(const char* key, std::optional<int>& into, NumberRule rule) {
        const QJsonValue value = take(key);
        if (value.isUndefined() || value.isNull()) return;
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
        const QJsonValue value = object_.value(QLatin1String(key));
        object_.remove(QLatin1String(key));
        return value;
    }
    // Whatever is left is a key the job does not know.
    void noOtherKeys() {
        if (error.empty() && !object_.isEmpty())
            error = where_ + ": unknown key \"" + text(object_.keys().front()) + "\"";
    }
    void fail(const char* key, const std::string& wanted) {
        if (error.empty()) error = where_ + ": \"" + key + "\" must be " + wanted;
    }

    std::string error;

  private:
    QJsonObject object_;
    std::string where_;
};

}  // namespace

std::optional<int> numberByRule(double value, NumberRule rule) {
    const double scale = std::pow(10, rule.decimals);
    const double scaled = value * scale;
    if (std::abs(scaled - std::round(scaled)) > 1e-6 || scaled < rule.least * scale ||
        scaled > rule.most * scale)
        return std::nullopt;
    return static_cast<int>(std::lround(scaled));
}

std::optional<RecordRanges> parseRanges(std::string_view text, std::string& error) {
    RecordRanges ranges;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    const auto number = [&]() -> std::optional<int> {
        skipBlanks();
        const std::size_t from = at;
        long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 5)
            value = value * 10 + (text[at++] - '0');
        if (at == from || value < 1 || value > 4000) return std::nullopt;
        return static_cast<int>(value);
    };
    do {
        if (!ranges.empty()) ++at;  // the comma
        const auto first = number();
        skipBlanks();
        std::optional<int> last = first;
        if (first && at < text.size() && text[at] == '-') {
            ++at;
            last = number();
            skipBlanks();
        }
        if (!first || !last || *last < *first) {
            error = "\"" + std::string(text) +
                    "\" is no list of record numbers from 1 to 4000 and ranges (1-12, 15)";
            return std::nullopt;
        }
        ranges.emplace_back(*first, *last);
    } while (at < text.size() && text[at] == ',');
    if (at != text.size()) {
        error = "\"" + std::string(text) +
                "\" is no list of record numbers from 1 to 4000 and ranges (1-12, 15)";
        return std::nullopt;
    }
    return ranges;
}

std::string rangesText(const RecordRanges& ranges) {
    std::string out;
    for (const auto& [first, last] : ranges)
        out += (out.empty() ? "" : ", ") + std::to_string(first) +
               (last != first ? "-" + std::to_string(last) : "");
    return out;
}

RecordRanges rangesOf(const std::vector<int>& numbers) {
    RecordRanges ranges;
    for (const int n : numbers) {
        if (!ranges.empty() && ranges.back().second == n - 1)
            ranges.back().second = n;
        else
            ranges.emplace_back(n, n);
    }
    return ranges;
}

bool inRanges(const RecordRanges& ranges, int number) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [number](const auto& r) { return number >= r.first && number <= r.second; });
}

JobRead readJob(std::string_view json) {
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parse);
    if (parse.error != QJsonParseError::NoError)
        return {std::nullopt, "it is no JSON: " + text(parse.errorString()) + " at byte " +
                                  std::to_string(parse.offset)};
    if (!document.isObject()) return {std::nullopt, "it is no JSON object"};
    Job job;
    Fields top(document.object(), "the job");
    for (const HeadingField& f : HEADING_FIELDS)
        top.textField(f.key, job.heading.*f.field, f.field == &JobHeading::ambient);
    const QJsonValue cts = top.take("cts");
    top.noOtherKeys();
    if (!top.error.empty()) return {std::nullopt, top.error};
    if (!cts.isArray() || cts.toArray().isEmpty())
        return {std::nullopt, "the job: \"cts\" must be a list of one CT entry or more"};
    int index = 0;
    for (const QJsonValue& value : cts.toArray()) {
        ++index;
        std::string where = "CT entry " + std::to_string(index);
        if (!value.isObject()) return {std::nullopt, where + " is no JSON object"};
        const QJsonObject object = value.toObject();
        if (object.value(QLatin1String("id")).isString())
            where += " (\"" + text(object.value(QLatin1String("id")).toString()) + "\")";
        Fields fields(object, where);
        CtEntry ct;
        fields.textField("id", ct.id);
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
        fields.noOtherKeys();
        if (!fields.error.empty()) return {std::nullopt, fields.error};
        if (records.empty()) return {std::nullopt, where + ": \"records\" is missing"};
        std::string error;
        const auto ranges = parseRanges(records, error);
        if (!ranges) return {std::nullopt, where + ": \"records\": " + error};
        ct.records = *ranges;
        job.cts.push_back(std::move(ct));
    }
    return {std::move(job), {}};
}

std::string writeJob(const Job& job) {
    QJsonObject top;
    const auto put = [](QJsonObject& object, const char* key, const std::string& value) {
        if (!value.empty()) object.insert(QLatin1String(key), QString::fromStdString(value));
    };
    for (const HeadingField& f : HEADING_FIELDS) put(top, f.key, job.heading.*f.field);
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
        cts.append(entry);
    }
    top.insert(QLatin1String("cts"), cts);
    return QJsonDocument(top).toJson(QJsonDocument::Indented).toStdString();
}

std::string checkAgainstRecords(const Job& job,
                                const std::vector<std::pair<int, Record>>& records) {
    std::map<int, const CtEntry*> owner;
    for (const auto& [number, record] : records) owner.emplace(number, nullptr);
    for (const CtEntry& ct : job.cts)
        for (const auto& [first, last] : ct.records)
            for (int n = first; n <= last; ++n) {
                const auto found = owner.find(n);
                if (found == owner.end())
                    return "CT \"" + ct.id + "\": record " + std::to_string(n) + " of \"" +
                           rangesText(ct.records) + "\" was not read";
                if (found->second != nullptr)
                    return "CT \"" + ct.id + "\": record " + std::to_string(n) +
                           " belongs to CT \"" + found->second->id + "\" already";
                found->second = &ct;
            }
    return {};
}

std::vector<CtEntry> divideBySetRatio(const std::vector<std::pair<int, Record>>& records) {
    std::vector<CtEntry> cts;
    // A saved table shows no set ratio: its records are one CT.
    const auto ratio = [](const Record& r) {
        return r.setPrimary ? std::pair<int, int>(*r.setPrimary, r.rated()) : std::pair(0, 0);
    };
    for (std::size_t i = 0; i < records.size();) {
        std::size_t end = i + 1;
        while (end < records.size() && ratio(records[end].second) == ratio(records[i].second))
            ++end;
        CtEntry ct;
        std::vector<int> numbers;
        for (std::size_t k = i; k < end; ++k) numbers.push_back(records[k].first);
        ct.records = rangesOf(numbers);
        const Record& first = records[i].second;
        ct.id = "Records " + rangesText(ct.records);
        if (first.setPrimary && *first.setPrimary > 0) {
            ct.id += ", " + std::to_string(*first.setPrimary) + "/" +
                     hundredthsText(first.rated() * 10) + " A";
        }
        cts.push_back(std::move(ct));
        i = end;
    }
    return cts;
}

}  // namespace travenor
