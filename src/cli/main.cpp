// travenor-cli: the instrument's records and live readings from the command
// line, and saved tables turned into data, on the same session as the window.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHashSeed>
#include <cstring>
#include <memory>
#include <new>

#include "cli/Commands.h"
#include "cli/Exit.h"
#include "cli/Instrument.h"
#include "cli/ReportCommand.h"
#include "cli/Request.h"
#include "cli/Terminal.h"
#include "platform/ProcessControl.h"
#include "platform/SafeFile.h"
#include "report/PdfReport.h"

namespace travenor::cli {
namespace {

// Runs one request: the records from a file or the instrument, written as
// asked; the exit code.
int run(const Request& request, const std::optional<QDateTime>& epoch) {
    if (request.verb == Verb::List) return listPorts(request.format == ExportFormat::Json);
    Reporting reporting(request, epoch);
    const bool report = request.verb == Verb::Report;
    const Render render = [&](const RecordStore& store, const std::string& shortfall) {
        return report ? reporting.render(store, shortfall)
                      : std::optional<std::string>(exportRecords(store, request.format));
    };
    // A file that could never be written is said before anything is read.
    if (!streamOf(request.output)) {
        const FileOutcome writable = checkReplaceable(request.output.toStdString());
        if (!writable.ok) {
            say("cannot write " + request.output.toStdString() + ": " + writable.reason);
            return FAILED;
        }
    }
    if (request.verb == Verb::Convert) return convert(request.file, render, request.output);
    if (report && !request.file.isEmpty()) {
        reporting.source = request.file == QLatin1String("-")
                               ? std::string("standard input")
                               : "file " + QFileInfo(request.file).fileName().toStdString();
        return reporting.judged(convert(request.file, render, request.output));
    }

    Instrument instrument(portsFor(request.device));
    const int portNumber = request.device.isEmpty() ? request.port : 1;
    if (!instrument.find(portNumber)) return notFound(instrument, portNumber);
    if (request.verb == Verb::Live)
        return live(instrument, request.format, request.count, request.output);
    const int linkedPort = instrument.selection.number;
    reporting.source =
        "instrument on " + instrument.port.deviceName(linkedPort) +
        (request.device.isEmpty() ? " (port " + std::to_string(linkedPort) + ")" : "");
    return reporting.judged(download(instrument, render, request.output, request.quiet, request.force));
}

int runCommandLine(int argc, char* argv[]) {
    // Standard error carries the command line's own words: Qt's warnings
    // ("XDG_RUNTIME_DIR not set" under cron or ssh) are not for its user.
    // The diagnostic log, switched on by QT_LOGGING_RULES, still goes there.
    static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (context.category != nullptr && std::strncmp(context.category, "travenor.", 9) == 0)
                qtDefault(type, context, message);
        });
    holdClosedStandardStreams();
    ignoreWriteSignals();
    widenOpenFileLimit();
    binaryStandardOutput();
    const QStringList arguments = commandLineArguments(argc, argv);
    const bool pdf = wantsPdf(arguments);
    std::string epochError;
    const std::optional<QDateTime> epoch = sourceDateEpoch(epochError);
    // Qt's hashes, which order the PDF's fonts, are seeded at random each
    // run: a fixed seed where the same records must make the same bytes.
    if (epoch) QHashSeed::setDeterministicGlobalSeed();
#ifndef Q_OS_WIN
    // A report is painted, never shown: no display is needed or wanted,
    // whatever platform the environment names for windows.
    if (pdf) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt sees the program's name alone: the arguments are the command line's
    // own, and one Qt would take for itself ("-qmljsdebugger=...",
    // "-platform") is an argument like any other, refused by the parser.
    int qtArgc = 1;
    const std::unique_ptr<QCoreApplication> app(pdf ? new QGuiApplication(qtArgc, argv)
                                                    : new QCoreApplication(qtArgc, argv));
    onTerminationRequest([] {
        interrupted = true;
        // From the console's thread on Windows: the wait is woken on its own.
        QMetaObject::invokeMethod(QCoreApplication::instance(), wake, Qt::QueuedConnection);
    });
    QCoreApplication::setApplicationName(QStringLiteral("travenor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAVENOR_VERSION));

    const std::variant<Request, int> read = readRequest(arguments);
    if (const int* code = std::get_if<int>(&read)) return *code;
    const Request& request = std::get<Request>(read);
    if (request.verb == Verb::Report && !epochError.empty()) return usage(epochError);
    return run(request, epoch);
}

}  // namespace
}  // namespace travenor::cli

int main(int argc, char* argv[]) {
    // Where memory runs out (ulimit -v), a line that says so, not an abort.
    try {
        return travenor::cli::runCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("travenor-cli: out of memory\n", stderr);
        return travenor::cli::FAILED;
    }
}
