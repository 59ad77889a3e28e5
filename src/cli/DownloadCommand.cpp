#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Exit.h"
#include "cli/Instrument.h"
#include "cli/Terminal.h"
#include "platform/ProcessControl.h"

namespace travenor::cli {

namespace {

// What a download that did not end complete left unread.
std::string shortfallOf(const Download& download) {
    if (!interrupted && download.outcome().end != DownloadOutcome::End::StoppedShort) return {};
    const std::string why =
        interrupted ? "the download was interrupted" : "the download stopped short";
    if (!download.countKnown()) return why + " before the instrument said its count";
    const int count = download.recordCount();
    return std::to_string(count - download.recordsRead()) + " of " + std::to_string(count) +
           " records not read: " + why;
}

// How a download that stopped short ended, counting the records read by
// now (a late reply is still stored), and what the user may do.
std::string stoppedShortWords(const Download& download) {
    const DownloadOutcome& outcome = download.outcome();
    const std::string reason = downloadStopText(outcome.stop);
    if (!outcome.countKnown())
        return "the download stopped before the instrument said its count: " + reason +
               "; run the download again";
    const int read = download.recordsRead();
    const std::string stopped = "stopped after record " + std::to_string(read) + " of " +
                                std::to_string(outcome.reported) + ": " + reason;
    if (outcome.stop == DownloadStop::StoreFull)
        return stopped + "; " +
               countText(static_cast<std::size_t>(outcome.reported - read), "record was",
                         "records were") +
               " not read";
    return stopped + "; run the download again";
}

// "records.partial.txt" beside "records.txt"; "records.partial" for "records".
QString partialPath(const QString& output) {
    const QFileInfo file(output);
    const QString suffix = file.suffix();
    const QString name = suffix.isEmpty()
                             ? file.fileName() + QStringLiteral(".partial")
                             : file.completeBaseName() + QStringLiteral(".partial.") + suffix;
    return file.dir().filePath(name);
}

}  // namespace

int download(Instrument& instrument, const Render& render, const QString& output, bool quiet,
             bool force) {
    const Download& download = instrument.session.download();
    const bool progress = !quiet && standardErrorIsTerminal();
    const auto showProgress = [&download] {
        if (download.countKnown())
            std::fprintf(stderr, "\rread %d of %d records", download.recordsRead(),
                         download.recordCount());
    };
    if (progress) instrument.progressed = showProgress;
    instrument.startDownload();
    waitUntil([&] { return !download.isDownloading(); }, 24LL * 3600 * 1000);
    instrument.stop();
    // The last record shows no progress of its own: the line ends on the count read.
    if (progress) {
        showProgress();
        std::fputc('\n', stderr);
    }

    // What was read is written whatever the end: a short or interrupted
    // download keeps its records.
    const std::string shortfall = shortfallOf(download);
    const auto rendered = render(instrument.session.store(), shortfall);
    if (!rendered) return USAGE;
    // A download that did not end complete never replaces a file that is
    // there: an interrupted read of 700 records would end a full day's.
    QString target = output;
    if (!shortfall.empty() && !force && !streamOf(output) && QFileInfo::exists(output)) {
        target = partialPath(output);
        say("the download did not end complete: " + output.toStdString() +
            " is left as it was, and what was read goes to " + target.toStdString() +
            " (--force replaces " + output.toStdString() + ")");
    }
    if (!writeOutput(target, *rendered)) return FAILED;
    if (interrupted) {
        say("interrupted after " + std::to_string(download.recordsRead()) + " of " +
            std::to_string(download.recordCount()) + " records; those are written");
        return INTERRUPTED;
    }
    switch (download.outcome().end) {
        case DownloadOutcome::End::Complete:
            return OK;
        case DownloadOutcome::End::NoRecords:
            say("the instrument holds no records");
            return OK;
        case DownloadOutcome::End::StoppedShort:
            say(stoppedShortWords(download));
            return STOPPED_SHORT;
        case DownloadOutcome::End::None:
            break;
    }
    say("the download ended without a word from the instrument");
    return FAILED;
}

}  // namespace travenor::cli
