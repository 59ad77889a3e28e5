#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/PortSelection.h"
#include "platform/QtSerialPort.h"
#include "session/Download.h"
#include "session/LivePresenter.h"
#include "session/Session.h"
#include "session/ShownReadings.h"

namespace travenor {
class PortDirectory;
}

namespace travenor::cli {

// Ends the wait running now, for it to look again whether it is over.
void wake();
// Runs the event loop until `done` holds, the user interrupts or `ms` have
// passed. Nothing polls: the events that may end the wait wake it.
bool waitUntil(const std::function<bool()>& done, qint64 ms);

// The port the user named, or the one the scan has reached.
struct NamedPort : PortSelection {
    int number = 1;
    std::optional<int> selectedPort() const override { return number; }
    std::string portText() const override { return std::to_string(number); }
    void showPort(int port) override { number = port; }
};

// The instrument session on a serial port, with the link's three ticks on
// timers: no window, no table, no status.
class Instrument : private DownloadListener {
  public:
    NamedPort selection;
    QtSerialPort port;
    Session session;
    ShownReadings readings;
    LivePresenter presenter{readings};
    QTimer discovery, poll, downloadTicks;
    std::vector<std::string> refusals;
    // Called whenever the download moves on.
    std::function<void()> progressed;
    // Each live reading, after its texts are made.
    std::function<void(const DecodedReply&)> readingTaken;

    // The probes a search sends before it gives up: 3 s of the scan's ticks
    // on an idle machine, longer on a busy one, whose ticks come late.
    static constexpr int SEARCH_PROBES = 150;

    explicit Instrument(std::unique_ptr<PortDirectory> directory);
    // The instrument on port `portNumber` alone, or by the scan over ports
    // 1 to 16 when it is 0; false once SEARCH_PROBES went unanswered.
    bool find(int portNumber);
    // Live readings, asked for twice a second; a download asks for none.
    void startLive();
    void startDownload();
    // The link's ticks stopped: nothing more is asked of the instrument.
    void stop();

  private:
    int probes = 0;  // discovery ticks since the search began

    void downloadStarted() override {}
    void noRecordsReported() override {}
    void downloadProgressed(const DownloadProgress& progress) override {
        if (progress.running && progressed) progressed();
    }
    void recordsToShow() override {}
    void downloadEnded(const DownloadOutcome&) override;
};

// Why the instrument could not be reached, said, with its exit code.
int notFound(Instrument& instrument, int portNumber);

// The ports to look on: the device named (a bare name is a device of the
// system's, "ttyUSB0" for /dev/ttyUSB0; one with a slash a path from the
// current folder) as port 1, or the system's ports 1 to 16 for none.
std::unique_ptr<PortDirectory> portsFor(const QString& device);

}  // namespace travenor::cli
