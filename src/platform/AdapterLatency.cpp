#include "platform/AdapterLatency.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <iterator>
#include <vector>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

namespace travenor {

namespace {

constexpr int DOWNLOAD_RECORDS = 4000;

}  // namespace

std::string latencyCost(int milliseconds) {
    if (milliseconds <= LATENCY_WORTH_TELLING_MS) return {};
    const auto seconds = [](double exchangeMs) {
        return std::to_string(std::lround(exchangeMs * DOWNLOAD_RECORDS / 1000.0));
    };
    return "the adapter holds each reply " + std::to_string(milliseconds) + " ms: a download of " +
           std::to_string(DOWNLOAD_RECORDS) + " records takes about " +
           seconds(EXCHANGE_MS + milliseconds) + " s instead of " + seconds(EXCHANGE_MS) + " s";
}

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& text) {
    return QString::fromStdString(text).toStdWString();
}

std::string narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

// The subkeys of an open key, by name.
std::vector<std::wstring> subkeys(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(std::size(name));
        if (::RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

}  // namespace

std::optional<AdapterLatency> adapterLatency(const std::string& device, const std::string& root) {
    // The adapters' devices are listed by the driver's bus under Enum, each
    // instance with the port it was given and its timer in its parameters.
    const std::string base =
        root.empty() ? std::string("SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS") : root;
    QString port = QString::fromStdString(device);
    if (port.startsWith(QStringLiteral("\\\\.\\"))) port = port.mid(4);
    HKEY bus = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(base).c_str(), 0, KEY_READ, &bus) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<AdapterLatency> found;
    for (const std::wstring& id : subkeys(bus)) {
        HKEY hardware = nullptr;
        if (::RegOpenKeyExW(bus, id.c_str(), 0, KEY_READ, &hardware) != ERROR_SUCCESS) continue;
        for (const std::wstring& instance : subkeys(hardware)) {
            const std::wstring parameters = instance + L"\\Device Parameters";
            wchar_t name[64] = {};
            DWORD size = sizeof name;
            DWORD latency = 0;
            DWORD latencySize = sizeof latency;
            if (::RegGetValueW(hardware, parameters.c_str(), L"PortName", RRF_RT_REG_SZ, nullptr,
                               name, &size) != ERROR_SUCCESS ||
                QString::fromWCharArray(name).compare(port, Qt::CaseInsensitive) != 0 ||
                ::RegGetValueW(hardware, parameters.c_str(), L"LatencyTimer", RRF_RT_REG_DWORD,
                               nullptr, &latency, &latencySize) != ERROR_SUCCESS)
                continue;
            found = AdapterLatency{"FTDIBUS\\" + narrow(id), static_cast<int>(latency),
                                   "HKLM\\" + base + "\\" + narrow(id) + "\\" + narrow(parameters)};
        }
        ::RegCloseKey(hardware);
        if (found) break;
    }
    ::RegCloseKey(bus);
    return found;
}

std::string latencyFix(const AdapterLatency& latency) {
    return "reg add \"" + latency.setting + "\" /v LatencyTimer /t REG_DWORD /d 1 /f";
}

std::string lowerLatencyAsAdministrator(const AdapterLatency& latency) {
    const std::wstring arguments =
        wide("add \"" + latency.setting + "\" /v LatencyTimer /t REG_DWORD /d 1 /f");
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.lpVerb = L"runas";
    run.lpFile = L"reg.exe";
    run.lpParameters = arguments.c_str();
    run.nShow = SW_HIDE;
    if (!::ShellExecuteExW(&run))
        return ::GetLastError() == ERROR_CANCELLED ? "the administrator's consent was not given"
                                                   : "reg.exe could not be started";
    DWORD code = 1;
    if (run.hProcess != nullptr) {
        ::WaitForSingleObject(run.hProcess, 60000);
        ::GetExitCodeProcess(run.hProcess, &code);
        ::CloseHandle(run.hProcess);
    }
    return code == 0 ? std::string() : "reg.exe could not change the setting";
}

#else

std::optional<AdapterLatency> adapterLatency(const std::string& device, const std::string& root) {
    // The tty's device in sysfs: the USB serial driver's, which keeps the
    // timer (after the low latency the program asks for on open).
    const QString path = QString::fromStdString(device);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString name = QFileInfo(canonical.isEmpty() ? path : canonical).fileName();
    const QString tty = QString::fromStdString(root.empty() ? std::string("/sys") : root) +
                        QStringLiteral("/class/tty/") + name + QStringLiteral("/device");
    QFile timer(tty + QStringLiteral("/latency_timer"));
    if (name.isEmpty() || !timer.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const int milliseconds = QString::fromLatin1(timer.readAll()).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    const QString driver = QFileInfo(tty + QStringLiteral("/driver")).canonicalFilePath();
    return AdapterLatency{
        driver.isEmpty() ? name.toStdString() : QFileInfo(driver).fileName().toStdString(),
        milliseconds, QFileInfo(timer).absoluteFilePath().toStdString()};
}

std::string latencyFix(const AdapterLatency& latency) {
    // By the driver, so that the adapter gets it again each time it is plugged in.
    const std::string driver = latency.adapter.rfind("tty", 0) == 0 ? "ftdi_sio" : latency.adapter;
    return "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"" + driver +
           "\", ATTR{latency_timer}=\"1\"";
}

std::string lowerLatencyAsAdministrator(const AdapterLatency&) {
    return "only on Windows";
}

#endif

}  // namespace travenor
