#pragma once

#include <QDateTime>
#include <optional>
#include <string>

#include "cli/Request.h"

namespace travenor {
class RecordStore;
}

namespace travenor::cli {

// The report command's output: each CT's records judged against its class,
// as a PDF or as csv or json verdicts, with what a script must know said on
// standard error.
class Reporting {
  public:
    // `epoch` fixes the report's time where the same records must make the
    // same bytes.
    Reporting(const Request& request, std::optional<QDateTime> epoch);

    // Where the records came from, for the report's heading.
    std::string source;

    // The report of the records read; nothing, said, when the job does not
    // fit them.
    std::optional<std::string> render(const RecordStore& store, const std::string& shortfall);
    // The exit code of a report whose reading ended with `code`: a record
    // that failed its class is the first thing a script must know, then a
    // read in part, then a CT whose class's points were not all tested.
    int judged(int code) const;

  private:
    const Request& request;
    std::optional<QDateTime> epoch;
    int failed = 0;
    bool incomplete = false;
};

}  // namespace travenor::cli
