#pragma once

#include <QStringList>
#include <functional>
#include <string>

namespace travenor {

// What differs between the systems in how a program lives and ends.

// A standard output whose reader has gone (a closed pipe) or a file size
// limit must not end the program: writes fail with a reason instead.
void ignoreWriteSignals();

// The program's arguments as the user gave them: on Windows as the system
// keeps them, in UTF-16, since the code page of argv may not hold a name.
QStringList commandLineArguments(int argc, char* argv[]);

// Raises the number of files the program may hold open to the most the
// system allows it, and gives that number (0 where there is no such limit).
long widenOpenFileLimit();

// Calls `requested` on the event loop when the user or the system asks the
// program to end: SIGTERM, SIGINT or SIGHUP here, Ctrl-C, Ctrl-Break or the
// console window closing on Windows. Call once the application object exists.
void onTerminationRequest(std::function<void()> requested);

// The folder that holds the running program, in the file system's own bytes
// (a folder name that is not valid text stays as it is). Empty when unknown.
std::string programFolder();

// Whether the program in `folder` was installed (by the setup program, a
// package, make install) rather than unpacked or built where it runs: an
// installed program's folder is no place for the user's files.
bool installedIn(const std::string& folder);

// Whether there is a screen to show a window on: always on Windows, where
// X11 or Wayland must be named.
bool hasDisplay();

// Standard output takes bytes as they are: Windows would otherwise turn
// each LF into CR LF, and a table's CR LF into CR CR LF.
void binaryStandardOutput();

// Whether standard error is a terminal a person watches.
bool standardErrorIsTerminal();
// Whether standard output is a pipe whose reader has gone, so that nothing
// written there can arrive. Found without writing; false where unknown.
bool standardOutputClosed();

}  // namespace travenor
