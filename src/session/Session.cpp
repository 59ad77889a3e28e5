#include "session/Session.h"

#include "platform/SerialPort.h"

namespace travenor {

Session::Session(SerialPort& port, PortSelection& selection, DownloadListener& listener)
    : link(port, selection),
      download(link, store, listener),
      supervisor(link, selection, [this] { return download.isDownloading(); }),
      decoder(link, supervisor, selection, *this, download),
      port(port) {
    port.setReceiveHandler([this] {
        decoder.receive();
        // The first answer links at once; silence is noticed by the ticks.
        noticeLink();
    });
}

Session::~Session() {
    port.setReceiveHandler(nullptr);
}

void Session::discoveryTick() {
    supervisor.discoveryTick();
    if (!supervisor.isLinked()) download.linkLost(supervisor.everLinked());
    noticeLink();
}

void Session::noticeLink() {
    if (supervisor.isLinked() == linked) return;
    linked = supervisor.isLinked();
    if (linkChanged) linkChanged(linked);
}

void Session::showLiveReading(const DecodedReply& reading) {
    if (liveReadingTaken) liveReadingTaken(reading);
}

}  // namespace travenor
