#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <memory>

#include "link/SerialLink.h"
#include "platform/QtSerialPort.h"
#include "support/FakeViews.h"
#include "support/Frames.h"
#include "support/Wait.h"

namespace travenor {
namespace {

// A pseudo-terminal whose far end (the master) the test holds.
struct PtyTest : ::testing::Test {
    int master = -1;
    std::string device;
    std::unique_ptr<QtSerialPort> port;
    test::FakeViews views;
    std::unique_ptr<SerialLink> link;

    void SetUp() override {
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::close(slave);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        device = name;
        port = std::make_unique<QtSerialPort>(
            std::make_unique<FixedPortDirectory>(std::map<int, std::string>{{5, device}}));
        link = std::make_unique<SerialLink>(*port, views);
        views.port = "5";
        link->openPort();
        ASSERT_TRUE(port->isOpen());
    }
    void TearDown() override {
        port.reset();
        if (master >= 0) ::close(master);
    }

    std::vector<std::uint8_t> readFarEnd(std::size_t count, int timeoutMs = 2000) {
        std::vector<std::uint8_t> bytes;
        test::waitFor(
            [&] {
                pollfd fd{master, POLLIN, 0};
                if (::poll(&fd, 1, 0) > 0) {
                    std::uint8_t buffer[64];
                    const ssize_t n = ::read(master, buffer, sizeof buffer);
                    if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
                }
                return bytes.size() >= count;
            },
            timeoutMs);
        return bytes;
    }
};

TEST_F(PtyTest, FramesArriveByteExactAtTheFarEnd) {
    const std::pair<std::int32_t, std::vector<std::uint8_t>> cases[] = {
        {30000, {0x64, 0x65, 0x75, 0x30}},
        {40000, {0x64, 0x65, 0x9C, 0x40}},
        {60016, {0x64, 0x65, 0xEA, 0x70}},
        {1, {0x64, 0x65, 0x00, 0x01}},
        {256, {0x64, 0x65, 0x01, 0x00}}};
    for (const auto& [value, bytes] : cases) {
        link->sendCommand(value);
        EXPECT_EQ(readFarEnd(4), bytes) << value;
    }
}

TEST_F(PtyTest, ReplyReachesTheReceiveStepAndTheRestWaits) {
    std::vector<ReplyFrame> frames;
    port->setReceiveHandler([&] {
        if (auto f = link->receiveStep()) frames.push_back(*f);
    });
    const auto reply = test::bytesOf(test::exampleLiveFrame());
    // In two pieces: nothing happens until all 20 bytes wait.
    ASSERT_EQ(::write(master, reply.data(), 12), 12);
    test::runFor(100);
    EXPECT_TRUE(frames.empty());
    ASSERT_EQ(::write(master, reply.data() + 12, 8), 8);
    ASSERT_TRUE(test::waitFor([&] { return !frames.empty(); }, 2000));
    EXPECT_EQ(frames[0].bytes, test::exampleLiveFrame().bytes);
}

// The line takes the settings it is opened with, raw; a speed the system
// does not have refuses the open. (A pseudo-terminal keeps eight bits and no
// parity whatever it is asked; it keeps the rest.)
TEST_F(PtyTest, TheLineIsSetAsAskedOrNotOpened) {
    const struct {
        LineSettings settings;
        bool opens;
        speed_t speed;
        tcflag_t kept;  // odd parity and stop bits
    } cases[] = {
        {{38400, 'n', 8, 1}, true, B38400, 0},
        {{9600, 'e', 7, 2}, true, B9600, CSTOPB},
        {{19200, 'o', 8, 1}, true, B19200, PARODD},
        {{12345, 'n', 8, 1}, false, B0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(port->open(5, c.settings), c.opens) << c.settings.baudRate;
        if (!c.opens) continue;
        termios line{};
        ASSERT_EQ(::tcgetattr(master, &line), 0);
        EXPECT_EQ(::cfgetospeed(&line), c.speed) << c.settings.baudRate;
        EXPECT_EQ(line.c_cflag & (PARODD | CSTOPB), c.kept) << c.settings.baudRate;
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u) << c.settings.baudRate;
        EXPECT_EQ(line.c_oflag & OPOST, 0u) << c.settings.baudRate;
    }
}

// The reply's handler may close the line and open it again (the program
// starting over): the line survives being closed under its own notice.
TEST_F(PtyTest, AHandlerMayCloseAndReopenTheLine) {
    int handled = 0;
    port->setReceiveHandler([&] {
        ++handled;
        port->close();
        link->openPort();
    });
    const auto reply = test::bytesOf(test::exampleLiveFrame());
    ASSERT_EQ(::write(master, reply.data(), reply.size()), 20);
    ASSERT_TRUE(test::waitFor([&] { return handled > 0; }, 2000));
    test::runFor(50);
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(port->isOpen());
    link->sendCommand(30000);
    EXPECT_EQ(readFarEnd(4), test::command({0x64, 0x65, 0x75, 0x30}));
}

TEST_F(PtyTest, StaleInputIsThrownAwayBeforeARequest) {
    const auto reply = test::bytesOf(test::exampleLiveFrame());
    ASSERT_EQ(::write(master, reply.data(), 7), 7);
    test::runFor(50);
    link->sendCommand(30000);
    EXPECT_EQ(port->bytesWaiting(), 0u);
}

// More than the line takes at once: the rest goes as the far end reads.
TEST_F(PtyTest, AWriteLargerThanTheLineTakesArrivesWholeAndInOrder) {
    std::vector<std::uint8_t> bytes(64 * 1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    port->write(bytes);
    std::vector<std::uint8_t> arrived;
    test::waitFor(
        [&] {
            std::uint8_t buffer[4096];
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
                arrived.insert(arrived.end(), buffer, buffer + n);
            return arrived.size() >= bytes.size();
        },
        5000);
    EXPECT_EQ(arrived, bytes);
}

TEST_F(PtyTest, HangUpClosesThePortWithoutSpinning) {
    ::close(master);
    master = -1;
    ASSERT_TRUE(test::waitFor([&] { return !port->isOpen(); }, 3000));
    const double before = test::processCpuSeconds();
    test::runFor(1000);
    const double used = test::processCpuSeconds() - before;
    EXPECT_LT(used, 0.2) << "CPU seconds in one second after the hang-up";
    link->sendCommand(30000);  // writing to the dead line does nothing
    EXPECT_FALSE(link->isSending());
}

TEST_F(PtyTest, APortHeldByAnotherIsNotTakenOver) {
    QtSerialPort other(
        std::make_unique<FixedPortDirectory>(std::map<int, std::string>{{5, device}}));
    EXPECT_FALSE(other.open(5, LineSettings{}));
    EXPECT_TRUE(port->isOpen());
    link->sendCommand(30000);
    EXPECT_EQ(readFarEnd(4), test::command({0x64, 0x65, 0x75, 0x30}));
}

#ifndef _WIN32
// A program that locks devices the old way (a lock file with its process id)
// keeps the port while it lives; a file left behind by one that ended, or
// one that names no process, holds nothing.
TEST_F(PtyTest, ALiveLockFileKeepsThePortFromUs) {
    port->close();
    QString name = QString::fromStdString(device).mid(5);
    const QString lockFile = "/tmp/LCK.." + name.replace('/', '_');
    const struct {
        const char* what;
        QByteArray text;
        bool opens;
    } cases[] = {
        {"this live process", QByteArray::number(::getpid()).rightJustified(10) + "\n", false},
        {"with a name and host after it", QByteArray::number(::getpid()) + "\nother\nhost\n",
         false},
        {"a process that ended", "999999999\n", true},
        {"no process id", "\n", true},
    };
    for (const auto& c : cases) {
        QFile file(lockFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << lockFile.toStdString();
        file.write(c.text);
        file.close();
        EXPECT_EQ(port->open(5, LineSettings{}), c.opens) << c.what;
        port->close();
    }
    QFile::remove(lockFile);
    EXPECT_TRUE(port->open(5, LineSettings{}));
}
#endif

TEST(QtSerialPortTest, NumbersWithoutADeviceFailQuietly) {
    QtSerialPort port(std::make_unique<FixedPortDirectory>(
        std::map<int, std::string>{{2, "/dev/nonexistent-tty"}}));
    EXPECT_FALSE(port.open(1, LineSettings{}));
    EXPECT_FALSE(port.open(2, LineSettings{}));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.deviceName(2), "/dev/nonexistent-tty");
    EXPECT_EQ(port.deviceName(3), "");
}

}  // namespace
}  // namespace travenor
