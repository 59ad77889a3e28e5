/*
 * Opens a serial device with plain POSIX calls, claims it and sets it raw from the stored
 * settings, then moves bytes between the descriptor and two buffers. A read notifier drains the
 * device into `received` and emits readyRead, and read() hands bytes out of that buffer. write()
 * appends to `pending` and writePending pushes what the line takes now; after a partial write a
 * write notifier calls writePending again until `pending` is empty. A failure during open goes
 * through fail, which closes the descriptor; a failure on an open line goes through raise, which
 * stops both notifiers and emits errorOccurred but leaves the line open.
 */
#include "platform/UnixSerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <utility>

namespace travenor {

namespace {

// A rate not in the table, such as 250000, gives B0, which applySettings refuses as unsupported.
speed_t speedOf(qint32 rate) {
    static constexpr std::pair<qint32, speed_t> speeds[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const auto& [value, speed] : speeds)
        if (value == rate) return speed;
    return B0;
}

// The lock file's name for a device: its path under /dev, '/' made '_'.
QString lockName(const QString& device) {
    // "/dev/ttyUSB0" gives "LCK..ttyUSB0", and "/dev/serial/by-id/x" gives "LCK..serial_by-id_x".
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

}  // namespace

bool lockedByLockFile(const QString& device) {
    static const char* const folders[] = {"/var/lock", "/etc/locks", "/var/spool/locks",
                                          "/var/spool/uucp", "/tmp"};
    const QByteArray name = lockName(device).toLocal8Bit();
    for (const char* folder : folders) {
        const QByteArray path = QByteArray(folder) + '/' + name;
        // With O_NOFOLLOW a symbolic link at the lock path fails to open and is passed over like a
        // missing file.
        const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (file < 0) continue;
        char text[32] = {};
        // The last byte of `text` stays zero, so it is always terminated; a failed read leaves it
        // empty, which parses to pid 0.
        if (::read(file, text, sizeof text - 1) < 0) text[0] = '\0';
        ::close(file);
        // The process id in words ("      4711\n"); a file without one (the
        // old binary form, or one being written) holds nothing.
        long pid = 0;
        const char* c = text;
        while (*c == ' ') ++c;
        while (*c >= '0' && *c <= '9' && pid < 1000000000L) pid = pid * 10 + (*c++ - '0');
        // Signal 0 only asks whether the process exists; EPERM means it exists under another
        // account, so the device still counts as held.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return true;
    }
    return false;
}

UnixSerialLine::UnixSerialLine(QObject* parent) : QObject(parent) {}

UnixSerialLine::~UnixSerialLine() {
    close();
}

void UnixSerialLine::note(QSerialPort::SerialPortError error, int number) {
    lastError = error;
    lastErrorText =
        error == QSerialPort::NoError ? QString() : QString::fromLocal8Bit(std::strerror(number));
}

bool UnixSerialLine::fail(QSerialPort::SerialPortError error, int number) {
    note(error, number);
    // Afterwards isOpen() is false, so a failed open leaves nothing to close.
    if (fd >= 0) ::close(fd);
    fd = -1;
    return false;
}

bool UnixSerialLine::open(QIODevice::OpenMode mode) {
    if (isOpen()) {
        // Only noted, not failed: the descriptor already open must stay open.
        note(QSerialPort::OpenError, EBUSY);
        return false;
    }
    // A mode without both read and write is refused.
    if ((mode & QIODevice::ReadWrite) != QIODevice::ReadWrite)
        return fail(QSerialPort::OpenError, EINVAL);
    received.clear();
    pending.clear();
    // Looked for before the device is opened: opening it raises its
    // control lines, which the program that holds it would feel.
    if (lockedByLockFile(device)) return fail(QSerialPort::PermissionError, EBUSY);
    const QByteArray path = QFile::encodeName(device);
    fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int number = errno;
        if (number == ENOENT || number == ENODEV || number == ENXIO)
            return fail(QSerialPort::DeviceNotFoundError, number);
        // A device claimed by another, refused to this account, or no
        // descriptor left: all read as "not for us now" by the caller.
        if (number == EACCES || number == EPERM || number == EBUSY || number == EMFILE ||
            number == ENFILE)
            return fail(QSerialPort::PermissionError, number);
        return fail(QSerialPort::OpenError, number);
    }
    // LOCK_NB makes a held lock fail at once instead of waiting; any refusal is reported as busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(QSerialPort::PermissionError, EBUSY);
    // ENOTTY is let through: a device that is not a terminal has no exclusive mode, and the open
    // goes on.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) return fail(QSerialPort::OpenError, errno);
    // On failure applySettings has already closed the descriptor through fail.
    if (!applySettings()) return false;
    // The write notifier is made only when the line takes a write in part:
    // each notifier made or dropped wakes the event loop once more.
    reads = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(reads, &QSocketNotifier::activated, this, &UnixSerialLine::readable);
    note(QSerialPort::NoError, 0);
    return true;
}

bool UnixSerialLine::applySettings() {
    termios line{};
    if (::tcgetattr(fd, &line) != 0) return fail(QSerialPort::OpenError, errno);
    const speed_t speed = speedOf(baudRate);
    if (speed == B0) return fail(QSerialPort::UnsupportedOperationError, EINVAL);
    ::cfmakeraw(&line);
    // Flow-control, size, parity and stop bits are cleared first so that only the settings chosen
    // below are set.
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    line.c_cflag |= CLOCAL | CREAD;
    // Any value other than Data5, Data6 or Data7 gives eight data bits.
    line.c_cflag |= dataBits == QSerialPort::Data5   ? CS5
                    : dataBits == QSerialPort::Data6 ? CS6
                    : dataBits == QSerialPort::Data7 ? CS7
                                                     : CS8;
    if (parity == QSerialPort::EvenParity) line.c_cflag |= PARENB;
    if (parity == QSerialPort::OddParity) line.c_cflag |= PARENB | PARODD;
    if (stopBits == QSerialPort::TwoStop) line.c_cflag |= CSTOPB;
    if (flowControl == QSerialPort::HardwareControl) line.c_cflag |= CRTSCTS;
    if (flowControl == QSerialPort::SoftwareControl) line.c_iflag |= IXON | IXOFF;
    // With VMIN and VTIME at zero, and the descriptor non-blocking, a read returns at once with
    // whatever waits.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    ::cfsetispeed(&line, speed);
    ::cfsetospeed(&line, speed);
    if (::tcsetattr(fd, TCSANOW, &line) != 0)
        return fail(QSerialPort::UnsupportedOperationError, errno);
    return true;
}

void UnixSerialLine::close() {
    // deleteLater rather than delete, since close may be called from inside a notifier's own
    // activated handler.
    for (QSocketNotifier** notifier : {&reads, &writes}) {
        if (*notifier == nullptr) continue;
        (*notifier)->setEnabled(false);
        (*notifier)->deleteLater();
        *notifier = nullptr;
    }
    received.clear();
    pending.clear();
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void UnixSerialLine::raise(QSerialPort::SerialPortError error, int number) {
    note(error, number);
    // A dead line stays readable: stop listening until it is closed.
    if (reads) reads->setEnabled(false);
    if (writes) writes->setEnabled(false);
    emit errorOccurred(error);
}

void UnixSerialLine::readable() {
    char buffer[4096];
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            total += n;
            // A read shorter than the buffer means the device is drained; a full 4096 bytes means
            // more may wait.
            if (static_cast<std::size_t>(n) < sizeof buffer) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means nothing more to read; any other error ends listening through raise.
        if (n < 0 && errno != EAGAIN) {
            raise(QSerialPort::ResourceError, errno);
            return;
        }
        break;
    }
    if (total > 0) {
        // Nothing may touch `fd` after this, since the handler may have closed the line.
        emit readyRead();  // may close the line
        return;
    }
    // Readable with nothing to read: the device hung up (an adapter
    // pulled, the far end of a pseudo-terminal gone).
    pollfd state{fd, POLLIN, 0};
    // A zero timeout only asks for the current state; a hang-up or error flag turns the empty read
    // into a resource error.
    if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        raise(QSerialPort::ResourceError, EIO);
}

qint64 UnixSerialLine::write(const char* data, qint64 size) {
    if (!isOpen() || size < 0) return -1;
    // The return is the count queued, not the count that reached the line; a later failure arrives
    // through errorOccurred.
    pending.append(data, size);
    writePending();
    return size;
}

void UnixSerialLine::writePending() {
    while (!pending.isEmpty() && isOpen()) {
        const ssize_t n =
            ::write(fd, pending.constData(), static_cast<std::size_t>(pending.size()));
        if (n > 0) {
            pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A hard error drops every byte still waiting.
        if (n < 0 && errno != EAGAIN) {
            pending.clear();
            raise(QSerialPort::WriteError, errno);
            return;
        }
        break;
    }
    if (!pending.isEmpty() && !writes) {
        writes = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(writes, &QSocketNotifier::activated, this, &UnixSerialLine::writePending);
    }
    // Enabled only while bytes wait, so a writable but idle line does not wake the event loop
    // again and again.
    if (writes) writes->setEnabled(!pending.isEmpty());
}

bool UnixSerialLine::flush() {
    // Never waits: true only when the line took everything at once.
    writePending();
    return pending.isEmpty();
}

bool UnixSerialLine::clear(QSerialPort::Directions directions) {
    if (!isOpen()) return false;
    const bool input = (directions & QSerialPort::Input) != 0;
    const bool output = (directions & QSerialPort::Output) != 0;
    if (input) received.clear();
    if (output) pending.clear();
    if (writes && output) writes->setEnabled(false);
    // Both directions give TCIOFLUSH, Input alone TCIFLUSH, anything else TCOFLUSH; the kernel's
    // queues are emptied as well as the buffers.
    return ::tcflush(fd, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0;
}

QByteArray UnixSerialLine::read(qint64 maxSize) {
    const QByteArray taken = received.left(maxSize);
    received.remove(0, taken.size());
    return taken;
}

}  // namespace travenor
