#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Record.h"
#include "verdicts/AccuracyClass.h"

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
    // For a laboratory's certificate: its number (on every page), who
    // issued it and for whom, how the test was made and with what.
    std::string reportNumber;
    std::string laboratory;
    std::string laboratoryAddress;
    std::string customerAddress;
    std::string method;
    std::string frequency;  // Hz
    std::string calibrationCertificate;
    std::string calibrationDue;  // YYYY-MM-DD
    std::string testBurden;      // VA
    std::string reviewer;
    std::string authorisedBy;
    // How results are compared with limits: "simple" (or empty) or
    // "guarded", with the instrument's expanded uncertainty in percent.
    std::string decisionRule;
    std::string uncertainty;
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
    {"report_number", &JobHeading::reportNumber},
    {"laboratory", &JobHeading::laboratory},
    {"laboratory_address", &JobHeading::laboratoryAddress},
    {"customer_address", &JobHeading::customerAddress},
    {"method", &JobHeading::method},
    {"frequency_Hz", &JobHeading::frequency},
    {"calibration_certificate", &JobHeading::calibrationCertificate},
    {"calibration_due", &JobHeading::calibrationDue},
    {"test_burden_VA", &JobHeading::testBurden},
    {"reviewer", &JobHeading::reviewer},
    {"authorised_by", &JobHeading::authorisedBy},
    {"decision_rule", &JobHeading::decisionRule},
    {"uncertainty_percent", &JobHeading::uncertainty},
};

// Heading fields a job may give as a number as well as a text.
inline bool numberAllowed(std::string JobHeading::*field) {
    return field == &JobHeading::ambient || field == &JobHeading::uncertainty ||
           field == &JobHeading::frequency || field == &JobHeading::testBurden;
}

// Record numbers as ranges, first to last, each both included.
using RecordRanges = std::vector<std::pair<int, int>>;

// A live reading taken into the job as a record of its CT: numbered in its
// own series (1, 2, ... through the job), apart from the instrument's
// records, with the time it was taken ("2026-12-13T14:02:05").
struct TakenReading {
    int number = 0;
    std::string time;
    Record record;
    bool operator==(const TakenReading&) const = default;
};
// A taken reading is judged among its CT's records as a record of its own
// number space: taken reading n as record -n, shown "L<n>".
constexpr int takenRecordNumber(int taken) {
    return -taken;
}
// The instrument's records by number, then the taken readings by theirs.
constexpr bool listedBefore(int a, int b) {
    return (a < 0) != (b < 0) ? b < 0 : (a < 0 ? a > b : a < b);
}
// "17" for the instrument's record 17, "L3" for taken reading 3.
std::string recordNumberText(int number);
// The numbers as the report lists them: the instrument's as ranges, then
// the taken readings ("12-14, L2, L5").
std::string recordNumbersText(const std::vector<int>& numbers);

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
    std::string phases;      // "RST", "R": the phases tested; empty: as the serials say
    // The CT's other taps, primary A and secondary tenths: a record set to
    // one of them is not judged against the rated ratio.
    std::vector<std::pair<int, int>> taps;
    // Readings taken live in the window, oldest first.
    std::vector<TakenReading> taken;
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

// What every CT of a day takes unless its entry says otherwise.
struct DayDefaults {
    std::optional<std::string> accuracyClass;
    std::optional<int> ratedSecondaryTenths;
    std::optional<int> ratingFactor;  // percent
};

struct Job {
    JobHeading heading;
    DayDefaults day;
    std::vector<CtEntry> cts;
};

// "400/5, 200/1": a CT's other taps, or nothing with `error` set; and back.
std::optional<std::vector<std::pair<int, int>>> parseTaps(std::string_view text,
                                                          std::string& error);
std::string tapsText(const std::vector<std::pair<int, int>>& taps);
// "RST", "RS", "T": each phase once; nothing with `error` set.
std::optional<std::string> parsePhases(std::string_view text, std::string& error);
// The job's decision rule, or nothing with `error` set: "guarded" needs an
// uncertainty from 0.01 to 5 %.
std::optional<DecisionRule> decisionRuleOf(const JobHeading& heading, std::string& error);

// Where the test date (YYYY-MM-DD) is past the instrument's calibration
// due date: the warning; empty otherwise.
std::string calibrationOverdue(const JobHeading& heading);

// "1-12, 15, 20-23": the ranges, or nothing with `error` set.
std::optional<RecordRanges> parseRanges(std::string_view text, std::string& error);
// The ranges as the job file writes them.
std::string rangesText(const RecordRanges& ranges);
// Rising record numbers as ranges of consecutive ones: 1, 2, 3, 7 is 1-3, 7.
RecordRanges rangesOf(const std::vector<int>& numbers);
bool inRanges(const RecordRanges& ranges, int number);

// What is wrong with a job, as values: the entry at fault (its place in the
// job and its id), the key and what is wrong with it.
struct JobFault {
    std::size_t entry = 0;
    std::string id;
    std::string key;
    std::string message;
    // "CT \"Bay 1\": unknown class \"0.4\""; a fault of the job as a whole
    // (no entry's) is its message alone.
    std::string text() const { return key.empty() ? message : "CT \"" + id + "\": " + message; }
};

// The job's entries checked against the records read: a record in two
// entries, or a range that reaches records not read, is a fault of the
// entry; nothing when the job fits.
std::optional<JobFault> checkAgainstRecords(const Job& job, const RecordSet& records);

// The job with only the records that were read in each entry: a download
// that stopped short or was interrupted is judged on what it read.
Job onlyRecordsRead(const Job& job, const RecordSet& records);

// Without a job: a new CT where the set ratio changes between consecutive
// records, each named by its records and set ratio ("Records 1-12, 600/5 A");
// records without a set ratio (a saved table) are one CT.
std::vector<CtEntry> divideBySetRatio(const RecordSet& records);

}  // namespace travenor
