#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "link/CommandFrame.h"
#include "link/LinkSupervisor.h"
#include "link/ReplyDecoder.h"
#include "link/SerialLink.h"
#include "model/RecordStore.h"
#include "platform/MessageBox.h"
#include "session/Download.h"
#include "shell/Application.h"
#include "shell/Core.h"
#include "shell/MainWindow.h"
#include "shell/ProgramTimers.h"
#include "shell/RecordTable.h"
#include "shell/StatusRefresh.h"
#include "sim/SimPort.h"
#include "support/ScriptedDialogs.h"

namespace travenor::test {

// The real program (window, link, download) with the simulated instrument on
// port 3, its replies delivered only when the test pumps them; no timer runs,
// the test calls the tick handlers itself.
struct AppFixture : ::testing::Test {
    QTemporaryDir folder;
    std::shared_ptr<RecordedMessages> messages = std::make_shared<RecordedMessages>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();
    int exitRequests = 0;
    // What Exit asked before it ended, and the answer it gets.
    std::vector<std::string> exitQuestions;
    ExitAnswer exitAnswer = ExitAnswer::Exit;
    // The adapter behind every port, and the offers to lower its timer.
    std::optional<AdapterLatency> latency;
    int latencyOffers = 0;
    // The questions answered yes or no, and the answer each gets.
    std::vector<std::string> questions;
    bool answerYes = true;
    sim::SimPort* port = nullptr;
    std::unique_ptr<Application> app;

    static sim::Config quietInstrument(int records = 10) {
        sim::Config config;
        config.recordCount = records;
        config.lineRate = false;
        config.turnaroundMs = 0;
        return config;
    }

    void SetUp() override { start(quietInstrument()); }

    void start(const sim::Config& config) {
        app.reset();
        auto simPort = std::make_unique<sim::SimPort>(
            std::make_unique<sim::InstrumentModel>(config), 3, false);
        port = simPort.get();
        ApplicationOptions options;
        options.programFolder = folder.path().toStdString();
        options.messages = messages;
        options.processPendingEvents = [] {};
        options.fileDialogs = dialogs;
        options.printer = printer;
        options.exitProgram = [this] { ++exitRequests; };
        options.latencyOf = [this](const std::string&) { return latency; };
        options.offerLatencyFix = [this](const AdapterLatency&, const std::string&) {
            ++latencyOffers;
        };
        options.askBeforeExit = [this](const std::string& question) {
            exitQuestions.push_back(question);
            return exitAnswer;
        };
        // A test run in a process of its own keeps its data where its parent says.
        const QString shared = qEnvironmentVariable("TRAVENOR_TEST_FOLDER");
        options.dataFolder = QDir(shared.isEmpty() ? folder.path() : shared)
                                 .filePath(QStringLiteral("data"))
                                 .toStdString();
        options.askYesNo = [this](const std::string& question, const std::string&) {
            questions.push_back(question);
            return answerYes;
        };
        options.now = [] { return std::string("2026-12-13T14:02:05"); };
        app = std::make_unique<Application>(std::move(simPort), std::move(options));
        app->load();
    }

    std::string t(Control id) { return app->window().text(id); }
    MainWindow& window() { return app->window(); }
    Download& download() { return app->download(); }
    LinkSupervisor& supervisor() { return app->supervisor(); }
    int period(Tick tick) { return app->timers().period(tick); }
    void refresh() { app->status().refreshStatus(); }
    void discovery() { app->core().tick(Tick::Discovery); }
    int pump() { return port->pump(); }

    // Scans until the instrument on port 3 has answered and the refresh shows it.
    void connect() {
        for (int i = 0; i < 40 && !supervisor().isLinked(); ++i) {
            discovery();
            pump();
        }
        ASSERT_TRUE(supervisor().isLinked());
        refresh();
        port->clearSent();
    }

    // The command values the program has sent since the last call.
    std::vector<std::int32_t> requests() {
        std::vector<std::int32_t> values;
        const auto& bytes = port->sent();
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
            values.push_back(bytes[i + 2] * 256 + bytes[i + 3]);
        port->clearSent();
        return values;
    }
};

}  // namespace travenor::test
