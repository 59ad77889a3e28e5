/*
 * Tests ReplyDecoder, which takes reply frames from the serial link and routes them by kind,
 * marking the link alive with LinkSupervisor for every valid frame. Live readings go to
 * LiveReadings. The record count, the records and the end of records go to the RecordSink. A
 * port-found reply reopens the named port through the link. Recording sinks capture the order and
 * content of the calls so each test can check them.
 */
#include <gtest/gtest.h>

#include "link/LinkSupervisor.h"
#include "link/LiveReadings.h"
#include "link/RecordSink.h"
#include "link/ReplyDecoder.h"
#include "link/SerialLink.h"
#include "support/FakePort.h"
#include "support/FakeViews.h"
#include "support/Frames.h"
#include "text/CurrentText.h"
#include "text/RatioText.h"
#include "text/RecordText.h"

namespace travenor {
namespace {

// Logs each sink call as text in call order and keeps every record with its number.
struct RecordingSink : RecordSink {
    std::vector<std::string> calls;
    std::vector<std::pair<std::int32_t, Record>> records;
    void acceptRecordCount(std::int32_t count) override {
        calls.push_back("count " + std::to_string(count));
    }
    void acceptRecord(std::int32_t number, const Record& record) override {
        calls.push_back("record " + std::to_string(number));
        records.emplace_back(number, record);
    }
    void endOfRecords() override { calls.push_back("end"); }
};

struct RecordingLive : LiveReadings {
    std::vector<DecodedReply> readings;
    void showLiveReading(const DecodedReply& reading) override { readings.push_back(reading); }
};

struct ReplyDecoderTest : ::testing::Test {
    test::FakePort port;
    test::FakeViews views;
    SerialLink link{port, views};
    LinkSupervisor supervisor{link, views, [] { return false; }};
    RecordingLive live;
    RecordingSink sink;
    ReplyDecoder decoder{link, supervisor, views, live, sink};

    void loseLink() {
        for (int i = 0; i <= LinkSupervisor::TOLERATED_SILENT_TICKS; ++i)
            supervisor.discoveryTick();
    }
};

TEST_F(ReplyDecoderTest, EveryValidFrameMarksTheLinkAlive) {
    // Tries all sixteen kinds, with channels cycling 0 to 2, each starting from a lost link so
    // that decoding has something to restore.
    for (std::uint8_t kind = 0; kind < 16; ++kind) {
        loseLink();
        ASSERT_FALSE(supervisor.isLinked());
        decoder.decodeReply(test::frameOfKind(kind, kind % 3));
        EXPECT_TRUE(supervisor.isLinked()) << int(kind);
        EXPECT_EQ(supervisor.silentTicks(), 0);
    }
}

TEST_F(ReplyDecoderTest, LiveFramesGoToTheLiveReadingsWhole) {
    decoder.decodeReply(test::exampleLiveFrame());
    // A record frame in between must reach only the sink, never the live readings.
    decoder.decodeReply(test::recordFrame(7, 2));
    ASSERT_EQ(live.readings.size(), 1u);
    const DecodedReply& r = live.readings.front();
    EXPECT_EQ(currentText(r.primary), "120.0A");
    EXPECT_EQ(currentText(r.secondary[0]), "1.000A");
    EXPECT_EQ(ratioErrorText(r.error), "+0.5%");
    EXPECT_EQ(r.channel, 0);
    EXPECT_EQ(r.setPrimary, 600);
    EXPECT_EQ(r.rated, 50);
    EXPECT_TRUE(sink.calls == std::vector<std::string>{"record 7"});
}

// The answer to a probe reopens the port it names; a port named once linked,
// or one the program does not open, changes nothing.
TEST_F(ReplyDecoderTest, PortFoundReopensThatPortOnlyWhileDiscovering) {
    const struct {
        bool linked;
        std::uint8_t named;
        int opened;  // the port open after it
    } cases[] = {{false, 3, 3}, {false, 16, 16}, {true, 5, 1}, {false, 0, 1}, {false, 200, 1}};
    for (const auto& c : cases) {
        views.port = "1";
        link.openPort();
        // Each case starts from port 1 with the link lost, the only state in which a probe answer
        // reopens a port.
        loseLink();
        if (c.linked) decoder.decodeReply(test::recordFrame(1, 0));
        decoder.decodeReply(test::portFoundFrame(c.named));
        EXPECT_TRUE(port.openNow) << int(c.named);
        EXPECT_EQ(port.openNumber, c.opened) << int(c.named) << (c.linked ? " linked" : "");
        EXPECT_EQ(views.port, std::to_string(c.opened)) << int(c.named);
    }
}

TEST_F(ReplyDecoderTest, DownloadKindsGoToTheRecordSink) {
    decoder.decodeReply(test::countFrame(513));
    decoder.decodeReply(test::recordFrame(7, 2));
    decoder.decodeReply(test::frameOfKind(5));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"count 513", "record 7", "end"}));
    const Record& r = sink.records.at(0).second;
    // The record from recordFrame(7, 2) decodes to these texts, channel 2 included.
    EXPECT_EQ(recordTexts(r),
              (RecordTexts{"120.0A", "1.000A", "0.000A", "0.000A", "+0.5%", "0/5A", 2}));
}

TEST_F(ReplyDecoderTest, ReceiveDecodesOnlyValidFrames) {
    link.openPort();
    auto bad = test::bytesOf(test::exampleLiveFrame());
    // Flipping one bit of byte 19 makes the frame invalid, so receive neither decodes it nor marks
    // the link alive.
    bad[19] ^= 1;
    port.receive(bad);
    decoder.receive();
    EXPECT_FALSE(supervisor.isLinked());
    port.receive(test::bytesOf(test::exampleLiveFrame()));
    decoder.receive();
    // The same frame, intact, is decoded at once, and its reading reaches the live readings.
    EXPECT_TRUE(supervisor.isLinked());
    ASSERT_EQ(live.readings.size(), 1u);
    EXPECT_EQ(currentText(live.readings.front().primary), "120.0A");
}

}  // namespace
}  // namespace travenor
