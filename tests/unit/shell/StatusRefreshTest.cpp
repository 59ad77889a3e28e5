/*
 * Covers StatusRefresh in two layers. statusFor is a pure mapping from link state, download state
 * and the current tick periods to what the window shows. The refresh itself runs on CoreOnFakes,
 * with a fake port, link supervisor, download and views. The fixture sets the discovery tick to
 * 100 and the download tick to 0 before loadMainWindow, which opens the port and shows the empty
 * table. Later tests drive the supervisor, port, presenter or download directly and then call
 * refreshStatus to see the result.
 */
#include <gtest/gtest.h>

#include "link/LinkSupervisor.h"
#include "session/LivePresenter.h"
#include "shell/StatusRefresh.h"
#include "support/CoreOnFakes.h"
#include "support/Frames.h"

namespace travenor {
namespace {

// Tests compare against these named periods, never against their values.
constexpr int SCAN = StatusRefresh::SCANNING_PERIOD;
constexpr int LINKED = StatusRefresh::LINKED_PERIOD;
constexpr int DOWNLOAD = StatusRefresh::DOWNLOAD_PERIOD;

TEST(StatusPolicy, EveryStateAndPeriod) {
    // Each state is linked, downloading, discovery period and download period; each expected row
    // lists the fields in the order they are checked below.
    const struct {
        const char* what;
        StatusState state;
        StatusShown shown;
    } rows[] = {
        {"scanning",
         {false, false, 100, 0},
         {"Unconnect", "Device Finding...", true, false, true, SCAN, 0}},
        {"scanning, already fast",
         {false, false, SCAN, 0},
         {"Unconnect", "Device Finding...", true, false, true, SCAN, 0}},
        {"just linked: the scan slows",
         {true, false, SCAN, 0},
         {"Connected", "", true, false, false, LINKED, 0}},
        {"linked, start-up period kept",
         {true, false, 100, 0},
         {"Connected", "", true, false, false, 100, 0}},
        {"download starts: its tick starts",
         {true, true, LINKED, 0},
         {"Connected", "Reading...", false, true, false, LINKED, DOWNLOAD}},
        {"download runs, another period kept",
         {true, true, LINKED, 30},
         {"Connected", "Reading...", false, true, false, LINKED, 30}},
        {"download over: its tick stops",
         {true, false, LINKED, DOWNLOAD},
         {"Connected", "", true, false, false, LINKED, 0}},
        {"download over, another period kept",
         {true, false, LINKED, 30},
         {"Connected", "", true, false, false, LINKED, 30}},
        {"unlinked while downloading",
         {false, true, LINKED, DOWNLOAD},
         {"Unconnect", "Reading...", false, true, true, SCAN, DOWNLOAD}},
    };
    // The rows prove the period rules. Unlinked always forces the discovery period to SCAN, and
    // linking changes only SCAN to LINKED, so 100 is kept. A download sets its period only from 0
    // and clears it only from DOWNLOAD; any other value, such as 30, is kept. Unlinked while
    // downloading keeps Reading and keeps the commands held.
    for (const auto& row : rows) {
        const StatusShown shown = statusFor(row.state);
        EXPECT_STREQ(shown.connection, row.shown.connection) << row.what;
        EXPECT_STREQ(shown.activity, row.shown.activity) << row.what;
        EXPECT_EQ(shown.recordCommandsEnabled, row.shown.recordCommandsEnabled) << row.what;
        EXPECT_EQ(shown.progressEnabled, row.shown.progressEnabled) << row.what;
        EXPECT_EQ(shown.blankReadings, row.shown.blankReadings) << row.what;
        EXPECT_EQ(shown.discoveryPeriod, row.shown.discoveryPeriod) << row.what;
        EXPECT_EQ(shown.downloadPeriod, row.shown.downloadPeriod) << row.what;
    }
}

// The refresh on fakes: what it reads, what it writes, what it ends.
struct StatusRefreshTest : ::testing::Test, test::CoreOnFakes {
    void SetUp() override {
        // Both ticks are seeded before loading, so the first refresh sees a start-up discovery
        // period of 100 and a stopped download tick.
        views.periods = {{Tick::Discovery, 100}, {Tick::Download, 0}};
        status.loadMainWindow();
    }
};

TEST_F(StatusRefreshTest, LoadOpensThePortAndShowsTheEmptyTable) {
    // loadMainWindow opens the port once and shows slots 1 to 3500.
    EXPECT_TRUE(link.portOpen());
    EXPECT_EQ(port.openNumber, 1);
    EXPECT_EQ(views.progress, 0);
    EXPECT_EQ(views.table, tableText(store, 1, 3500));
    EXPECT_EQ(views.print, views.table);
}

TEST_F(StatusRefreshTest, TheBarShowsTheConnectionOfTheTickBefore) {
    // The port number "7" is shown as "COM7".
    views.port = "7";
    status.refreshStatus();
    EXPECT_EQ(views.sizeHolds, 1);
    // The first status-bar field lags one refresh behind: empty at first, then Unconnect, then
    // Connected.
    EXPECT_EQ(views.statusBar, (std::array<std::string, 3>{"", StatusRefresh::MAKER, "12:34:56"}));
    EXPECT_EQ(views.connection, "Unconnect");
    EXPECT_EQ(views.portName, "COM7");
    EXPECT_EQ(views.portState, "ComOpen");
    EXPECT_EQ(views.activity, "Device Finding...");
    for (const auto& text : views.primary) EXPECT_EQ(text, "- - - -");
    EXPECT_EQ(views.setRatio, "Set:---/-.-A");
    EXPECT_EQ(views.period(Tick::Discovery), SCAN);

    // Marking the link alive gives Connected and slows discovery from SCAN to LINKED.
    supervisor.markAlive();
    status.refreshStatus();
    EXPECT_EQ(views.statusBar[0], "Unconnect");
    EXPECT_EQ(views.connection, "Connected");
    EXPECT_EQ(views.period(Tick::Discovery), LINKED);
    // Closing the port shows ComClose on the next refresh.
    port.close();
    status.refreshStatus();
    EXPECT_EQ(views.statusBar[0], "Connected");
    EXPECT_EQ(views.portState, "ComClose");
}

TEST_F(StatusRefreshTest, LinkedReadingsStayAndADownloadHoldsTheCommands) {
    // While linked, readings are not blanked, so the presented 120.0A survives the refresh.
    supervisor.markAlive();
    core.presenter().showLiveReading(DecodedReply::from(test::exampleLiveFrame()));
    download.startDownload();
    status.refreshStatus();
    EXPECT_EQ(views.primary[0], "120.0A");
    EXPECT_FALSE(views.recordCommandsEnabled);
    EXPECT_TRUE(views.progressEnabled);
    EXPECT_EQ(views.activity, "Reading...");
    EXPECT_EQ(views.period(Tick::Download), DOWNLOAD);
}

// The session ends a download on the tick that finds no instrument; the
// refresh after it stops the download tick and frees the commands.
TEST_F(StatusRefreshTest, ATickWithoutTheInstrumentEndsTheDownload) {
    // A download of 4 records stops after accepting record 1.
    download.startDownload();
    download.acceptRecordCount(4);
    download.acceptRecord(1, DecodedReply::from(test::recordFrame(1)).record());
    // This sets the period a refresh during the download would have set, so the refresh after the
    // lost link must return it to 0.
    views.periods[Tick::Download] = DOWNLOAD;
    // The discovery tick finds no instrument and ends the download.
    core.tick(Tick::Discovery);
    status.refreshStatus();
    EXPECT_FALSE(download.isDownloading());
    EXPECT_TRUE(views.recordCommandsEnabled);
    EXPECT_EQ(views.period(Tick::Download), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.shown[0].first,
        "Read stopped after record 1 of 4: the link to the instrument was lost.\r\nPress Read "
        "to fetch them again.");
}

// Read before any instrument answered: no link was lost, none was there.
TEST_F(StatusRefreshTest, ReadWithoutAnInstrumentSaysNoneIsConnected) {
    download.startDownload();
    // The tick alone ends the download and shows the message; no refresh is needed.
    core.tick(Tick::Discovery);
    EXPECT_FALSE(download.isDownloading());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first,
              "Read cannot fetch records: no instrument is connected.\r\nConnect the instrument "
              "and press Read once the status bar says Connected.");
    EXPECT_EQ(download.outcome().end, DownloadOutcome::End::StoppedShort);
}

}  // namespace
}  // namespace travenor
