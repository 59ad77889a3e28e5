#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "text/NumberText.h"

namespace travenor::cli {

// Set once the user asks the program to stop (Ctrl-C, a terminal closed).
extern std::atomic<bool> interrupted;

// A text from a file, an argument or the line as a terminal may show it:
// control characters as \x1b, direction marks as \u202e, the rest as it is.
std::string shownAsIs(const std::string& text);
// One line on standard error, named for the program, shown as it is.
void say(const std::string& line);
// A usage error said, with where to look: the exit code for it.
int usage(const std::string& error);

// The stream an output name stands for: standard output for "-" (or no
// name), and, where the system has them, /dev/stdout, /dev/stderr and
// /dev/fd/N (a shell's process substitution), which name a stream already
// open rather than a file to replace.
std::optional<int> streamOf(const QString& output);
std::string writeStandardOutput(const std::string& bytes);
// Says why a write failed, but for a reader that has gone (| head -1): what
// it wanted has reached it, and the exit code tells the rest.
void sayWriteFailure(const std::string& failure);
// Writes the whole text where the user asked: a stream, or a file replaced
// in one step. False, said, when it could not.
bool writeOutput(const QString& output, const std::string& text);
// Standard input whole, up to the limit of any file the program reads.
FileOutcome readStandardInput(std::string& bytes);

}  // namespace travenor::cli
