#include "verdicts/Job.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "text/RatioText.h"
#include "verdicts/RecordVerdicts.h"

namespace travenor {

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

std::optional<JobFault> checkAgainstRecords(const Job& job, const RecordSet& records) {
    std::map<int, const CtEntry*> owner;
    for (const auto& [number, record] : records) owner.emplace(number, nullptr);
    for (std::size_t entry = 0; entry < job.cts.size(); ++entry) {
        const CtEntry& ct = job.cts[entry];
        for (const auto& [first, last] : ct.records)
            for (int n = first; n <= last; ++n) {
                const auto found = owner.find(n);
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
            ct.id += ", " + ratioAmperesText(std::to_string(*first.setPrimary), first.rated());
        }
        cts.push_back(std::move(ct));
        i = end;
    }
    return cts;
}

}  // namespace travenor
