#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AdapterLatency.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace travenor {
namespace {

TEST(AdapterLatency, ItsCostIsToldOnlyAboveTwoMilliseconds) {
    EXPECT_EQ(latencyCost(16),
              "the adapter holds each reply 16 ms: a download of 4000 records takes about 89 s "
              "instead of 25 s");
    EXPECT_EQ(latencyCost(4),
              "the adapter holds each reply 4 ms: a download of 4000 records "
              "takes about 41 s instead of 25 s");
    EXPECT_EQ(latencyCost(2), "");
    EXPECT_EQ(latencyCost(1), "");
}

// The adapter behind a port, found where the system keeps it: a stand-in of
// the registry's device list on Windows, of sysfs on Linux.
TEST(AdapterLatency, TheAdapterBehindAPortIsFoundWithItsTimer) {
#ifdef _WIN32
    const std::wstring root = L"Software\\TravenorTest\\FTDIBUS";
    const struct {
        const wchar_t* id;
        const wchar_t* port;
        DWORD latency;
    } adapters[] = {{L"VID_0403+PID_6001+A1\\0000", L"COM3", 16},
                    {L"VID_0403+PID_6001+B2\\0000", L"COM4", 1}};
    for (const auto& a : adapters) {
        const std::wstring key = root + L"\\" + a.id + L"\\Device Parameters";
        HKEY made = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                    nullptr, &made, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(made, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(a.port),
                         static_cast<DWORD>((wcslen(a.port) + 1) * sizeof(wchar_t)));
        ::RegSetValueExW(made, L"LatencyTimer", 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&a.latency), sizeof a.latency);
        ::RegCloseKey(made);
    }
    const std::string where = "Software\\TravenorTest\\FTDIBUS";
    const auto com3 = adapterLatency("COM3", where);
    ASSERT_TRUE(com3.has_value());
    EXPECT_EQ(com3->milliseconds, 16);
    EXPECT_EQ(com3->adapter, "FTDIBUS\\VID_0403+PID_6001+A1");
    EXPECT_EQ(adapterLatency("\\\\.\\com4", where)->milliseconds, 1);
    EXPECT_FALSE(adapterLatency("COM5", where).has_value());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\TravenorTest");
#else
    QTemporaryDir sys;
    const auto tty = [&](const char* name, const char* timer) {
        const QString device = sys.filePath(QStringLiteral("class/tty/%1/device").arg(name));
        ASSERT_TRUE(QDir().mkpath(device));
        if (timer == nullptr) return;
        QFile file(device + "/latency_timer");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(timer);
    };
    tty("ttyUSB0", "16\n");
    tty("ttyUSB1", "1\n");
    tty("ttyS0", nullptr);
    ASSERT_TRUE(QDir().mkpath(sys.filePath("bus/usb-serial/drivers/ftdi_sio")));
    ASSERT_TRUE(QFile::link(sys.filePath("bus/usb-serial/drivers/ftdi_sio"),
                            sys.filePath("class/tty/ttyUSB0/device/driver")));
    const std::string root = sys.path().toStdString();
    const auto usb0 = adapterLatency("/dev/ttyUSB0", root);
    ASSERT_TRUE(usb0.has_value());
    EXPECT_EQ(usb0->milliseconds, 16);
    EXPECT_EQ(usb0->adapter, "ftdi_sio");
    EXPECT_EQ(usb0->setting, root + "/class/tty/ttyUSB0/device/latency_timer");
    EXPECT_EQ(latencyFix(*usb0),
              "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
              "ATTR{latency_timer}=\"1\"");
    EXPECT_EQ(adapterLatency("/dev/ttyUSB1", root)->milliseconds, 1);
    EXPECT_FALSE(adapterLatency("/dev/ttyS0", root).has_value());
    EXPECT_FALSE(adapterLatency("/dev/pts/3", root).has_value());
#endif
}

}  // namespace
}  // namespace travenor
