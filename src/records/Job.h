#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Record.h"

namespace travenor {

// Who tested what, for whom: the heading of a test report. Every field is
// free text and may be empty.
struct JobHeading {
    std::string customer;
    std::string site;
    std::string tester;
    std::string company;
    std::string instrumentSerial;
    std::string calibrationDate;
    std::string testDate;
    std::string ambient;  // degrees Celsius
    std::string remarks;
};

// The heading's fields by their keys in the job file, in the order a
// reader meets them.
struct HeadingField {
    const char* key;
    std::string JobHeading::*field;
};
inline constexpr HeadingField HEADING_FIELDS[] = {
    {"customer", &JobHeading::customer},
    {"site", &JobHeading::site},
    {"tester", &JobHeading::tester},
    {"company", &JobHeading::company},
    {"instrument_serial", &JobHeading::instrumentSerial},
    {"calibration_date", &JobHeading::calibrationDate},
    {"test_date", &JobHeading::testDate},
    {"ambient_C", &JobHeading::ambient},
    {"remarks", &JobHeading::remarks},
};

// Record numbers as ranges, first to last, each both included.
using RecordRanges = std::vector<std::pair<int, int>>;

// One feeder's (or bay's) set of CTs, one physical CT per phase: which
// records belong to it, what it is and what it is judged against.
struct CtEntry {
    std::string id;  // "Bay 3 feeder"
    RecordRanges records;
    std::optional<std::string> accuracyClass;
    std::optional<int> ratedPrimary;  // A
    std::optional<int> ratedSecondaryTenths;
    std::optional<int> ratingFactor;  // percent
    std::string burden;               // VA
    std::string manufacturer;
    std::string type;
    std::string core;
    std::string serials[3];  // R, S, T
};

// What a CT's number may be, in the job file and in the window alike: its
// bounds, and the decimals it may have.
struct NumberRule {
    int least;
    int most;
    int decimals;
};
inline constexpr NumberRule RATED_PRIMARY_RULE{1, 16383, 0};  // A
inline constexpr NumberRule RATED_SECONDARY_RULE{0, 25, 1};   // A
inline constexpr NumberRule RATING_FACTOR_RULE{100, 400, 0};  // percent
// `value` as a whole number of its last decimal (tenths where the rule has
// one), or nothing where it breaks the rule.
std::optional<int> numberByRule(double value, NumberRule rule);

struct Job {
    JobHeading heading;
    std::vector<CtEntry> cts;
};

// A job file: a JSON object with the heading's keys (customer, site, tester,
// company, instrument_serial, calibration_date, test_date, ambient_C,
// remarks) and "cts", a list of entries (id, records, class,
// rated_primary_A, rated_secondary_A, rating_factor, burden_VA,
// manufacturer, type, core, serial_R, serial_S, serial_T). An unknown key,
// a value of the wrong type, an entry without an id or a range that is no
// range is an error that names the entry and the key.
struct JobRead {
    std::optional<Job> job;
    std::string error;
};
JobRead readJob(std::string_view json);
// The job as a job file readJob reads back: only the keys that have a value.
std::string writeJob(const Job& job);

// "1-12, 15, 20-23": the ranges, or nothing with `error` set.
std::optional<RecordRanges> parseRanges(std::string_view text, std::string& error);
// The ranges as the job file writes them.
std::string rangesText(const RecordRanges& ranges);
// Rising record numbers as ranges of consecutive ones: 1, 2, 3, 7 is 1-3, 7.
RecordRanges rangesOf(const std::vector<int>& numbers);
bool inRanges(const RecordRanges& ranges, int number);

// The job's entries checked against the records read: a record in two
// entries, or a range that reaches records not read, is an error naming the
// entry; empty when the job fits.
std::string checkAgainstRecords(const Job& job, const std::vector<std::pair<int, Record>>& records);

// Without a job: a new CT where the set ratio changes between consecutive
// records, each named by its records and set ratio ("Records 1-12, 600/5 A");
// records without a set ratio (a saved table) are one CT.
std::vector<CtEntry> divideBySetRatio(const std::vector<std::pair<int, Record>>& records);

}  // namespace travenor
