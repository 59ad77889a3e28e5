#pragma once

#include <functional>
#include <optional>

#include "link/LinkSupervisor.h"
#include "link/LiveReadings.h"
#include "link/ReplyDecoder.h"
#include "link/SerialLink.h"
#include "model/RecordStore.h"
#include "session/Download.h"

namespace travenor {

class PortSelection;
class SerialPort;

// One session with the instrument, whichever front end drives it: the serial
// link and its supervisor, the reply decoder, the record store and the
// download. The front end runs the three ticks at the periods of
// LinkPeriods.h and hears of what happens through the download's listener
// and the notifications below; the session itself shows nothing.
class Session : private LiveReadings {
  public:
    Session(SerialPort& port, PortSelection& selection, DownloadListener& listener);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Probes the next port while unlinked and counts the silence; a download
    // cannot go on once no instrument answers, and this is where it ends.
    void discoveryTick();
    // Asks for a live reading while linked and not downloading.
    void pollTick() { supervisor_.pollTick(); }
    // Re-sends a missing request while a download runs.
    void downloadTick() { download_.downloadTick(); }

    // Back to no link and no download, the store emptied and the port of the
    // selection opened; with `onlyPort`, the scan probes that port alone.
    void restart(std::optional<int> onlyPort = std::nullopt);
    // The Read command.
    void startDownload() { download_.startDownload(); }
    bool isLinked() const { return supervisor_.isLinked(); }

    const RecordStore& store() const { return store_; }
    RecordStore& store() { return store_; }
    const Download& download() const { return download_; }
    Download& download() { return download_; }
    SerialLink& link() { return link_; }
    const LinkSupervisor& supervisor() const { return supervisor_; }
    LinkSupervisor& supervisor() { return supervisor_; }
    ReplyDecoder& decoder() { return decoder_; }

    // Each live reading as values.
    std::function<void(const DecodedReply&)> liveReadingTaken;
    // The instrument has begun answering (true) or fallen silent (false).
    std::function<void(bool linked)> linkChanged;

  private:
    void showLiveReading(const DecodedReply& reading) override;
    // Tells of a change of the link since it was last told.
    void noticeLink();

    RecordStore store_;
    SerialLink link_;
    Download download_;
    LinkSupervisor supervisor_;
    ReplyDecoder decoder_;
    SerialPort& port;
    bool linked = false;
};

}  // namespace travenor
