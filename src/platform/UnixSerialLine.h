#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QSocketNotifier;

namespace travenor {

// A serial device opened the plain POSIX way, with the part of QSerialPort's
// interface the program uses. The scan opens a port three times a second;
// QSerialPort takes a lock file on each open (a write and an fdatasync) and
// writes the line settings six times, about five times the cost of this
// class's one open, one exclusive claim and one termios write.
//
// The claim: TIOCEXCL (other accounts' opens fail), an advisory flock (other
// programs that claim a device that way, and this program's own other opens)
// and a look for a live lock file of a program that locks the old way.
class UnixSerialLine : public QObject {
    Q_OBJECT
  public:
    explicit UnixSerialLine(QObject* parent = nullptr);
    ~UnixSerialLine() override;

    void setPortName(const QString& name) { device = name; }
    QString portName() const { return device; }
    void setBaudRate(qint32 rate) { baudRate = rate; }
    void setDataBits(QSerialPort::DataBits bits) { dataBits = bits; }
    void setParity(QSerialPort::Parity value) { parity = value; }
    void setStopBits(QSerialPort::StopBits bits) { stopBits = bits; }
    void setFlowControl(QSerialPort::FlowControl flow) { flowControl = flow; }

    // Read and write only; false with error() and errorString() set.
    bool open(QIODevice::OpenMode mode);
    void close();
    bool isOpen() const { return fd >= 0; }
    qintptr handle() const { return fd; }

    // Writes what the line takes now; the rest goes as it drains.
    qint64 write(const char* data, qint64 size);
    // Writes what waits, as far as the line takes it now.
    bool flush();
    bool clear(QSerialPort::Directions directions = QSerialPort::AllDirections);
    qint64 bytesAvailable() const { return received.size(); }
    QByteArray read(qint64 maxSize);

    QSerialPort::SerialPortError error() const { return lastError; }
    QString errorString() const { return lastErrorText; }

  signals:
    void readyRead();
    void errorOccurred(QSerialPort::SerialPortError error);

  private:
    // Keeps the error and its words (errno `number`'s).
    void note(QSerialPort::SerialPortError error, int number);
    // An open that failed: noted, and the device closed again.
    bool fail(QSerialPort::SerialPortError error, int number);
    void raise(QSerialPort::SerialPortError error, int number);
    void readable();
    void writePending();
    bool applySettings();

    QString device;
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    int fd = -1;
    // Children of the line, dropped on close with deleteLater: a close may
    // come from a handler of their own notice.
    QSocketNotifier* reads = nullptr;
    QSocketNotifier* writes = nullptr;
    QByteArray received;
    QByteArray pending;
    QSerialPort::SerialPortError lastError = QSerialPort::NoError;
    QString lastErrorText;
};

// Whether a program that locks serial devices with a lock file
// ("LCK..ttyUSB0" in /var/lock or the like, its process id first) holds
// `device` now; a file left by a process that has ended holds nothing.
bool lockedByLockFile(const QString& device);

}  // namespace travenor
