#include "platform/SafeFile.h"

#ifdef _WIN32
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <vector>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace travenor {

namespace {

std::string tooLarge(std::size_t limit) {
    constexpr std::size_t MB = 1024u * 1024u;
    const std::string size = limit >= MB && limit % MB == 0 ? std::to_string(limit / MB) + " MB"
                                                            : std::to_string(limit) + " bytes";
    return "It is larger than " + size + ", the most this program reads.";
}

const char* const FOLDER = "It is a folder, not a file.";
const char* const NOT_REGULAR = "It is not a regular file.";

}  // namespace

#ifdef _WIN32

FileOutcome readRegularFile(const std::string& path, std::string& bytes, std::size_t limit) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists()) return {false, "No such file or directory"};
    if (info.isDir()) return {false, FOLDER};
    if (!info.isFile()) return {false, NOT_REGULAR};
    if (static_cast<unsigned long long>(info.size()) > limit) return {false, tooLarge(limit)};
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {false, file.errorString().toStdString()};
    std::string data;
    while (true) {
        const QByteArray chunk = file.read(64 * 1024);
        if (file.error() != QFileDevice::NoError) return {false, file.errorString().toStdString()};
        if (chunk.isEmpty()) break;
        if (data.size() + static_cast<std::size_t>(chunk.size()) > limit)
            return {false, tooLarge(limit)};
        data.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    }
    bytes = std::move(data);
    return {};
}

FileOutcome checkReplaceable(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (info.isDir()) return {false, FOLDER};
    if (info.exists() && !info.isFile()) return {false, NOT_REGULAR};
    return {};
}

FileOutcome replaceFile(const std::string& path, const std::string& bytes) {
    if (const FileOutcome checked = checkReplaceable(path); !checked.ok) return checked;
    // The new bytes go to a temporary file beside the old one, which they
    // replace only when written whole; the direct-write fallback stays off so
    // a failure never truncates the old file in place.
    QSaveFile file(QString::fromStdString(path));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString().toStdString()};
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit()) return {false, file.errorString().toStdString()};
    return {};
}

#else

namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

// Why something that is not a regular file is neither read nor replaced.
std::string kindRefusal(mode_t mode) {
    if (S_ISDIR(mode)) return FOLDER;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "It is a device, not a file.";
    if (S_ISFIFO(mode)) return "It is a pipe, not a file.";
    if (S_ISSOCK(mode)) return "It is a socket, not a file.";
    return NOT_REGULAR;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a write to `path` lands: the path itself, or the end of the links it
// starts with. `info` is filled when a regular file is there.
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};

// A link planted by somebody else must not steer our write: only the user's
// own links and the administrator's are followed.
bool foreignLink(const struct stat& info) {
    return S_ISLNK(info.st_mode) && info.st_uid != ::geteuid() && info.st_uid != 0;
}

std::string readLink(const std::string& at, FileOutcome& outcome) {
    std::string to(4096, '\0');
    const ssize_t length = ::readlink(at.c_str(), to.data(), to.size());
    if (length < 0 || static_cast<std::size_t>(length) >= to.size() || length == 0) {
        outcome = {false, systemReason(length < 0 ? errno : ENAMETOOLONG)};
        return {};
    }
    to.resize(static_cast<std::size_t>(length));
    return to;
}

// Walks the folders that lead to `folder` one by one, as the kernel will, and
// refuses where one of them is another user's link: a folder link planted in
// a shared place would otherwise carry the write into a folder of the
// planter's choosing.
FileOutcome checkFolderLinks(const std::string& folder) {
    std::vector<std::string> pending;  // the names still to walk, the next last
    const auto push = [&pending](const std::string& path) {
        std::vector<std::string> names;
        for (std::size_t from = 0; from <= path.size();) {
            const std::size_t to = std::min(path.find('/', from), path.size());
            if (to > from) names.push_back(path.substr(from, to - from));
            from = to + 1;
        }
        pending.insert(pending.end(), names.rbegin(), names.rend());
    };
    std::string at = folder.front() == '/' ? "" : ".";
    push(folder);
    for (int links = 0; !pending.empty();) {
        const std::string name = pending.back();
        pending.pop_back();
        if (name == ".") continue;
        const std::string next = at + "/" + name;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) return {};  // the write says what is missing
        if (!S_ISLNK(info.st_mode)) {
            at = next;
            continue;
        }
        if (foreignLink(info))
            return {false, next + " is a link that belongs to another user; it is not followed."};
        if (++links > 40) return {false, systemReason(ELOOP)};
        FileOutcome outcome;
        const std::string to = readLink(next, outcome);
        if (!outcome.ok) return outcome;
        if (to.front() == '/') at.clear();
        push(to);
    }
    return {};
}

FileOutcome resolveLinks(const std::string& path, Target& target) {
    std::string at = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) return {false, systemReason(errno)};
            target.path = at;
            target.exists = false;
            return {};
        }
        if (S_ISLNK(info.st_mode)) {
            if (foreignLink(info))
                return {false, "It is a link that belongs to another user; it is not followed."};
            FileOutcome outcome;
            const std::string to = readLink(at, outcome);
            if (!outcome.ok) return outcome;
            at = to.front() == '/' ? to : folderOf(at) + "/" + to;
            continue;
        }
        if (!S_ISREG(info.st_mode)) return {false, kindRefusal(info.st_mode)};
        target.path = at;
        target.exists = true;
        target.info = info;
        return {};
    }
    return {false, systemReason(ELOOP)};
}

FileOutcome resolveTarget(const std::string& path, Target& target) {
    if (path.empty()) return {false, systemReason(ENOENT)};
    if (const FileOutcome resolved = resolveLinks(path, target); !resolved.ok) return resolved;
    return checkFolderLinks(folderOf(target.path));
}

// A new file beside `path` that nobody else can have made: O_EXCL fails on
// anything already there, a link included.
int makeTemporary(const std::string& path, std::string& name) {
    static std::atomic<unsigned> serial{0};
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::string suffix = "." + std::to_string(::getpid()) + "-" +
                                   std::to_string(serial++) + "-" +
                                   std::to_string(stamp % 1000000) + ".part";
        // The name keeps within the longest a folder takes, however long
        // the file's own: its start is enough to tell whose it is.
        std::string start = base;
        if (1 + start.size() + suffix.size() > NAME_MAX) {
            start.resize(NAME_MAX - 1 - suffix.size());
            // No letter cut in half: a cut inside one drops all of it.
            const auto continues = [&start] {
                return (static_cast<unsigned char>(start.back()) & 0xC0) == 0x80;
            };
            while (!start.empty() && continues()) start.pop_back();
            if (!start.empty() && static_cast<unsigned char>(start.back()) >= 0xC0)
                start.pop_back();
        }
        name = folder + "." + start + suffix;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the old one's owner, group and mode.
FileOutcome keepOwnership(int fd, const struct stat& old) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return {false, systemReason(errno)};
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return {false,
                "It belongs to another user or group, which a new file could not keep; it is "
                "left as it was."};
    if (::fchmod(fd, old.st_mode & 07777) != 0) return {false, systemReason(errno)};
    return {};
}

}  // namespace

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

FileOutcome readRegularFile(const std::string& path, std::string& bytes, std::size_t limit) {
    // Looked at before it is opened: opening a pipe waits for a writer, and
    // opening a device may do something to it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {false, systemReason(errno)};
    if (!S_ISREG(info.st_mode)) return {false, kindRefusal(info.st_mode)};
    if (static_cast<unsigned long long>(info.st_size) > limit) return {false, tooLarge(limit)};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {false, systemReason(errno)};
    // What was opened may not be what was looked at.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string reason =
            S_ISREG(info.st_mode) ? systemReason(errno) : kindRefusal(info.st_mode);
        ::close(fd);
        return {false, reason};
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    FileOutcome outcome;
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            outcome = {false, systemReason(errno)};
            break;
        }
        if (n == 0) break;
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            outcome = {false, tooLarge(limit)};  // it grew while it was read
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (outcome.ok) bytes = std::move(data);
    return outcome;
}

FileOutcome checkReplaceable(const std::string& path) {
    Target target;
    return resolveTarget(path, target);
}

FileOutcome replaceFile(const std::string& path, const std::string& bytes) {
    Target target;
    if (const FileOutcome resolved = resolveTarget(path, target); !resolved.ok) return resolved;
    std::string temporary;
    const int fd = makeTemporary(target.path, temporary);
    if (fd < 0) return {false, systemReason(errno)};

    FileOutcome outcome;
    if (!writeAll(fd, bytes)) outcome = {false, systemReason(errno)};
    if (outcome.ok && target.exists) outcome = keepOwnership(fd, target.info);
    // Some file systems report a full disk only when the data reach it.
    if (outcome.ok && ::fsync(fd) != 0) outcome = {false, systemReason(errno)};
    if (::close(fd) != 0 && outcome.ok) outcome = {false, systemReason(errno)};
    if (outcome.ok && ::rename(temporary.c_str(), target.path.c_str()) != 0)
        outcome = {false, systemReason(errno)};
    if (!outcome.ok) {
        ::unlink(temporary.c_str());
        return outcome;
    }
    // The new name itself reaches the disk.
    const int folder = ::open(folderOf(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return outcome;
}

int openLogFile(const std::string& path, FileOutcome& outcome) {
    Target target;
    outcome = resolveTarget(path, target);
    if (!outcome.ok) return -1;
    const int fd =
        ::open(target.path.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        outcome = {false, systemReason(errno)};
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        outcome = {false, kindRefusal(info.st_mode)};
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

#endif

namespace {
volatile std::sig_atomic_t streamWaitExit = 0;
}

StreamWait::StreamWait(int exitCode) {
    streamWaitExit = exitCode;
}
StreamWait::~StreamWait() {
    streamWaitExit = 0;
}
int StreamWait::exitCodeNow() {
    return streamWaitExit;
}

std::string writeStream(int fd, const std::string& bytes) {
    // A process stopped on a full pipe ends at once on a termination signal,
    // as interrupted.
    const StreamWait wait(130);
    errno = 0;
    std::FILE* standard = fd == 1 ? stdout : fd == 2 ? stderr : nullptr;
    bool written = false;
    if (standard != nullptr) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), standard) == bytes.size() &&
                  std::fflush(standard) == 0 && std::ferror(standard) == 0;
    } else {
#ifndef _WIN32
        written = writeAll(fd, bytes);
#endif
    }
    if (written) return {};
    const std::string name = fd == 1   ? "standard output"
                             : fd == 2 ? "standard error"
                                       : "file descriptor " + std::to_string(fd);
    return "cannot write " + name + ": " + std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace travenor
