// The live test against the simulator playing a CT's test on phase R:
// readings taken point by point, the grid and the verdict following, the
// refusals in their words, and the takes surviving a killed program.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTableWidget>

#include "formats/JobFile.h"
#include "formats/RecordExport.h"
#include "platform/SafeFile.h"
#include "shell/LiveJob.h"
#include "shell/LiveTestWindow.h"
#include "shell/ReportDialog.h"
#include "support/AppFixture.h"

namespace travenor {
namespace {

// Four seconds a step, the first 1.5 s of each swinging: 5 %, 20 %, then
// 100 % with its current in phase S by mistake, then rightly, then 120 %.
constexpr const char* STEPS = "R 5 -0.4 4; R 20 -0.2 4; R/S 100 -0.1 4; R 100 -0.1 4; R 120 0.1 4";

struct LiveTestWindowTest : test::AppFixture {
    double time = 0;

    void SetUp() override {
        sim::Config config = quietInstrument();
        std::string error;
        config.liveTest = *sim::InstrumentModel::parseLiveTest(STEPS, error);
        start(config);
        port->setClock([this] { return time; });
        connect();
        app->runCommand(Command::LiveTest);
        ASSERT_NE(app->liveTest(), nullptr);
    }
    LiveTestWindow& live() { return *app->liveTest(); }
    // The main window's poll, twice a second, until `until`.
    void pollUntil(double until) {
        for (; time < until; time += 0.5) {
            app->core().tick(Tick::Poll);
            pump();
        }
    }
    void makeCt() {
        CtEntry ct;
        ct.id = "Bay 3";
        ct.accuracyClass = "0.5";
        ct.ratedPrimary = 600;
        ct.ratedSecondaryTenths = 50;
        ct.phases = "R";
        ASSERT_TRUE(live().addCt(ct));
    }
    std::string said() { return live().messageText().toStdString(); }
    Job keptJob() {
        std::string bytes;
        EXPECT_TRUE(readRegularFile(app->sharedJob().unsavedPath(), bytes).ok);
        return readJob(bytes).job.value_or(Job{});
    }
};

TEST_F(LiveTestWindowTest, EachPointTakenFillsTheGridUntilTheCtPasses) {
    makeCt();
    EXPECT_EQ(live().verdictText().toStdString(),
              "Verdict so far: incomplete (R: incomplete, no record of phase R).");
    const struct {
        double at;
        const char* message;
        const char* cell;  // phase R's cell of the step's point after it
        int percent;
    } steps[] = {
        {0.5, "Not taken: not steady yet.", "missing", 5},
        {3.0,
         "Taken as L1: Phase R: 5.0 % of rated, ratio error -0.4 %, nearest 5 % (limit "
         "1.50 %): pass.",
         "passes, -0.4 %", 5},
        {7.0, "Taken as L2", "passes, -0.2 %", 20},
        {11.0, "Not taken: the current flows in phase S.", "missing", 100},
        {15.0, "Taken as L3", "passes, -0.1 %", 100},
        {19.0, "Taken as L4", "passes, 0.1 %", 120},
    };
    for (const auto& step : steps) {
        pollUntil(step.at);
        live().takeReading();
        EXPECT_EQ(said().rfind(step.message, 0), 0u) << step.at << ": " << said();
        EXPECT_EQ(live().cellText(Phase::R, step.percent).toStdString(), step.cell) << step.at;
    }
    EXPECT_EQ(live().verdictText().toStdString(), "Verdict so far: passes (R: passes).");
    EXPECT_EQ(live().announced(),
              (std::vector<std::string>{
                  "phase R, 5 %, passes, -0.4 %", "phase R, 20 %, passes, -0.2 %",
                  "phase R, 100 %, passes, -0.1 %", "phase R, 120 %, passes, 0.1 %"}));
    EXPECT_EQ(keptJob().cts.at(0).taken.size(), 4u);

    // The point filled again: asked, and kept when the answer is no.
    answerYes = false;
    live().takeReading();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Phase R, 120 % is filled already by record L4 (passes, 0.1 %). Replace it with "
              "this reading?");
    EXPECT_EQ(said(), "Not taken: the point keeps what it has.");
    // Undo takes the last back: the CT is incomplete again, and so is its file.
    live().undo();
    EXPECT_EQ(live().cellText(Phase::R, 120).toStdString(), "missing");
    EXPECT_EQ(live().verdictText().toStdString(),
              "Verdict so far: incomplete (R: incomplete, no record near 120 %).");
    EXPECT_EQ(keptJob().cts.at(0).taken.size(), 3u);
    // Taken again, the job goes to the command line, which judges it alike.
    live().takeReading();
    EXPECT_EQ(said().rfind("Taken as L4", 0), 0u) << said();
#ifdef TRAVENOR_CLI_PATH
    app->runCommand(Command::Read);
    for (int i = 0; i < 200 && download().isDownloading(); ++i) {
        app->core().tick(Tick::Download);
        pump();
    }
    const QString records = folder.filePath(QStringLiteral("records.csv"));
    QFile out(records);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(exportRecords(app->store(), ExportFormat::Csv)));
    out.close();
    QProcess cli;
    cli.start(QStringLiteral(TRAVENOR_CLI_PATH),
              {"report", records, "--job", QString::fromStdString(app->sharedJob().unsavedPath()),
               "-f", "csv"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QList<QByteArray> rows = cli.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 5) << cli.readAllStandardError().toStdString();
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].trimmed().endsWith(",Bay 3,passes,") ||
                    rows[i].contains(",Bay 3,passes,"))
            << rows[i].toStdString();
    EXPECT_TRUE(rows[4].trimmed().endsWith(",taken live")) << rows[4].toStdString();
#endif
}

// The report dialog edits the same job: a CT tested only live is a valid
// row there, and no row renamed or removed loses a reading taken.
TEST_F(LiveTestWindowTest, TheReportDialogSharesTheJobAndLosesNoTake) {
    makeCt();
    pollUntil(3.0);
    live().takeReading();
    const auto editInDialog = [this](const std::function<void(QTableWidget&)>& edit) {
        app->runCommand(Command::Report);
        ASSERT_NE(app->reportDialog(), nullptr);
        edit(*app->reportDialog()->table());
        app->reportDialog()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    editInDialog([](QTableWidget& rows) {
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.item(0, ReportDialog::VERDICT)->text().left(10), "incomplete");
        rows.item(0, ReportDialog::ID)->setText(QStringLiteral("Bay 3 R"));
    });
    ASSERT_EQ(app->sharedJob().job().cts.size(), 1u);
    EXPECT_EQ(app->sharedJob().job().cts[0].id, "Bay 3 R");
    EXPECT_EQ(app->sharedJob().job().cts[0].taken.size(), 1u);
    EXPECT_EQ(live().cellText(Phase::R, 5).toStdString(), "passes, -0.4 %");
    editInDialog([](QTableWidget& rows) { rows.removeRow(0); });
    ASSERT_EQ(app->sharedJob().job().cts.size(), 1u);
    EXPECT_EQ(app->sharedJob().job().cts[0].taken.size(), 1u);

    // Another job is not loaded over readings taken that are in no file
    // yet; once the job is saved, it is, and the takes stay in their file.
    const std::string other = TRAVENOR_SOURCE_DIR "/docs/job-example.json";
    EXPECT_FALSE(live().loadJobFrom(other));
    EXPECT_EQ(messages->shown.back().first.rfind("The readings taken live are in a job not", 0),
              0u);
    const std::string saved = folder.filePath(QStringLiteral("saved.json")).toStdString();
    dialogs->answer = saved;
    editInDialog([this](QTableWidget&) { app->reportDialog()->saveJob(); });
    ASSERT_TRUE(live().loadJobFrom(other));
    EXPECT_EQ(live().findChild<QComboBox*>(QStringLiteral("liveCt"))->itemText(0), "Bay 1 feeder");
    const JobRead kept = LiveJob::readFile(saved);
    ASSERT_TRUE(kept.job) << kept.error;
    EXPECT_EQ(kept.job->cts.at(0).taken.size(), 1u);
}

#ifndef _WIN32
// Run by the next test in a process of its own, which it kills.
TEST_F(LiveTestWindowTest, DISABLED_TakesOneAndWaits) {
    makeCt();
    pollUntil(3.0);
    live().takeReading();
    std::printf("%s\n", said().c_str());
    std::fflush(stdout);
    for (;;) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST_F(LiveTestWindowTest, ATakeOutlivesTheProgramKilledAfterIt) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRAVENOR_TEST_FOLDER"), folder.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=LiveTestWindowTest.DISABLED_TakesOneAndWaits")});
    QByteArray out;
    while (!out.contains("Taken as L1") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Taken as L1")) << out.toStdString();
    child.kill();  // SIGKILL: nothing of the program runs after it
    ASSERT_TRUE(child.waitForFinished(30000));

    // Started again: the job the killed run left is offered, taken up, and
    // the live test shows its take.
    start(quietInstrument());
    app->offerJobLeftByLastRun();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "The last live test's job was not saved: 1 reading taken. Take it up again?");
    app->runCommand(Command::LiveTest);
    EXPECT_EQ(app->liveTest()->cellText(Phase::R, 5).toStdString(), "passes, -0.4 %");
}
#endif

}  // namespace
}  // namespace travenor
