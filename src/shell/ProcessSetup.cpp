#include "shell/ProcessSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "platform/ProcessControl.h"
#include "platform/SafeFile.h"

namespace travenor {

void prepareProcess() {
    holdClosedStandardStreams();
    ignoreWriteSignals();
    // Where only a few files may be open (ulimit -n 16), each window Qt
    // paints through shared memory takes a descriptor; once none is left a
    // new window (a file dialog) stays unpainted for good. Painted the plain
    // way it needs none.
    const long files = widenOpenFileLimit();
    if (files > 0 && files < 64 && qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

std::optional<int> startFromCommandLine(int argc, char* argv[], const char* name,
                                        const char* description) {
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAVENOR_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Travenor"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("travenor.org"));

    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The window toolkit's own options pass through to it.
    for (const char* toolkit : {"platform", "style", "display", "qwindowgeometry"}) {
        QCommandLineOption option(QString::fromLatin1(toolkit), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QString usage = parser.helpText();
    usage.replace(QStringLiteral("<executable_name>"), QString::fromLatin1(name));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a record file to open"),
                                 QStringLiteral("[FILE]"));
    usage = parser.helpText();
    usage.replace(QStringLiteral("<executable_name>"), QString::fromLatin1(name));
    if (!parser.parse(args) || parser.positionalArguments().size() > 1) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("unexpected argument '%1'")
                                        .arg(parser.positionalArguments().value(0))
                                  : parser.errorText();
        std::fprintf(stderr, "%s: %s\n\n%s", name, qPrintable(error), qPrintable(usage));
        return 2;
    }
    // Help and version reach standard output, or the program says why not
    // and fails (a full disk, a closed standard output).
    const auto answer = [name](const std::string& text) {
#ifdef _WIN32
        // A window program started without a console has no standard output
        // at all: there is nothing to fail on.
        if (_fileno(stdout) < 0) return 0;
#endif
        const std::string failure = writeStream(1, text);
        if (failure.empty()) return 0;
        std::fprintf(stderr, "%s: %s\n", name, failure.c_str());
        return 1;
    };
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return answer(usage.toStdString());
    if (parser.isSet(version)) return answer(std::string(name) + " " + TRAVENOR_VERSION + "\n");
    if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !parser.isSet(QStringLiteral("platform"))) {
        std::fprintf(stderr,
                     "%s: no display to show the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set)\n",
                     name);
        return 1;
    }
    return std::nullopt;
}

std::string fileToOpen() {
    // Read again from the application's own arguments: on Windows these
    // come whole from the system, a name in any script included.
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    for (const char* toolkit : {"platform", "style", "display", "qwindowgeometry"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(toolkit), QString(), QStringLiteral("value")));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() != 1)
        return {};
    return QFileInfo(parser.positionalArguments().front()).absoluteFilePath().toStdString();
}

void quitOnTerminationSignals() {
    onTerminationRequest([] { QCoreApplication::exit(0); });
}

}  // namespace travenor
