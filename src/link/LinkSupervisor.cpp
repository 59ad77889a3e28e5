#include "link/LinkSupervisor.h"

#include <cmath>
#include <utility>

#include "link/CommandFrame.h"
#include "link/PortSelection.h"
#include "link/SerialLink.h"
#include "platform/AdapterLatency.h"
#include "platform/Log.h"

namespace travenor {

LinkSupervisor::LinkSupervisor(SerialLink& link, PortSelection& selection,
                               std::function<bool()> downloading)
    : link(link),
      selection(selection),
      downloading(std::move(downloading)),
      firstPort(SerialLink::FIRST_PORT),
      lastPort(SerialLink::LAST_PORT) {}

void LinkSupervisor::discoveryTick() {
    if (!linked && waitingTicks > 0) {
        // The port stays open: its adapter still holds the answer.
        --waitingTicks;
    } else if (!linked) {
        // A box that holds no number (the user typed into it) restarts the scan at port 1.
        const auto current = selection.selectedPort();
        int next = current && *current < lastPort ? *current + 1 : firstPort;
        if (next < firstPort) next = firstPort;
        selection.showPort(next);
        qCDebug(logScan) << "probing port" << next;
        link.openPort();
        link.sendCommand(PROBE_COMMAND_BASE + next);
        // A USB serial adapter with a 16 ms latency timer hands the reply on
        // 22 ms after the request: past the tick, and lost to the next port.
        const double answered = EXCHANGE_MS + link.replyHoldMs(next);
        waitingTicks = static_cast<int>(std::ceil(answered / SCAN_TICK_MS)) - 1;
    }
    if (silent < SILENT_TICKS_CAP + 1) ++silent;
    if (silent > TOLERATED_SILENT_TICKS) {
        if (linked)
            qCInfo(logLink) << "instrument lost: no answer for" << TOLERATED_SILENT_TICKS + 1
                            << "discovery ticks";
        linked = false;
    }
    if (silent > SILENT_TICKS_CAP) silent = SILENT_TICKS_CAP;
}

void LinkSupervisor::pollTick() {
    if (linked && !downloading()) link.sendCommand(LIVE_READING_COMMAND);
}

void LinkSupervisor::markAlive() {
    if (!linked)
        qCInfo(logLink).noquote() << "instrument found on port"
                                  << selection.selectedPort().value_or(0);
    linked = true;
    answered = true;
    silent = 0;
}

}  // namespace travenor
