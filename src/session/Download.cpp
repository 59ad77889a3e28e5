#include "session/Download.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "link/CommandFrame.h"
#include "link/SerialLink.h"
#include "model/RecordStore.h"
#include "platform/Log.h"

namespace travenor {

const char* downloadStopText(DownloadStop stop) {
    switch (stop) {
        case DownloadStop::NoAnswer:
            return "the instrument did not answer";
        case DownloadStop::NoMoreRecords:
            return "the instrument sent no more records";
        case DownloadStop::StoreFull:
            return "the program holds 4000 records at most";
        case DownloadStop::LinkLost:
            return "the link to the instrument was lost";
        case DownloadStop::NoInstrument:
            return "no instrument is connected";
        case DownloadStop::None:
            break;
    }
    return "";
}

Download::Download(SerialLink& link, RecordStore& store, DownloadListener& listener)
    : link(link), store(store), listener(listener) {}

void Download::startDownload() {
    qCInfo(logDownload) << "download started";
    downloading = true;
    countAccepted = false;
    ended = {};
    store.markAllEmpty();
    listener.downloadStarted();
    link.sendCommand(RECORD_COUNT_COMMAND);
    next = 1;
    resends = 0;
}

void Download::reset() {
    downloading = false;
    countAccepted = false;
    reported = 0;
    resends = 0;
    ended = {};
}

void Download::acceptRecordCount(std::int32_t count) {
    reported = count;
    countAccepted = true;
    qCInfo(logDownload) << "the instrument holds" << count << "records";
    if (count != 0) {
        next = 1;
        link.sendCommand(1);
        progress = {true, 0};
        listener.downloadProgressed(progress);
    } else {
        ended = {DownloadOutcome::End::NoRecords, 0, 0, DownloadStop::None};
        listener.noRecordsReported();
    }
}

void Download::acceptRecord(std::int32_t number, const Record& record) {
    if (number == next) {
        if (next <= reported) {
            store.store(next, record);
            if (next == TABLE_SHOWN_AT) listener.recordsToShow();
        }
        resends = 0;
        waitTicks = 0;
        // The store ends at slot 4000: once it is filled the download is over,
        // whatever count the instrument reported, and nothing is asked beyond it.
        if (next >= RecordStore::LAST_SLOT) {
            next = RecordStore::LAST_SLOT + 1;
            endOfRecords();
            return;
        }
        ++next;
        if (next <= reported) {
            progress.percent = next * 100 / reported;
            listener.downloadProgressed(progress);
        }
    }
    link.sendCommand(next);
}

void Download::endOfRecords() {
    const bool wasRunning = downloading;
    if (wasRunning)
        qCInfo(logDownload) << "download ended by the instrument:" << recordsRead() << "of"
                            << reported << "records read";
    downloading = false;
    progress.running = false;
    listener.downloadProgressed(progress);
    listener.recordsToShow();
    if (!wasRunning) return;
    finish(next > RecordStore::LAST_SLOT && reported > RecordStore::LAST_SLOT
               ? DownloadStop::StoreFull
               : DownloadStop::NoMoreRecords);
}

void Download::downloadTick() {
    // The counters go on counting as long as the timer runs; they only stop
    // short of the top of their range.
    if (waitTicks < INT16_MAX) ++waitTicks;
    if (waitTicks > TOLERATED_WAIT_TICKS) {
        if (resends < INT16_MAX) ++resends;
        // Until the count has come, the count is what is missing: asking for
        // record 1 instead would walk the whole memory and store nothing.
        const std::int32_t request = countAccepted ? next : RECORD_COUNT_COMMAND;
        qCInfo(logDownload) << "request" << request << "re-sent, time" << resends;
        link.sendCommand(request);
    }
    if (resends > TOLERATED_RESENDS) {
        const bool wasRunning = downloading;
        downloading = false;
        listener.recordsToShow();
        if (wasRunning) {
            qCInfo(logDownload) << "download ended: no answer after" << resends << "re-sends,"
                                << recordsRead() << "of" << reported << "records read";
            finish(DownloadStop::NoAnswer);
        }
    }
}

void Download::linkLost(bool instrumentWasThere) {
    const bool wasRunning = downloading;
    downloading = false;
    if (!wasRunning) return;
    qCInfo(logDownload) << "download ended: the link was lost," << recordsRead() << "of" << reported
                        << "records read";
    listener.recordsToShow();
    finish(!instrumentWasThere && !countAccepted ? DownloadStop::NoInstrument
                                                 : DownloadStop::LinkLost);
}

std::int32_t Download::recordsRead() const {
    return std::clamp<std::int32_t>(next - 1, 0, reported);
}

void Download::finish(DownloadStop stop) {
    if (!countAccepted) {
        ended = {DownloadOutcome::End::StoppedShort, 0, 0, stop};
    } else if (ended.end != DownloadOutcome::End::NoRecords) {
        // A count of 0 stays a download of no records, however it ends.
        const std::int32_t read = recordsRead();
        ended = read >= reported
                    ? DownloadOutcome{DownloadOutcome::End::Complete, read, reported,
                                      DownloadStop::None}
                    : DownloadOutcome{DownloadOutcome::End::StoppedShort, read, reported, stop};
    }
    listener.downloadEnded(ended);
}

}  // namespace travenor
