#include "cli/Instrument.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "cli/Exit.h"
#include "cli/Terminal.h"
#include "platform/SystemPortDirectory.h"
#include "session/LinkPeriods.h"

namespace travenor::cli {

namespace {
// The wait running now, if any: what might end it wakes it to look again.
QEventLoop* waiting = nullptr;
}  // namespace

void wake() {
    if (waiting) waiting->quit();
}

bool waitUntil(const std::function<bool()>& done, qint64 ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !interrupted && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 1LL << 30), &loop,
                           &QEventLoop::quit);
        waiting = &loop;
        loop.exec();
        waiting = nullptr;
    }
    return done();
}

Instrument::Instrument(std::unique_ptr<PortDirectory> directory)
    : port(std::move(directory)), session(port, selection, *this) {
    port.setRefusalHandler([this](int, const std::string& notice) { refusals.push_back(notice); });
    QObject::connect(&discovery, &QTimer::timeout, [this] {
        session.discoveryTick();
        if (++probes == SEARCH_PROBES) wake();
    });
    QObject::connect(&poll, &QTimer::timeout, [this] { session.pollTick(); });
    QObject::connect(&downloadTicks, &QTimer::timeout, [this] { session.downloadTick(); });
    session.linkChanged = [this](bool linked) {
        discovery.setInterval(linked ? LINKED_PERIOD : SCANNING_PERIOD);
        wake();
    };
    session.liveReadingTaken = [this](const DecodedReply& reading) {
        presenter.showLiveReading(reading);
        if (readingTaken) readingTaken(reading);
    };
}

bool Instrument::find(int portNumber) {
    if (portNumber > 0) selection.showPort(portNumber);
    // Every slot starts empty: the output lists whatever the download fills.
    session.restart(portNumber > 0 ? std::optional(portNumber) : std::nullopt);
    probes = 0;
    discovery.start(SCANNING_PERIOD);
    // Counted in the scan's own probes, not in time: on a loaded machine the
    // ticks, and the replies, come late alike. The hour only bounds a scan
    // whose timer never fires.
    return waitUntil([this] { return session.isLinked() || probes >= SEARCH_PROBES; }, 3'600'000) &&
           session.isLinked();
}

void Instrument::startLive() {
    poll.start(POLL_PERIOD);
}

void Instrument::startDownload() {
    downloadTicks.start(DOWNLOAD_PERIOD);
    session.startDownload();
}

void Instrument::stop() {
    discovery.stop();
    poll.stop();
    downloadTicks.stop();
}

void Instrument::downloadEnded(const DownloadOutcome&) {
    downloadTicks.stop();
    wake();
}

int notFound(Instrument& instrument, int portNumber) {
    if (interrupted) {
        say("interrupted before an instrument answered");
        return INTERRUPTED;
    }
    QtSerialPort& port = instrument.port;
    // A named port that would not open is said as such: it may well be the
    // instrument, and only the user can mend it.
    if (portNumber > 0) {
        const std::string device = port.deviceName(portNumber);
        if (device.empty()) {
            say("port " + std::to_string(portNumber) + " stands for no device here");
            return FAILED;
        }
        if (!port.refusalOf(portNumber).empty()) {
            say(port.refusalOf(portNumber));
            return FAILED;
        }
        if (const std::string failure = port.openFailure(portNumber); !failure.empty()) {
            say("cannot open " + device + ": " + failure);
            return FAILED;
        }
        say("no instrument answers on " + device);
        return NOT_FOUND;
    }
    std::vector<int> candidates;
    for (int n = SerialLink::FIRST_PORT; n <= SerialLink::LAST_PORT; ++n)
        if (!port.deviceName(n).empty()) candidates.push_back(n);
    if (candidates.size() == 1 && !port.refusalOf(candidates.front()).empty()) {
        say(port.refusalOf(candidates.front()));
        return FAILED;
    }
    std::string text = candidates.empty() ? std::string("no serial port on this machine")
                                          : std::string("no instrument found on ports 1 to 16");
    for (const std::string& refusal : instrument.refusals) text += "; " + refusal;
    say(text);
    return NOT_FOUND;
}

std::unique_ptr<PortDirectory> portsFor(const QString& device) {
    if (device.isEmpty()) return std::make_unique<SystemPortDirectory>();
    const QString path =
        device.contains(QLatin1Char('/')) ? QFileInfo(device).absoluteFilePath() : device;
    return std::make_unique<FixedPortDirectory>(
        std::map<int, std::string>{{1, path.toStdString()}});
}

}  // namespace travenor::cli
