#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <cstdio>
#include <utility>

#include "platform/SafeFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// windows.h before the headers that build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <QDir>
#include <iterator>
#else
#include <poll.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <system_error>
#endif

namespace travenor {

namespace {
std::function<void()> terminationHandler;

void runHandler() {
    if (terminationHandler) terminationHandler();
}
}  // namespace

#ifdef _WIN32

namespace {
// Runs on a thread of the system's own; the handler runs on the event loop.
BOOL WINAPI consoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, runHandler, Qt::QueuedConnection);
    // A closing console ends the process once this returns: give the event
    // loop a moment to close the port.
    if (event == CTRL_CLOSE_EVENT) ::Sleep(500);
    return TRUE;
}
}  // namespace

void ignoreWriteSignals() {}

QStringList commandLineArguments(int, char*[]) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; words != nullptr && i < count; ++i)
        arguments << QString::fromWCharArray(words[i]);
    ::LocalFree(words);
    return arguments;
}

long widenOpenFileLimit() {
    return 0;
}

void onTerminationRequest(std::function<void()> requested) {
    terminationHandler = std::move(requested);
    ::SetConsoleCtrlHandler(consoleEvent, TRUE);
}

std::string programFolder() {
    // Asked of the system, so it is known before the application object is.
    wchar_t path[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return {};
    const QString program = QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
    return QFileInfo(program).absolutePath().toStdString();
}

bool installedIn(const std::string& folder) {
    // The setup program leaves its uninstaller beside the programs; the zip
    // has none.
    return !folder.empty() &&
           QFileInfo::exists(QString::fromStdString(folder) + QStringLiteral("/Uninstall.exe"));
}

bool hasDisplay() {
    return true;
}

void binaryStandardOutput() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

bool standardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

bool standardOutputClosed() {
    return false;
}

#else

namespace {
int signalPipe[2] = {-1, -1};
void noteSignal(int) {
    // Waiting on a stream, the event loop cannot hear of it: end at once.
    if (const int code = StreamWait::exitCodeNow(); code != 0) ::_exit(code);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}
}  // namespace

QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void ignoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

long widenOpenFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    // Only as far as select() could still watch a descriptor, for whatever
    // library still uses it.
    const rlim_t wanted = std::min<rlim_t>(files.rlim_max, FD_SETSIZE);
    if (files.rlim_cur < wanted) {
        files.rlim_cur = wanted;
        ::setrlimit(RLIMIT_NOFILE, &files);
        ::getrlimit(RLIMIT_NOFILE, &files);
    }
    return files.rlim_cur == RLIM_INFINITY ? 0 : static_cast<long>(files.rlim_cur);
}

void onTerminationRequest(std::function<void()> requested) {
    terminationHandler = std::move(requested);
    // A signal handler may only write a byte; the notifier turns it into a
    // call on the event loop.
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier =
        new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
        runHandler();
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool installedIn(const std::string& folder) {
    // The system's own folders and the one this build installs to.
    const std::string in = QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder)))
                               .canonicalFilePath()
                               .toStdString();
    if (in.empty()) return false;
    for (const char* system : {"/usr/", "/opt/", "/bin/", "/sbin/", "/snap/"})
        if ((in + "/").rfind(system, 0) == 0) return true;
    return in ==
           QFileInfo(QStringLiteral(TRAVENOR_INSTALL_BINDIR)).canonicalFilePath().toStdString();
}

std::string programFolder() {
#ifdef __linux__
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.has_parent_path()) return program.parent_path().native();
#endif
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.isEmpty() ? std::string() : QFile::encodeName(folder).toStdString();
}

void binaryStandardOutput() {}

bool hasDisplay() {
#ifdef __APPLE__
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool standardOutputClosed() {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode)) return false;
    // The writing end of a pipe with no reader left polls as an error.
    pollfd out{STDOUT_FILENO, 0, 0};
    return ::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}

#endif

}  // namespace travenor
