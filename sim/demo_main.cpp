// travenor-demo: the real program with port 3 wired to a simulated instrument.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "shell/Application.h"
#include "shell/ProcessSetup.h"
#include "sim/SimPort.h"

int main(int argc, char* argv[]) {
    travenor::prepareProcess();
    if (const auto ended =
            travenor::startFromCommandLine(argc, argv, "travenor-demo",
                                           "The travenor program with port 3 wired to a simulated "
                                           "instrument holding a day of CT tests."))
        return *ended;
    QApplication qt(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(travenor::APPLICATION_ID));
    travenor::quitOnTerminationSignals();
    travenor::sim::Config config;
    config.day = true;
    // TRAVENOR_DEMO_LIVE_TEST plays a live test: "ct" the 600/5 A CT of
    // class 0.5 at its points on each phase, else the steps it gives.
    if (const QByteArray steps = qgetenv("TRAVENOR_DEMO_LIVE_TEST"); !steps.isEmpty()) {
        std::string error;
        auto parsed = travenor::sim::InstrumentModel::parseLiveTest(
            steps == "ct" ? travenor::sim::DEMO_LIVE_TEST : steps.toStdString(), error);
        if (!parsed) {
            std::fprintf(stderr, "travenor-demo: TRAVENOR_DEMO_LIVE_TEST: %s\n", error.c_str());
            return 2;
        }
        config.liveTest = std::move(*parsed);
    }
    auto port = std::make_unique<travenor::sim::SimPort>(
        std::make_unique<travenor::sim::InstrumentModel>(config), 3);
    travenor::ApplicationOptions options;
    options.programFolder = travenor::programFolder();
    travenor::Application app(std::move(port), std::move(options));
    app.start();
    // A file the program was started with opens once the window is up.
    if (const std::string file = travenor::fileToOpen(); !file.empty())
        QTimer::singleShot(0, &app, [&app, file] { app.openFile(file); });
    return QApplication::exec();
}
