#pragma once

#include <functional>
#include <string>

#include "session/Download.h"
#include "session/LivePresenter.h"
#include "session/Session.h"
#include "shell/Printing.h"
#include "shell/RecordTable.h"
#include "shell/StatusRefresh.h"
#include "shell/Ticks.h"

namespace travenor {

class FileSystem;
class MessageBox;
class Printer;
class PortSelection;
class ProgressView;
class SerialPort;
class StatusView;
class TableView;
class TickPeriods;

// What the window gives its core: the port, the views it shows, the services
// it has. The tests give views kept in memory.
struct CoreParts {
    SerialPort& port;
    PortSelection& selection;
    LiveView& live;
    StatusView& status;
    ProgressView& progress;
    TableView& table;
    TickPeriods& ticks;
    FileSystem& files;
    MessageBox& messages;
    Printer& printer;
    // Where the table's scratch file goes; none when empty.
    std::string scratchFolder;
    // What "let pending events run once" does as a download starts.
    std::function<void()> processPendingEvents;
    // The status bar's time of day.
    std::function<std::string()> clock;
};

// What the window says of a download that ended: empty when it ended
// complete or with no records (whose box came with the count).
std::string downloadNotice(const DownloadOutcome& outcome);

// The window's core, wired once: the instrument session, the record table,
// the live readings' texts, the status refresh and printing. Each tick of
// TICKS goes to tick().
class Core : private DownloadListener {
  private:
    ProgressView& progressView;
    MessageBox& messages;
    std::function<void()> processPendingEvents;
    bool progressOnScreen = false;

  public:
    explicit Core(CoreParts parts);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Runs the handler of one tick.
    void tick(Tick tick);

    // Each live reading as values, after the live view has shown it.
    std::function<void(const DecodedReply&)> liveReadingTaken;

    Session& session() { return session_; }
    RecordStore& store() { return session_.store(); }
    SerialLink& link() { return session_.link(); }
    Download& download() { return session_.download(); }
    LinkSupervisor& supervisor() { return session_.supervisor(); }
    ReplyDecoder& decoder() { return session_.decoder(); }
    RecordTable& table() { return table_; }
    LivePresenter& presenter() { return presenter_; }
    StatusRefresh& status() { return status_; }
    Printing& printing() { return printing_; }

  private:
    Session session_;
    RecordTable table_;
    LivePresenter presenter_;
    StatusRefresh status_;
    Printing printing_;

    void downloadStarted() override;
    void noRecordsReported() override;
    void downloadProgressed(const DownloadProgress& progress) override;
    void recordsToShow() override;
    void downloadEnded(const DownloadOutcome& outcome) override;
};

}  // namespace travenor
