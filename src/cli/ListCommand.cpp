#include <QSerialPort>
#include <algorithm>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Exit.h"
#include "cli/Terminal.h"
#include "formats/Rows.h"
#include "platform/AdapterLatency.h"
#include "platform/QtSerialPort.h"
#include "platform/SystemPortDirectory.h"

namespace travenor::cli {

int listPorts(bool json) {
    SystemPortDirectory directory;
    std::string out;
    std::vector<std::vector<std::string>> rows;
    // The devices in a column as wide as the longest ("COM10", "/dev/ttyUSB0").
    std::size_t width = 0;
    for (int number = 1; number <= 16; ++number)
        width = std::max(width, directory.deviceFor(number).size());
    for (int number = 1; number <= 16; ++number) {
        const std::string device = directory.deviceFor(number);
        bool opens = false;
        std::string reason;
        std::optional<AdapterLatency> latency;
        if (!device.empty()) {
            QSerialPort probe(QString::fromStdString(device));
            opens = probe.open(QIODevice::ReadWrite);
            if (!opens) reason = probe.errorString().toStdString();
            // The timer as the program works with it: after low latency
            // was asked for, as it is on every open.
            if (opens) askLowLatency(probe);
            latency = adapterLatency(device);
            probe.close();
        }
        const std::string cost = latency ? latencyCost(latency->milliseconds) : std::string();
        if (json) {
            rows.push_back({std::to_string(number), device, opens ? "true" : "false", reason,
                            latency ? std::to_string(latency->milliseconds) : std::string(), cost});
        } else {
            char number2[8];
            std::snprintf(number2, sizeof number2, "%2d", number);
            out += std::string(number2) + "  " +
                   (device.empty() ? "-"
                                   : device + std::string(width - device.size() + 2, ' ') +
                                         (opens ? "can be opened" : "cannot be opened: " + reason) +
                                         (cost.empty() ? "" : "; " + cost)) +
                   "\n";
        }
    }
    if (json)
        out = writeRows({"port", "device", "opens", "reason", "latency_ms", "latency"}, rows, false,
                        {{"device", "reason", "latency"}, {"latency"}});
    const std::string failure = writeStandardOutput(out);
    if (failure.empty()) return OK;
    sayWriteFailure(failure);
    return FAILED;
}

}  // namespace travenor::cli
