#include "session/Session.h"

#include "platform/SerialPort.h"

namespace travenor {

Session::Session(SerialPort& port, PortSelection& selection, DownloadListener& listener)
    : link_(port, selection),
      download_(link_, store_, listener),
      supervisor_(link_, selection, [this] { return download_.isDownloading(); }),
      decoder_(link_, supervisor_, selection, *this, download_),
      port(port) {
    port.setReceiveHandler([this] {
        decoder_.receive();
        // The first answer links at once; silence is noticed by the ticks.
        noticeLink();
    });
}

Session::~Session() {
    port.setReceiveHandler(nullptr);
}

void Session::discoveryTick() {
    supervisor_.discoveryTick();
    if (!supervisor_.isLinked()) download_.linkLost(supervisor_.everLinked());
    noticeLink();
}

void Session::noticeLink() {
    if (supervisor_.isLinked() == linked) return;
    linked = supervisor_.isLinked();
    if (linkChanged) linkChanged(linked);
}

void Session::restart(std::optional<int> onlyPort) {
    if (onlyPort) supervisor_.scanOnly(*onlyPort);
    download_.reset();
    link_.reset();
    link_.openPort();
    store_.markAllEmpty();
}

void Session::showLiveReading(const DecodedReply& reading) {
    if (liveReadingTaken) liveReadingTaken(reading);
}

}  // namespace travenor
