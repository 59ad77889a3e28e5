#pragma once

#include <string>

#include "model/Verdict.h"

namespace travenor {

// "pass", "fail" or "not evaluated".
const char* verdictName(Verdict verdict);

// Why a record was not evaluated, in words: "primary overload", "secondary S
// measuring error", "below 5 % of rated current and its 10 % band" ...;
// empty when it was.
std::string notEvaluatedText(const NotEvaluated& reason);

}  // namespace travenor
