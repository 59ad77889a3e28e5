/*
 * Checks how LivePresenter turns one decoded live reply into the window's texts: each phase's
 * primary, secondary and ratio error, the set and measured ratio labels, and two battery warnings.
 * Each test starts from test::exampleLiveFrame, edits some bytes, reseals the frame and hands it
 * through DecodedReply::from to showLiveReading. CountingViews keeps the fake views' texts and
 * also counts how often a primary text really changes, so a repeated reading can be shown to leave
 * the screen alone. The last test covers showNoInstrument, which runs after a reading has already
 * been shown.
 */
#include <gtest/gtest.h>

#include "link/DecodedReply.h"
#include "session/LivePresenter.h"
#include "support/FakeViews.h"
#include "support/Frames.h"

namespace travenor {
namespace {

struct LivePresenterTest : ::testing::Test {
    // Counts the primaries' changes: the window paints and announces each.
    struct CountingViews : test::FakeViews {
        // Counts real changes, not calls: it goes up only when the new text differs from the one
        // already held for that phase. Tests reset it to zero between readings.
        int primaryChanges = 0;
        void showPrimary(Phase phase, const std::string& text) override {
            // The comparison must run before the base call stores the new text, or every call
            // would compare equal. The bool adds as 0 or 1.
            primaryChanges += primary[static_cast<std::size_t>(phase)] != text;
            FakeViews::showPrimary(phase, text);
        }
    } views;
    // Members are built in declaration order, so views exists before the presenter that is given
    // it.
    LivePresenter presenter{views};

    void present(const ReplyFrame& frame) { presenter.showLiveReading(DecodedReply::from(frame)); }
};

TEST_F(LivePresenterTest, ExampleLiveFrameFillsPhaseR) {
    // Both warnings start set, so the test proves the example frame clears them rather than simply
    // leaving them alone.
    views.highVoltageBatteryLow = true;
    views.lowVoltageBatteryLow = true;
    present(test::exampleLiveFrame());
    EXPECT_EQ(views.primary[0], "120.0A");
    // Only phase R shows a primary. The other phases show the dash placeholder, while their
    // secondaries and errors read as zero.
    EXPECT_EQ(views.primary[1], "- - - -");
    EXPECT_EQ(views.primary[2], "- - - -");
    EXPECT_EQ(views.secondary[0], "1.000A");
    EXPECT_EQ(views.secondary[1], "0.000A");
    EXPECT_EQ(views.secondary[2], "0.000A");
    EXPECT_EQ(views.ratioError[0], "+0.5%");
    EXPECT_EQ(views.ratioError[1], "0.0%");
    EXPECT_EQ(views.ratioError[2], "0.0%");
    EXPECT_EQ(views.setRatio, "Set:600/5A");
    EXPECT_EQ(views.measuredRatio, "Rat:600/5A");
    EXPECT_FALSE(views.highVoltageBatteryLow);
    EXPECT_FALSE(views.lowVoltageBatteryLow);
}

TEST_F(LivePresenterTest, ChannelPicksThePhaseThatShowsPrimaryAndError) {
    for (int channel = 0; channel < 3; ++channel) {
        ReplyFrame f = test::exampleLiveFrame();
        // Each phase's byte pair sits 3 bytes after the previous one, so channel 2 rewrites bytes
        // 9 and 10.
        f.setChannelAndKind(channel, 2);
        // The measured phase's own secondary is the second reading of the ratio.
        f.bytes[3 + 3 * channel] = 0x03;
        f.bytes[4 + 3 * channel] = 0xE8;
        // Every test here reseals after editing bytes and before presenting the frame.
        f.seal();
        present(f);
        // The counter is reset only after the first present, so it measures just the second,
        // identical reading.
        views.primaryChanges = 0;
        present(f);  // the same reading again changes nothing on screen
        EXPECT_EQ(views.primaryChanges, 0) << channel;
        for (int c = 0; c < 3; ++c) {
            // The phase chosen in an earlier loop pass must fall back to dashes and 0.0%, so only
            // the current channel shows values.
            EXPECT_EQ(views.primary[c], c == channel ? "120.0A" : "- - - -") << channel;
            EXPECT_EQ(views.ratioError[c], c == channel ? "+0.5%" : "0.0%") << channel;
        }
        EXPECT_EQ(views.measuredRatio, "Rat:600/5A");
    }
}

TEST_F(LivePresenterTest, ErrorPrimaryShowsNoPhaseAndKeepsTheRatioErrors) {
    // A marker text makes "left untouched" distinguishable from "rewritten with the same value".
    views.ratioError = {"kept", "kept", "kept"};
    ReplyFrame f = test::exampleLiveFrame();
    f.bytes[0] = 0x4E;
    f.bytes[1] = 0x20;
    f.seal();
    present(f);
    for (const auto& text : views.primary) EXPECT_EQ(text, "- - - -");
    for (const auto& text : views.ratioError) EXPECT_EQ(text, "kept");
    EXPECT_EQ(views.measuredRatio, "Rat:---/5A");
}

TEST_F(LivePresenterTest, ChannelsBeyondTheThreePhasesReadNothingOutsideTheFrame) {
    // The ratio errors stay as the window starts them: a first reading of
    // no phase leaves them at 0.0%, not blank.
    ReplyFrame first = test::exampleLiveFrame();
    // Channel 3 is no phase. It is presented before any phase reading, so the errors still hold
    // their starting 0.0%.
    first.setChannelAndKind(3, 2);
    first.seal();
    present(first);
    for (const auto& text : views.ratioError) EXPECT_EQ(text, "0.0%");
    // Every channel from 3 to 15 must blank the measured ratio and phase R's primary without
    // reading per-phase bytes beyond the frame.
    for (int channel = 3; channel < 16; ++channel) {
        ReplyFrame f = test::exampleLiveFrame();
        f.setChannelAndKind(channel, 2);
        f.seal();
        present(f);
        EXPECT_EQ(views.measuredRatio, "Rat:---/5A") << channel;
        EXPECT_EQ(views.primary[0], "- - - -");
    }
}

TEST_F(LivePresenterTest, BatteryWarningsFollowBits7And6) {
    // Bit 7 drives lowVoltageBatteryLow and bit 6 drives highVoltageBatteryLow. 0x3F sets every
    // other bit and shows neither warning.
    const std::tuple<std::uint8_t, bool, bool> cases[] = {{0x80, true, false},
                                                          {0x40, false, true},
                                                          {0xC0, true, true},
                                                          {0x3F, false, false},
                                                          {0x00, false, false}};
    for (const auto& [byte15, low, high] : cases) {
        ReplyFrame f = test::exampleLiveFrame();
        f.bytes[15] = byte15;
        f.seal();
        present(f);
        EXPECT_EQ(views.lowVoltageBatteryLow, low) << int(byte15);
        EXPECT_EQ(views.highVoltageBatteryLow, high) << int(byte15);
    }
}

TEST_F(LivePresenterTest, SetRatioTexts) {
    // Bytes 15 and 16 give the primary with byte 15's two warning bits masked off, so 0xFF 0xFF
    // gives 16383. Byte 17 is in tenths: 15 gives 1.5A, 5 gives 0.5A, and 10 gives 1A with no
    // decimal.
    const std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, const char*> cases[] = {
        {0x02, 0x58, 0x32, "Set:600/5A"},
        {0x00, 0x00, 0x00, "Set:0/0A"},
        {0x00, 0x64, 15, "Set:100/1.5A"},
        {0x00, 0x64, 5, "Set:100/0.5A"},
        {0xFF, 0xFF, 10, "Set:16383/1A"}};
    for (const auto& [b15, b16, b17, text] : cases) {
        ReplyFrame f = test::exampleLiveFrame();
        f.bytes[15] = b15;
        f.bytes[16] = b16;
        f.bytes[17] = b17;
        f.seal();
        present(f);
        EXPECT_EQ(views.setRatio, text) << text;
    }
}

TEST_F(LivePresenterTest, NoInstrumentBlanksTheReadingsAndRatiosButNotTheErrors) {
    present(test::exampleLiveFrame());
    presenter.showNoInstrument();
    for (const auto& text : views.primary) EXPECT_EQ(text, "- - - -");
    for (const auto& text : views.secondary) EXPECT_EQ(text, "- - - -");
    // Ratio errors survive a lost instrument, so phase R keeps the value from the earlier reading.
    EXPECT_EQ(views.ratioError[0], "+0.5%");
    EXPECT_EQ(views.setRatio, "Set:---/-.-A");
    EXPECT_EQ(views.measuredRatio, "Rat:---/-.-A");
}

}  // namespace
}  // namespace travenor
