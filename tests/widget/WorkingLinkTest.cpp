#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QProgressBar>

#include "platform/QtSerialPort.h"
#include "support/AppFixture.h"
#include "support/Frames.h"
#include "support/Wait.h"

namespace travenor {
namespace {

using test::AppFixture;

// Finding the instrument, its live readings and the status on the real window.
struct WorkingLink : AppFixture {};

constexpr Control READINGS[] = {Control::PrimaryR,   Control::PrimaryS,   Control::PrimaryT,
                                Control::SecondaryR, Control::SecondaryS, Control::SecondaryT};

TEST_F(WorkingLink, StartUpState) {
    const std::string emptyTable = std::string(44, ' ') + "Travenor\r\n" +
                                   "    NO.       Ih       Ir          Is         It      F.Er     "
                                   "Ratio      CH                \r\n";
    EXPECT_EQ(t(Control::Table), emptyTable);
    EXPECT_EQ(t(Control::PrintBuffer), emptyTable);
    EXPECT_TRUE(app->store().isEmpty(0));
    EXPECT_TRUE(app->store().isEmpty(3500));
    EXPECT_TRUE(app->store().isEmpty(4000));
    EXPECT_FALSE(window().isVisible(Control::Progress));
    EXPECT_FALSE(window().isVisible(Control::HighVoltageBattery));
    EXPECT_FALSE(window().isVisible(Control::LowVoltageBattery));
    EXPECT_FALSE(window().isVisible(Control::PrintBuffer));
    EXPECT_EQ(port->openedPort(), 0);  // port 1 has no instrument and no device

    refresh();
    EXPECT_EQ(t(Control::ConnectionPanel),
              "Text3");  // the box is rewritten after the panel copies it
    EXPECT_EQ(t(Control::MakerPanel), "Travenor's Software");
    EXPECT_FALSE(t(Control::TimePanel).empty());
    EXPECT_EQ(t(Control::PortName), "COM1");
    EXPECT_EQ(t(Control::PortState), "ComClose");
    EXPECT_EQ(t(Control::Connection), "Unconnect");
    EXPECT_EQ(t(Control::Activity), "Device Finding...");
    for (const Control label : READINGS) EXPECT_EQ(t(label), "- - - -");
    EXPECT_EQ(t(Control::SetRatio), "Set:---/-.-A");
    EXPECT_EQ(t(Control::MeasuredRatio), "Rat:---/-.-A");
    EXPECT_EQ(period(Tick::Discovery), 20);
    EXPECT_EQ(period(Tick::Download), 0);
    refresh();
    EXPECT_EQ(t(Control::ConnectionPanel), "Unconnect");
}

TEST_F(WorkingLink, ScanFindsTheInstrumentAndShowsItsReadings) {
    refresh();
    window().setText(Control::PortBox, "16");
    discovery();
    EXPECT_EQ(t(Control::PortBox), "1");
    for (int port = 2; port <= 3; ++port) {
        discovery();
        EXPECT_EQ(t(Control::PortBox), std::to_string(port));
    }
    EXPECT_EQ(requests(), std::vector<std::int32_t>{60003});  // only port 3 has a line to write to
    pump();
    EXPECT_TRUE(supervisor().isLinked());
    EXPECT_EQ(t(Control::PortBox), "3");
    EXPECT_EQ(port->openedPort(), 3);

    refresh();
    EXPECT_EQ(t(Control::PortName), "COM3");
    EXPECT_EQ(t(Control::PortState), "ComOpen");
    EXPECT_EQ(t(Control::Connection), "Connected");
    EXPECT_EQ(t(Control::Activity), "");
    EXPECT_EQ(period(Tick::Discovery), 70);

    // A live reading from the instrument.
    app->supervisor().pollTick();
    EXPECT_EQ(requests(), std::vector<std::int32_t>{30000});
    pump();
    EXPECT_NE(t(Control::SecondaryR), "- - - -");
    EXPECT_EQ(t(Control::SetRatio), "Set:600/5A");
    EXPECT_EQ(t(Control::MeasuredRatio).substr(0, 4), "Rat:");

    // The example frame on the real window.
    port->inject(test::bytesOf(test::exampleLiveFrame()));
    EXPECT_EQ(t(Control::PrimaryR), "120.0A");
    EXPECT_EQ(t(Control::PrimaryS), "- - - -");
    EXPECT_EQ(t(Control::SecondaryR), "1.000A");
    EXPECT_EQ(t(Control::SecondaryS), "0.000A");
    EXPECT_EQ(t(Control::RatioErrorR), "+0.5%");
    EXPECT_EQ(t(Control::RatioErrorS), "0.0%");
    EXPECT_EQ(t(Control::MeasuredRatio), "Rat:600/5A");
    port->inject(test::bytesOf(test::batteriesLowFrame()));
    EXPECT_TRUE(window().isVisible(Control::HighVoltageBattery));
    EXPECT_TRUE(window().isVisible(Control::LowVoltageBattery));
}

TEST_F(WorkingLink, LinkLossBlanksReadingsAndTheScanFindsTheInstrumentAgain) {
    connect();
    ReplyFrame f = test::exampleLiveFrame();
    f.bytes[15] |= 0x80;
    f.seal();
    port->inject(test::bytesOf(f));
    ASSERT_EQ(t(Control::RatioErrorR), "+0.5%");

    for (int tick = 1; tick <= 30; ++tick) discovery();
    refresh();
    EXPECT_EQ(t(Control::Connection), "Connected");
    discovery();  // the 31st silent tick
    EXPECT_FALSE(supervisor().isLinked());
    refresh();
    EXPECT_EQ(t(Control::Connection), "Unconnect");
    EXPECT_EQ(t(Control::Activity), "Device Finding...");
    EXPECT_EQ(period(Tick::Discovery), 20);
    for (const Control label : READINGS) EXPECT_EQ(t(label), "- - - -");
    EXPECT_EQ(t(Control::SetRatio), "Set:---/-.-A");
    EXPECT_EQ(t(Control::MeasuredRatio), "Rat:---/-.-A");
    EXPECT_EQ(t(Control::RatioErrorR), "+0.5%");  // ratio errors and battery flags keep their state
    EXPECT_TRUE(window().isVisible(Control::LowVoltageBattery));

    // The scan goes on from port 4 and comes round to the instrument on port 3.
    discovery();
    EXPECT_EQ(t(Control::PortBox), "4");
    for (int i = 0; i < 16 && !supervisor().isLinked(); ++i) {
        pump();
        if (!supervisor().isLinked()) discovery();
    }
    EXPECT_TRUE(supervisor().isLinked());
    EXPECT_EQ(t(Control::PortBox), "3");
    refresh();
    EXPECT_EQ(t(Control::Connection), "Connected");
}

// The window through the states of the status: scanning, linked, reading,
// linked again. (Every state and period of the policy is a unit test.)
TEST_F(WorkingLink, TheWindowShowsEachStateOfTheStatus) {
    const auto expectState = [this](const char* what, const char* connection, const char* activity,
                                    bool commands, bool bar, int discovery, int downloadPeriod) {
        refresh();
        EXPECT_EQ(t(Control::Connection), connection) << what;
        EXPECT_EQ(t(Control::Activity), activity) << what;
        for (const Control button :
             {Control::OpenButton, Control::ReadButton, Control::SaveButton, Control::ClearButton})
            EXPECT_EQ(window().isEnabled(button), commands) << indexOf(button) << " " << what;
        EXPECT_TRUE(window().isEnabled(Control::ExitButton)) << what;
        EXPECT_TRUE(window().isEnabled(Control::PrintButton)) << what;
        EXPECT_EQ(window().isEnabled(Control::Progress), bar) << what;
        EXPECT_EQ(period(Tick::Discovery), discovery) << what;
        EXPECT_EQ(period(Tick::Download), downloadPeriod) << what;
    };
    expectState("scanning", "Unconnect", "Device Finding...", true, false, 20, 0);
    connect();
    expectState("linked", "Connected", "", true, false, 70, 0);
    app->runCommand(Command::Read);
    expectState("reading", "Connected", "Reading...", false, true, 70, 50);
    for (int i = 0; i < 100 && download().isDownloading(); ++i) pump();
    ASSERT_FALSE(download().isDownloading());
    expectState("read", "Connected", "", true, false, 70, 0);
}

TEST_F(WorkingLink, ClearKeepsProgressAndStatus) {
    connect();
    window().setValue(Control::Progress, 42);
    app->runCommand(Command::Clear);
    EXPECT_EQ(window().value(Control::Progress), 42);
    EXPECT_EQ(t(Control::Connection), "Connected");
}

TEST_F(WorkingLink, PortBoxTooltipNamesTheDevice) {
    auto tipOf = [this](const char* name) {
        QWidget* widget = window().findChild<QWidget*>(name);
        QHelpEvent show(QEvent::ToolTip, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(widget, &show);
        return widget->toolTip();
    };
    window().setText(Control::PortBox, "3");
    EXPECT_NE(tipOf("Combo1").indexOf("simulated instrument"), -1);
    window().setText(Control::PortBox, "4");
    EXPECT_EQ(tipOf("Text1").indexOf("simulated instrument"), -1);
    EXPECT_NE(tipOf("Text1").indexOf("No device"), -1);
    // It follows the box as the scan moves it, without waiting to be shown.
    window().setText(Control::PortBox, "3");
    EXPECT_TRUE(test::waitFor(
        [&] { return window().findChild<QWidget*>("Combo1")->toolTip().contains("simulated"); },
        1000));

    // A device of the system's is there or not, whatever its name says.
    const QtSerialPort port(std::make_unique<FixedPortDirectory>(
        std::map<int, std::string>{{1, "/dev/null"}, {2, "/nonexistent/ttyUSB7"}}));
#ifndef _WIN32
    EXPECT_TRUE(port.devicePresent(1));  // Windows lists its ports; none is a path
#endif
    EXPECT_FALSE(port.devicePresent(2));
    EXPECT_FALSE(port.devicePresent(3));
}

// An adapter whose latency timer is above 2 ms is told in the status bar's
// tooltip while linked, and its fix is offered once; one of 1 ms is not.
TEST_F(WorkingLink, ASlowAdapterIsToldAndItsFixOfferedOnce) {
    const auto tip = [this] { return window().findChild<QWidget*>("Panel1")->toolTip(); };
    const struct {
        int milliseconds;
        bool told;
    } adapters[] = {{16, true}, {1, false}};
    for (const auto& a : adapters) {
        latency = AdapterLatency{"FTDIBUS\\VID_0403+PID_6001+A1", a.milliseconds, "key"};
        latencyOffers = 0;
        for (int round = 0; round < 2; ++round) {
            connect();
            EXPECT_EQ(tip().contains("about 89 s instead of 25 s"), a.told) << a.milliseconds;
            for (int tick = 0; tick <= 31; ++tick) discovery();  // silent: the link is lost
            ASSERT_FALSE(supervisor().isLinked());
            EXPECT_TRUE(tip().isEmpty());
        }
        EXPECT_EQ(latencyOffers, a.told ? 1 : 0) << a.milliseconds;
    }
}

// The in-process port with line timing: an exchange takes the line's 6.25 ms
// plus the instrument's turnaround, delivered through the event loop.
TEST(SimPortTiming, ExchangeTakesTheLineTimePlusTurnaround) {
    sim::Config config;
    config.turnaroundMs = 1;
    sim::SimPort port(std::make_unique<sim::InstrumentModel>(config), 3, true);
    ASSERT_TRUE(port.open(3, LineSettings{}));
    port.setReceiveThreshold(20);
    int replies = 0;
    QElapsedTimer clock;
    double total = 0;
    port.setReceiveHandler([&] {
        total += clock.nsecsElapsed() / 1e6;
        port.read(20);
        ++replies;
    });
    for (int i = 0; i < 20; ++i) {
        const int before = replies;
        clock.start();
        port.write(CommandFrame::forValue(30000).toBytes());
        EXPECT_EQ(replies, before);  // never inside the write
        ASSERT_TRUE(test::waitFor([&] { return replies > before; }, 1000));
    }
    const double mean = total / 20;
    std::printf("in-process exchange: %.2f ms (line 6.25 ms + turnaround 1 ms)\n", mean);
    EXPECT_GE(mean, 6.0);
    EXPECT_LT(mean, 100.0);
}

}  // namespace
}  // namespace travenor
