#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "verdicts/Job.h"

namespace travenor {

// A job file: a JSON object with the heading's keys (customer, site, tester,
// company, instrument_serial, calibration_date, test_date, ambient_C,
// remarks) and "cts", a list of entries (id, records, class,
// rated_primary_A, rated_secondary_A, rating_factor, burden_VA,
// manufacturer, type, core, serial_R, serial_S, serial_T, phases, taps, and
// "taken": the readings taken live, each a row of the record export with
// the "time" it was taken; an entry with such readings needs no records).
// An unknown key, a value of the wrong type, an entry without an id or a
// range that is no range is an error that names the entry and the key.
struct JobRead {
    std::optional<Job> job;
    std::string error;
};
JobRead readJob(std::string_view json);
// The job as a job file readJob reads back: only the keys that have a value.
std::string writeJob(const Job& job);

}  // namespace travenor
