#pragma once

#include <string>

namespace travenor {

struct JudgedJob;

// A judged job's verdicts as CSV or JSON, a row per record: the record
// export's columns, then percent_of_rated, limit_percent, verdict ("pass",
// "fail", "not evaluated"), reason, ct (the CT's id) and ct_verdict.
std::string exportVerdicts(const JudgedJob& job, bool csv);

}  // namespace travenor
