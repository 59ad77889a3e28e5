/*
 * Parses and prints the job file's small text values (other taps, phases, record ranges, the
 * decision rule) and fits a job's CT entries to the records actually read. Each parser returns
 * nothing on bad input and sets `error` with the whole text quoted, ready to show. Record numbers
 * travel as ranges: rangesOf builds them from rising numbers, rangesText and recordNumbersText
 * print them, and inRanges tests them. checkAgainstRecords finds an entry that overlaps another or
 * reaches an unread record, onlyRecordsRead instead trims each entry to what was read, and
 * divideBySetRatio makes the entries when there is no job.
 */
#include "verdicts/Job.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "text/FillText.h"
#include "text/RatioText.h"
#include "verdicts/RecordVerdicts.h"

namespace travenor {

// Scales to the rule's last decimal and accepts only a value within 1e-6 of a whole count, so
// float noise does not refuse it. For RATED_SECONDARY_RULE, 0.5 gives 5 tenths, 0.55 gives 5.5 and
// is refused, and 26 is refused as above 250.
std::optional<int> numberByRule(double value, NumberRule rule) {
    const double scale = std::pow(10, rule.decimals);
    const double scaled = value * scale;
    if (std::abs(scaled - std::round(scaled)) > 1e-6 || scaled < rule.least * scale ||
        scaled > rule.most * scale)
        return std::nullopt;
    return static_cast<int>(std::lround(scaled));
}

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// A whole number of at most `digits` digits, or with one decimal when
// `tenths`: the value in its last unit.
std::optional<int> plainNumber(std::string_view text, bool tenths) {
    int value = 0;
    int decimals = -1;
    for (const char c : text) {
        if (c == '.' && tenths && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9' && decimals < 1 && value < 100000) {
            value = value * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    // Empty text and a bare trailing point such as "5." are refused.
    if (text.empty() || text.back() == '.') return std::nullopt;
    // A number given without a decimal is scaled to tenths: "5" gives 50, "0.5" gives 5.
    return tenths && decimals < 1 ? value * 10 : value;
}

}  // namespace

std::optional<std::vector<std::pair<int, int>>> parseTaps(std::string_view text,
                                                          std::string& error) {
    std::vector<std::pair<int, int>> taps;
    // The emptiness test is on the whole text, so blank text gives an empty list. Otherwise the
    // loop ends once from passes the end, one step after the last tap, and an empty piece from a
    // doubled or trailing comma is refused.
    for (std::size_t from = 0; from <= text.size() && !trimmed(text).empty();) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string_view tap = trimmed(text.substr(from, comma - from));
        const std::size_t slash = tap.find('/');
        const auto primary = plainNumber(tap.substr(0, slash), false);
        const auto secondary = slash == std::string_view::npos
                                   ? std::nullopt
                                   : plainNumber(tap.substr(slash + 1), true);
        // The secondary is in tenths, so its bound is ten times RATED_SECONDARY_RULE.most: "400/5"
        // is (400, 50), and a tap without a slash, or with a secondary of 0 or above 25 A, fails.
        if (!primary || !secondary || *primary < RATED_PRIMARY_RULE.least ||
            *primary > RATED_PRIMARY_RULE.most || *secondary <= 0 ||
            *secondary > RATED_SECONDARY_RULE.most * 10) {
            error = "\"" + std::string(text) + "\" is no list of ratios (400/5, 200/1)";
            return std::nullopt;
        }
        taps.emplace_back(*primary, *secondary);
        from = comma + 1;
    }
    return taps;
}

std::string tapsText(const std::vector<std::pair<int, int>>& taps) {
    std::string text;
    for (const auto& [primary, tenths] : taps)
        text += (text.empty() ? "" : ", ") +
                ratioNumbersText(std::to_string(primary), static_cast<std::uint8_t>(tenths));
    return text;
}

std::optional<std::string> parsePhases(std::string_view text, std::string& error) {
    std::string phases;
    // Each letter found is added once, in PHASES order, so the length matches only when every
    // character is a distinct phase letter: "RR" and "RX" fail, and a valid list comes back in
    // PHASES order.
    for (const Phase p : PHASES)
        if (text.find(phaseLetter(p)[0]) != std::string_view::npos) phases += phaseLetter(p);
    if (phases.size() != text.size()) {
        error = "\"" + std::string(text) + "\" is no list of phases (RST, RS, R)";
        return std::nullopt;
    }
    return phases;
}

std::optional<DecisionRule> decisionRuleOf(const JobHeading& heading, std::string& error) {
    DecisionRule rule;
    if (heading.decisionRule == "guarded") {
        // Percent with at most two decimals, as hundredths.
        const std::string& text = heading.uncertainty;
        // The point is dropped and zeros padded to two decimals, giving hundredths: "0.5" becomes
        // "050", which is 50, and "2" becomes "200". Three or more decimals are refused.
        const std::size_t point = text.find('.');
        const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
        std::string digits = text;
        if (point != std::string::npos) digits.erase(point, 1);
        const auto u = decimals <= 2 ? plainNumber(digits + std::string(2 - decimals, '0'), false)
                                     : std::nullopt;
        if (!u || *u < 1 || *u > 500) {
            error =
                "a guarded decision rule needs \"uncertainty_percent\", the instrument's "
                "expanded uncertainty, from 0.01 to 5";
            return std::nullopt;
        }
        rule.guarded = true;
        rule.uncertaintyHundredths = *u;
    } else if (!heading.decisionRule.empty() && heading.decisionRule != "simple") {
        error = "\"decision_rule\" must be \"simple\" or \"guarded\", not \"" +
                heading.decisionRule + "\"";
        return std::nullopt;
    }
    return rule;
}

// The warning when the test was made after the instrument's calibration
// was due; dates as YYYY-MM-DD, compared as text.
std::string calibrationOverdue(const JobHeading& h) {
    const auto isDate = [](const std::string& d) {
        return d.size() == 10 && d[4] == '-' && d[7] == '-';
    };
    // Zero-padded YYYY-MM-DD text sorts as the dates do, so comparing strings suffices; text not
    // shaped like a date gives no warning.
    if (!isDate(h.testDate) || !isDate(h.calibrationDue) || h.testDate <= h.calibrationDue)
        return {};
    return "the test date " + h.testDate + " is past the instrument's calibration due date " +
           h.calibrationDue;
}

std::optional<RecordRanges> parseRanges(std::string_view text, std::string& error) {
    RecordRanges ranges;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    // Reads at most five digits. A longer run stops there and is then refused by the trailing-text
    // test, and 0 or a number above 4000 is refused.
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
        // A reversed range such as 12-1 is refused, as is a dash with no number after it.
        if (!first || !last || *last < *first) {
            error = "\"" + std::string(text) +
                    "\" is no list of record numbers from 1 to 4000 and ranges (1-12, 15)";
            return std::nullopt;
        }
        ranges.emplace_back(*first, *last);
    } while (at < text.size() && text[at] == ',');
    // Anything left over that does not start with a comma, as in "1 2" or "3x", fails here.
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
    // A number that does not follow the last range's end, such as a repeat or a fall, starts a new
    // range instead of merging.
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

std::string recordNumberText(int number) {
    return number < 0 ? "L" + std::to_string(-number) : std::to_string(number);
}

std::string recordNumbersText(const std::vector<int>& numbers) {
    std::vector<int> stored, taken;
    // Taken readings carry negative numbers. They are split off, made positive and sorted apart,
    // so {14, -5, 12, 13, -2} prints "12-14, L2, L5".
    for (const int n : numbers) (n < 0 ? taken : stored).push_back(n < 0 ? -n : n);
    std::sort(stored.begin(), stored.end());
    std::sort(taken.begin(), taken.end());
    std::string text = rangesText(rangesOf(stored));
    for (const auto& [first, last] : rangesOf(taken))
        text += (text.empty() ? "L" : ", L") + std::to_string(first) +
                (last == first ? "" : "-L" + std::to_string(last));
    return text;
}

std::optional<JobFault> checkAgainstRecords(const Job& job, const RecordSet& records) {
    std::map<int, const CtEntry*> owner;
    for (const auto& [number, record] : records) owner.emplace(number, nullptr);
    for (std::size_t entry = 0; entry < job.cts.size(); ++entry) {
        const CtEntry& ct = job.cts[entry];
        for (const auto& [first, last] : ct.records)
            for (int n = first; n <= last; ++n) {
                const auto found = owner.find(n);
                // Entries are checked in job order, and the first unread or already claimed record
                // ends the check, blaming the entry that reached it.
                if (found == owner.end())
                    return JobFault{entry, ct.id, "records",
                                    "record " + std::to_string(n) + " of \"" +
                                        rangesText(ct.records) + "\" was not read"};
                if (found->second != nullptr)
                    return JobFault{entry, ct.id, "records",
                                    "record " + std::to_string(n) + " belongs to CT \"" +
                                        found->second->id + "\" already"};
                found->second = &ct;
            }
    }
    return std::nullopt;
}

Job onlyRecordsRead(const Job& job, const RecordSet& records) {
    // Works on a copy. Each entry's ranges are rebuilt from the numbers read that fall in them,
    // sorted so that rangesOf merges them.
    Job read = job;
    for (CtEntry& ct : read.cts) {
        std::vector<int> kept;
        for (const auto& [number, record] : records)
            if (inRanges(ct.records, number)) kept.push_back(number);
        std::sort(kept.begin(), kept.end());
        ct.records = rangesOf(kept);
    }
    return read;
}

std::vector<CtEntry> divideBySetRatio(const RecordSet& records) {
    std::vector<CtEntry> cts;
    // A saved table shows no set ratio: its records are one CT.
    const auto ratio = [](const Record& r) {
        // Records share a CT while this pair (set primary, rated secondary) stays the same;
        // records without a set primary all share (0, 0).
        return r.setPrimary ? std::pair<int, int>(*r.setPrimary, r.rated()) : std::pair(0, 0);
    };
    // Only neighbours are grouped, so a ratio that returns after another starts a second CT.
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
        // The ratio joins the name only for a positive set primary, so a saved table's CT is named
        // by its records alone.
        if (first.setPrimary && *first.setPrimary > 0) {
            ct.id += ", " + ratioAmperesText(std::to_string(*first.setPrimary), first.rated());
        }
        cts.push_back(std::move(ct));
        i = end;
    }
    return cts;
}

}  // namespace travenor
