#pragma once

namespace travenor::cli {

// The exit codes, as the help text lists them.
enum Exit {
    OK = 0,
    FAILED = 1,
    USAGE = 2,
    STOPPED_SHORT = 3,
    NOT_FOUND = 4,
    FAILED_CLASS = 5,
    INCOMPLETE = 6,
    INTERRUPTED = 130
};

}  // namespace travenor::cli
