#include "platform/SafeFile.h"

#ifdef _WIN32
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#else
#include <fcntl.h>
#include <poll.h>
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
#include <optional>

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

// Where a path leads: the folder it ends in, held open, and the name in it.
// Everything after the walk is done relative to the folder's descriptor, so
// a folder swapped for a link once it was walked changes nothing.
struct Place {
    int folder = -1;
    std::string name;
    std::string shown;  // the folder as a path, for messages
    bool exists = false;
    struct stat info {};

    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place() {
        if (folder >= 0) ::close(folder);
    }
    void moveTo(int next, std::string nextShown) {
        if (folder >= 0) ::close(folder);
        folder = next;
        shown = std::move(nextShown);
    }
};

// A link planted by somebody else must not steer a read or a write: only the
// user's own links and the administrator's are followed.
bool foreignLink(const struct stat& info) {
    return S_ISLNK(info.st_mode) && info.st_uid != ::geteuid() && info.st_uid != 0;
}

std::string readLinkAt(int folder, const std::string& name, FileOutcome& outcome) {
    std::string to(4096, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), to.data(), to.size());
    if (length < 0 || static_cast<std::size_t>(length) >= to.size() || length == 0) {
        outcome = {false, systemReason(length < 0 ? errno : ENAMETOOLONG)};
        return {};
    }
    to.resize(static_cast<std::size_t>(length));
    return to;
}

// A folder held only to find names in: it needs no right to read it.
#ifdef O_PATH
constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

std::string joined(const std::string& folder, const std::string& name) {
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

// Walks `path` one name at a time, as the kernel would, but holding each
// folder open and opening the next relative to it without following links.
// A link is followed by hand, and only when it is the user's own or the
// administrator's: another user's link planted in a shared folder, at the
// end of the path or on the way, is refused. What is at the end is looked
// at, not opened.
FileOutcome walkPath(const std::string& path, Place& place) {
    if (path.empty()) return {false, systemReason(ENOENT)};
    std::vector<std::string> pending;  // the names still to walk, the next last
    const auto push = [&pending](const std::string& names) {
        std::vector<std::string> split;
        for (std::size_t from = 0; from <= names.size();) {
            const std::size_t to = std::min(names.find('/', from), names.size());
            if (to > from) split.push_back(names.substr(from, to - from));
            from = to + 1;
        }
        // A path that ends in a slash names a folder.
        if (!names.empty() && names.back() == '/') split.emplace_back(".");
        pending.insert(pending.end(), split.rbegin(), split.rend());
    };
    const auto startAt = [&place](bool root) {
        const int fd = ::open(root ? "/" : ".", FOLDER_FLAGS);
        place.moveTo(fd, root ? "/" : ".");
        return fd >= 0;
    };
    if (!startAt(path.front() == '/')) return {false, systemReason(errno)};
    push(path);
    if (pending.empty()) pending.emplace_back(".");
    for (int links = 0; !pending.empty();) {
        const std::string name = pending.back();
        pending.pop_back();
        const bool last = pending.empty();
        struct stat info {};
        if (::fstatat(place.folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last) return {false, systemReason(errno)};
            place.name = name;
            place.exists = false;
            return {};
        }
        if (S_ISLNK(info.st_mode)) {
            if (foreignLink(info)) {
                const std::string what = last ? "It" : joined(place.shown, name);
                return {false,
                        what + " is a link that belongs to another user; it is not followed."};
            }
            if (++links > 40) return {false, systemReason(ELOOP)};
            FileOutcome outcome;
            const std::string to = readLinkAt(place.folder, name, outcome);
            if (!outcome.ok) return outcome;
            if (to.front() == '/' && !startAt(true)) return {false, systemReason(errno)};
            push(to);
            continue;
        }
        if (last) {
            if (!S_ISREG(info.st_mode)) return {false, kindRefusal(info.st_mode)};
            place.name = name;
            place.exists = true;
            place.info = info;
            return {};
        }
        if (!S_ISDIR(info.st_mode)) return {false, systemReason(ENOTDIR)};
        if (name == ".") continue;
        // Opened without following: a link swapped in since it was looked at
        // fails here rather than leading somewhere else.
        const int next = ::openat(place.folder, name.c_str(), FOLDER_FLAGS);
        if (next < 0) return {false, systemReason(errno)};
        place.moveTo(next, joined(place.shown, name));
    }
    return {false, systemReason(ENOENT)};
}

// A new file beside `base` in `folder` that nobody else can have made:
// O_EXCL fails on anything already there, a link included.
int makeTemporary(int folder, const std::string& base, std::string& name) {
    static std::atomic<unsigned> serial{0};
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
        name = "." + start + suffix;
        const int fd = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    Place place;
    if (const FileOutcome walked = walkPath(path, place); !walked.ok) return walked;
    if (!place.exists) return {false, systemReason(ENOENT)};
    struct stat info = place.info;
    if (static_cast<unsigned long long>(info.st_size) > limit) return {false, tooLarge(limit)};
    const int fd = ::openat(place.folder, place.name.c_str(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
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
    Place place;
    return walkPath(path, place);
}

FileOutcome replaceFile(const std::string& path, const std::string& bytes) {
    Place place;
    if (const FileOutcome walked = walkPath(path, place); !walked.ok) return walked;
    std::string temporary;
    const int fd = makeTemporary(place.folder, place.name, temporary);
    if (fd < 0) return {false, systemReason(errno)};

    FileOutcome outcome;
    if (!writeAll(fd, bytes)) outcome = {false, systemReason(errno)};
    if (outcome.ok && place.exists) outcome = keepOwnership(fd, place.info);
    // Some file systems report a full disk only when the data reach it.
    if (outcome.ok && ::fsync(fd) != 0) outcome = {false, systemReason(errno)};
    if (::close(fd) != 0 && outcome.ok) outcome = {false, systemReason(errno)};
    // The rename is made in the folder that was walked, whatever its path
    // leads to by now; it replaces a name, never follows one.
    if (outcome.ok &&
        ::renameat(place.folder, temporary.c_str(), place.folder, place.name.c_str()) != 0)
        outcome = {false, systemReason(errno)};
    if (!outcome.ok) {
        ::unlinkat(place.folder, temporary.c_str(), 0);
        return outcome;
    }
    // The new name itself reaches the disk.
    const int folder = ::openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return outcome;
}

int openLogFile(const std::string& path, FileOutcome& outcome) {
    Place place;
    outcome = walkPath(path, place);
    if (!outcome.ok) return -1;
    const int fd = ::openat(
        place.folder, place.name.c_str(),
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
unsigned closedAtStart = 0;  // a bit for each of descriptors 0, 1 and 2
}  // namespace

void holdClosedStandardStreams() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closedAtStart |= 1u << fd;
        // Opened the other way round, so that using it fails at once.
        const int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
#endif
}

bool standardStreamClosed(int fd) {
    return fd >= 0 && fd <= 2 && (closedAtStart & (1u << fd)) != 0;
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
    // as interrupted. A write that cannot stop (a short one, with room for
    // it) is left to finish: the event loop then hears the signal and the
    // command says what it was interrupted after.
    std::optional<StreamWait> wait;
#ifndef _WIN32
    pollfd room{fd, POLLOUT, 0};
    if (bytes.size() > PIPE_BUF || ::poll(&room, 1, 0) != 1 || room.revents != POLLOUT)
        wait.emplace(130);
#else
    wait.emplace(130);
#endif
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
    if (standardStreamClosed(fd)) return "cannot write " + name + ": it is closed";
    return "cannot write " + name + ": " + std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace travenor
