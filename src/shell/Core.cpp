#include "shell/Core.h"

#include <cstdint>
#include <utility>

#include "platform/MessageBox.h"
#include "records/RecordViews.h"

namespace travenor {

std::string downloadNotice(const DownloadOutcome& outcome) {
    if (outcome.end != DownloadOutcome::End::StoppedShort) return {};
    const std::string reason = downloadStopText(outcome.stop);
    if (outcome.stop == DownloadStop::NoInstrument)
        return "Read cannot fetch records: " + reason +
               ".\r\nConnect the instrument and press Read once the status bar says Connected.";
    if (!outcome.countKnown())
        return "Read stopped before the instrument reported its records: " + reason +
               ".\r\nPress Read to fetch them again.";
    const std::string stopped = "Read stopped after record " + std::to_string(outcome.read) +
                                " of " + std::to_string(outcome.reported) + ": " + reason + ".\r\n";
    if (outcome.reported > RecordStore::LAST_SLOT && outcome.read == RecordStore::LAST_SLOT) {
        const std::int32_t left = outcome.reported - outcome.read;
        return stopped + std::to_string(left) +
               (left == 1 ? " record was not read." : " records were not read.");
    }
    return stopped + "Press Read to fetch them again.";
}

Core::Core(CoreParts parts)
    : progressView(parts.progress),
      messages(parts.messages),
      processPendingEvents(std::move(parts.processPendingEvents)),
      session(parts.port, parts.selection, *this),
      store(session.store),
      link(session.link),
      table(store, parts.table, parts.files, parts.scratchFolder),
      download(session.download),
      supervisor(session.supervisor),
      presenter(parts.live),
      status({parts.status, parts.ticks, parts.selection, presenter, parts.progress, link,
              supervisor, download, table},
             std::move(parts.clock)),
      printing(table, parts.table, parts.printer, parts.messages) {
    session.liveReadingTaken = [this](const DecodedReply& reading) {
        presenter.showLiveReading(reading);
        if (liveReadingTaken) liveReadingTaken(reading);
    };
}

void Core::tick(Tick tick) {
    switch (tick) {
        case Tick::Status:
            status.refreshStatus();
            break;
        case Tick::Discovery:
            session.discoveryTick();
            break;
        case Tick::Poll:
            session.pollTick();
            break;
        case Tick::Download:
            session.downloadTick();
            break;
        case Tick::PrintRequest:
            printing.printRequestCheck();
            break;
    }
}

void Core::downloadStarted() {
    table.showTable();
    if (processPendingEvents) processPendingEvents();
}

void Core::noRecordsReported() {
    messages.show("Error\r\n", "  Error!");
}

void Core::downloadProgressed(int percent) {
    progressView.showProgress(percent);
}

void Core::progressShown(bool shown) {
    progressView.setProgressShown(shown);
}

void Core::recordsToShow() {
    table.showTable();
}

void Core::downloadEnded(const DownloadOutcome& outcome) {
    if (const std::string notice = downloadNotice(outcome); !notice.empty())
        messages.show(notice, "Read");
}

}  // namespace travenor
