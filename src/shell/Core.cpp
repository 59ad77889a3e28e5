#include "shell/Core.h"

#include <cstdint>
#include <utility>

#include "platform/MessageBox.h"
#include "shell/RecordViews.h"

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
      session_(parts.port, parts.selection, *this),
      table_(session_.store(), parts.table, parts.files, parts.scratchFolder),
      presenter_(parts.live),
      status_({parts.status, parts.ticks, parts.selection, presenter_, parts.progress,
               session_.link(), session_.supervisor(), session_.download(), table_},
              std::move(parts.clock)),
      printing_(table_, parts.table, parts.printer, parts.messages) {
    session_.liveReadingTaken = [this](const DecodedReply& reading) {
        presenter_.showLiveReading(reading);
        if (liveReadingTaken) liveReadingTaken(reading);
    };
}

void Core::tick(Tick tick) {
    switch (tick) {
        case Tick::Status:
            status_.refreshStatus();
            break;
        case Tick::Discovery:
            session_.discoveryTick();
            break;
        case Tick::Poll:
            session_.pollTick();
            break;
        case Tick::Download:
            session_.downloadTick();
            break;
        case Tick::PrintRequest:
            printing_.printRequestCheck();
            break;
    }
}

void Core::downloadStarted() {
    table_.showTable();
    if (processPendingEvents) processPendingEvents();
}

void Core::noRecordsReported() {
    messages.show("Error\r\n", "  Error!");
}

void Core::downloadProgressed(const DownloadProgress& progress) {
    if (progress.running) progressView.showProgress(progress.percent);
    if (progress.running != progressOnScreen) {
        progressOnScreen = progress.running;
        progressView.setProgressShown(progress.running);
    }
}

void Core::recordsToShow() {
    table_.showTable();
}

void Core::downloadEnded(const DownloadOutcome& outcome) {
    table_.downloadRead(outcome.read);
    if (const std::string notice = downloadNotice(outcome); !notice.empty())
        messages.show(notice, "Read");
}

}  // namespace travenor
