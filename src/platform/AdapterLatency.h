#pragma once

#include <optional>
#include <string>

namespace travenor {

// The latency timer of a USB serial adapter: the chip holds a reply that
// does not fill its buffer until the timer runs out (16 ms on most), which
// costs a 20-byte reply three times its time on the line.
struct AdapterLatency {
    std::string adapter;  // the system's name of it: a hardware id, or its driver
    int milliseconds = 0;
    std::string setting;  // where the system keeps the timer: a registry key, a file
};

// One exchange on the line: a 4-byte request and a 20-byte reply, 10 bits a
// byte at 38400 baud.
inline constexpr double EXCHANGE_MS = 24 * 10 * 1000.0 / 38400.0;

// Longer than this is worth telling the user.
inline constexpr int LATENCY_WORTH_TELLING_MS = 2;

// The timer of the adapter behind `device` ("COM3", "/dev/ttyUSB0"), where
// its driver keeps one; nothing for any other device. `root` stands in for
// the system's own place in tests: the sysfs root on Linux, the registry
// key of the adapters' devices on Windows.
std::optional<AdapterLatency> adapterLatency(const std::string& device,
                                             const std::string& root = {});

// What a latency costs, for the user: "the adapter holds each reply 16 ms:
// a download of 4000 records takes about 89 s instead of 25 s"; empty when
// it is no longer than LATENCY_WORTH_TELLING_MS.
std::string latencyCost(int milliseconds);

// How to set it to 1 ms for good, for the user to do or consent to: the
// udev rule to install on Linux, the registry command on Windows.
std::string latencyFix(const AdapterLatency& latency);

// Windows: sets the timer to 1 ms through the system's elevation prompt,
// and waits for it. The reason it was not done, or empty.
std::string lowerLatencyAsAdministrator(const AdapterLatency& latency);

}  // namespace travenor
