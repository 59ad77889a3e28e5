#pragma once

#include <cstddef>
#include <string>

#include "platform/FileSystem.h"

namespace travenor {

// The most a file the program reads may hold: a table of 4000 records is
// about 400 KB, so anything larger is not one of ours.
inline constexpr std::size_t READ_LIMIT_BYTES = 16u * 1024u * 1024u;

// Reads a regular file whole, at most `limit` bytes. A folder, a device, a
// pipe or a socket is refused before anything could block on it, and so is a
// file larger than the limit (or one that grows past it while read). The
// reason of a refusal is in words for the user.
FileOutcome readRegularFile(const std::string& path, std::string& bytes,
                            std::size_t limit = READ_LIMIT_BYTES);

// Whether replaceFile would write to `path`, checked before any work is done
// for it: the reason why not, as replaceFile would give it.
FileOutcome checkReplaceable(const std::string& path);

// Puts `bytes` at `path`, replacing what is there only once they are written
// whole. Only a regular file or nothing may be at the end of the path: a
// folder, a device, a pipe or a socket is refused. A symbolic link is
// followed only when it belongs to this user or to the administrator (the
// kernel's rule for links in shared folders), and what is replaced is the
// file it leads to, never the link. A replaced file keeps its mode, its owner
// and its group; where they cannot be kept the file is left as it was and the
// write refused. A failure leaves nothing behind and names the system's
// reason ("No space left on device").
FileOutcome replaceFile(const std::string& path, const std::string& bytes);

// Notes which of standard input, output and error the program was started
// without, and holds their numbers with a descriptor that takes nothing, so
// no file opened later takes their place and a read or write there is told
// "it is closed" rather than what the file that took the number refused.
// Called first thing in main.
void holdClosedStandardStreams();
// Whether standard stream `fd` (0, 1 or 2) was closed at the start.
bool standardStreamClosed(int fd);

// Writes bytes to an open stream (1 standard output, 2 standard error, or
// another descriptor); the reason when they did not all get there (a full
// disk, a closed pipe or standard output), empty when they did.
std::string writeStream(int fd, const std::string& bytes);

// While a program waits on a stream (a full pipe, a reader or writer that
// does nothing), its event loop does not run and a termination signal could
// not end it. Within a StreamWait the signal ends the process at once with
// `exitCode`.
class StreamWait {
  public:
    explicit StreamWait(int exitCode);
    ~StreamWait();
    StreamWait(const StreamWait&) = delete;
    StreamWait& operator=(const StreamWait&) = delete;
    // The exit code a termination signal ends the process with now; 0 when
    // the event loop is to hear of it.
    static int exitCodeNow();
};

#ifndef _WIN32
// Writes every byte to `fd`, going on after an interruption; false with
// errno set when the system refuses, ENOSPC when a write takes nothing.
bool writeAll(int fd, const std::string& bytes);

// Opens `path` to be written as it goes (a log), under replaceFile's rules
// for what may be at the end of the path; what was there is emptied. The
// descriptor, or -1 with the reason in `outcome`. Never blocks on a pipe.
int openLogFile(const std::string& path, FileOutcome& outcome);
#endif

}  // namespace travenor
