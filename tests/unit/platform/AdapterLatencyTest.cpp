/*
 * Checks how the serial adapter's reply hold-back is found and reported. latencyCost words the
 * slowdown only above 2 ms. adapterLatency reads a device's timer and driver from a sysfs-shaped
 * tree under a given root. latencyFix turns what adapterLatency finds into a udev rule that sets
 * the timer to 1.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AdapterLatency.h"

namespace travenor {
namespace {

TEST(AdapterLatency, ItsCostIsToldOnlyAboveTwoMilliseconds) {
    // The expected figures fit 25 s plus 4000 held replies: 25 + 4000 × 16 ms = 89 s, and 25 +
    // 4000 × 4 ms = 41 s. At 2 ms and below, nothing is said.
    const std::pair<int, const char*> cases[] = {
        {16,
         "the adapter holds each reply 16 ms: a download of 4000 records takes about 89 s "
         "instead of 25 s"},
        {4,
         "the adapter holds each reply 4 ms: a download of 4000 records takes about 41 s "
         "instead of 25 s"},
        {2, ""},
        {1, ""}};
    for (const auto& [milliseconds, said] : cases) EXPECT_EQ(latencyCost(milliseconds), said);
}

#ifndef _WIN32
// The adapter behind a device, found in a stand-in of sysfs. (Windows reads
// the registry: scripts/test-windows.sh puts an adapter behind COM3 there.)
TEST(AdapterLatency, TheAdapterBehindADeviceIsFoundWithItsTimer) {
    QTemporaryDir sys;
    // Each timer file holds the number followed by a newline, as the system writes it, so reading
    // the timer must cope with the trailing newline.
    for (const auto& [name, timer] : {std::pair{"ttyUSB0", "16\n"}, {"ttyUSB1", "1\n"}}) {
        const QString device = sys.filePath(QStringLiteral("class/tty/%1/device").arg(name));
        ASSERT_TRUE(QDir().mkpath(device));
        QFile file(device + "/latency_timer");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(timer);
    }
    // ttyS0 has a device folder but no latency_timer, so no adapter is found for it. /dev/pts/3
    // has no entry at all.
    ASSERT_TRUE(QDir().mkpath(sys.filePath("class/tty/ttyS0/device")));
    ASSERT_TRUE(QDir().mkpath(sys.filePath("bus/usb-serial/drivers/ftdi_sio")));
    // Only ttyUSB0 gets a driver link. ttyUSB1 still reports its timer without one, and the
    // adapter name is the name the link points to.
    ASSERT_TRUE(QFile::link(sys.filePath("bus/usb-serial/drivers/ftdi_sio"),
                            sys.filePath("class/tty/ttyUSB0/device/driver")));
    // Passing the temporary root makes adapterLatency look there instead of in the real system
    // tree.
    const std::string root = sys.path().toStdString();
    const struct {
        const char* device;
        int milliseconds;  // -1: no adapter timer
    } cases[] = {{"/dev/ttyUSB0", 16}, {"/dev/ttyUSB1", 1}, {"/dev/ttyS0", -1}, {"/dev/pts/3", -1}};
    for (const auto& c : cases) {
        const auto found = adapterLatency(c.device, root);
        EXPECT_EQ(found ? found->milliseconds : -1, c.milliseconds) << c.device;
    }
    const auto usb0 = adapterLatency("/dev/ttyUSB0", root);
    ASSERT_TRUE(usb0.has_value());
    EXPECT_EQ(usb0->adapter, "ftdi_sio");
    EXPECT_EQ(latencyFix(*usb0),
              "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
              "ATTR{latency_timer}=\"1\"");
}
#endif

}  // namespace
}  // namespace travenor
