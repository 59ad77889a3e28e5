/*
 * Tests LinkSupervisor. On each discovery tick while unlinked it moves the scan to the next serial
 * port and probes it. It counts silent ticks to decide that the link is lost, and on each poll
 * tick it polls the instrument only when linked and not downloading. A fixture wires it to a
 * SerialLink over a fake port and fake views, with a flag the tests set as the download state.
 */
#include <gtest/gtest.h>

#include "link/LinkSupervisor.h"
#include "link/SerialLink.h"
#include "support/FakePort.h"
#include "support/FakeViews.h"
#include "support/Frames.h"

namespace travenor {
namespace {

struct LinkSupervisorTest : ::testing::Test {
    test::FakePort port;
    test::FakeViews views;
    SerialLink link{port, views};
    bool downloading = false;
    LinkSupervisor supervisor{link, views, [this] { return downloading; }};

    // Silence long enough for the link to count as lost.
    void loseLink() {
        // Runs TOLERATED_SILENT_TICKS + 1 ticks, because the first tick past the tolerance ends
        // the link.
        for (int i = 0; i <= LinkSupervisor::TOLERATED_SILENT_TICKS; ++i)
            supervisor.discoveryTick();
        // Drops what those ticks wrote, so a test sees only what it causes.
        port.written.clear();
    }
};

TEST_F(LinkSupervisorTest, ScanMovesToTheNextPortAndProbesIt) {
    // The tick moves to the next port and wraps 16 to 1; any text that is not a port from 1 to 15
    // restarts at 1. The probe's last byte is 0x60 plus the new port: 0x61 for 1 up to 0x70 for
    // 16.
    const std::tuple<const char*, const char*, std::uint8_t> cases[] = {
        {"16", "1", 0x61},  {"1", "2", 0x62},   {"5", "6", 0x66},
        {"15", "16", 0x70}, {"abc", "1", 0x61}, {"", "1", 0x61},
        {"40", "1", 0x61},  {"0", "1", 0x61},   {"-5", "1", 0x61},
    };
    for (const auto& [before, after, probe] : cases) {
        views.port = before;
        supervisor.discoveryTick();
        EXPECT_EQ(views.port, after) << before;
        EXPECT_EQ(port.openNumber, std::stoi(after)) << before;
        EXPECT_EQ(port.takeWritten(), test::command({0x64, 0x65, 0xEA, probe})) << before;
    }
}

// A port whose adapter holds the reply past the tick keeps the scan for as
// many ticks as the answer takes: 6.25 ms on the line and the hold.
TEST_F(LinkSupervisorTest, TheScanWaitsOnAPortWhoseAdapterHoldsTheReply) {
    const struct {
        int holdMs;
        int ticksOnPort;
    } cases[] = {{0, 1}, {13, 1}, {14, 2}, {16, 2}, {40, 3}};
    for (const auto& c : cases) {
        port.holds[2] = c.holdMs;
        views.port = "1";
        int ticks = 0;
        do {
            supervisor.discoveryTick();
            ++ticks;
        } while (views.port == "2");
        EXPECT_EQ(ticks - 1, c.ticksOnPort) << c.holdMs;
        EXPECT_EQ(port.opens.back(), 3) << c.holdMs;
    }
}

TEST_F(LinkSupervisorTest, LinkedTickOnlyCounts) {
    views.port = "4";
    link.openPort();
    supervisor.markAlive();
    const auto opens = port.opens.size();
    supervisor.discoveryTick();
    EXPECT_EQ(views.port, "4");
    EXPECT_EQ(port.opens.size(), opens);
    EXPECT_TRUE(port.written.empty());
    // While linked, a tick neither changes nor probes the port; it only adds one silent tick.
    EXPECT_EQ(supervisor.silentTicks(), 1);
}

TEST_F(LinkSupervisorTest, WatchdogDeclaresLossOnThe31stSilentTickAndCapsAt1300) {
    supervisor.markAlive();
    // Thirty silent ticks are tolerated and the 31st ends the link. The count then stops growing
    // at 1300, and markAlive resets it to 0.
    for (int i = 0; i < 30; ++i) supervisor.discoveryTick();
    EXPECT_TRUE(supervisor.isLinked());
    supervisor.discoveryTick();
    EXPECT_FALSE(supervisor.isLinked());
    for (int i = 0; i < 5000; ++i) supervisor.discoveryTick();
    EXPECT_EQ(supervisor.silentTicks(), 1300);
    supervisor.markAlive();
    EXPECT_EQ(supervisor.silentTicks(), 0);
    EXPECT_TRUE(supervisor.isLinked());
}

TEST_F(LinkSupervisorTest, AfterLossTheScanGoesOnFromThePortAfterTheInstrument) {
    views.port = "5";
    link.openPort();
    supervisor.markAlive();
    for (int i = 0; i < 31; ++i) supervisor.discoveryTick();
    port.written.clear();
    supervisor.discoveryTick();
    // The scan resumes from the instrument's port 5, so it opens and probes port 6.
    EXPECT_EQ(views.port, "6");
    EXPECT_EQ(port.takeWritten(), test::command({0x64, 0x65, 0xEA, 0x66}));
}

TEST_F(LinkSupervisorTest, PollOnlyWhileLinkedAndNotDownloading) {
    link.openPort();
    // Each case gives linked, downloading, and whether the poll command goes out. Only a linked,
    // idle supervisor sends it.
    const std::tuple<bool, bool, bool> cases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& [linked, busy, sends] : cases) {
        if (linked) {
            supervisor.markAlive();
        } else {
            loseLink();
        }
        downloading = busy;
        supervisor.pollTick();
        EXPECT_EQ(port.takeWritten(),
                  sends ? test::command({0x64, 0x65, 0x75, 0x30}) : std::vector<std::uint8_t>{})
            << (linked ? "linked" : "unlinked") << (busy ? ", downloading" : "");
    }
}

}  // namespace
}  // namespace travenor
