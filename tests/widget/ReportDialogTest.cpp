// The report dialog on a day of three CT sets: its verdicts as the user
// edits, a job file loaded, damaged or not, the PDF saved and compared with
// the command line's of the same records and job.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "formats/ExportReader.h"
#include "formats/JobFile.h"
#include "shell/Contrast.h"
#include "shell/ReportDialog.h"
#include "support/AppFixture.h"
#include "support/CtDay.h"
#include "support/RecordFilesFixture.h"
#include "support/ScriptedDialogs.h"

namespace travenor {
namespace {

#ifdef TRAVENOR_CLI_PATH
QString pdfText(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    // The source line names where the records came from: the window, or a
    // file; its length moves the layout's columns.
    return QString::fromUtf8(run.readAllStandardOutput())
        .remove(QRegularExpression(QStringLiteral("Source[^\n]*\n")))
        .replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
}
#endif

TEST(ReportDialog, VerdictsFollowTheEditsAndThePdfIsTheCommandLines) {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    QTemporaryDir folder;
    const std::string csv = test::dayOfThreeCts();
    test::RecordedMessages messages;
    test::ScriptedDialogs dialogs;
    ReportDialog dialog(readRecordExport(csv).records, {dialogs, messages, "the window"});
    QTableWidget* cts = dialog.table();
    const auto verdict = [&](int row) {
        return cts->item(row, ReportDialog::VERDICT)->text().toStdString();
    };
    auto* pdfButton = dialog.findChild<QPushButton*>(QStringLiteral("savePdf"));

    // Divided by set ratio, without a class yet: nothing to report.
    ASSERT_EQ(cts->rowCount(), 2);
    EXPECT_EQ(cts->item(0, ReportDialog::ID)->text(), "Records 1-24, 600/5 A");
    EXPECT_EQ(verdict(0), "left out: give the class (0.5, 0.2S, 0.3 ...), or one for the day");
    EXPECT_FALSE(pdfButton->isEnabled());
    // One class for the day: every row takes it and is judged.
    dialog.dayClass()->setCurrentText(QStringLiteral("0.5"));
    EXPECT_EQ(verdict(0).rfind("fails: ", 0), 0u) << verdict(0);
    EXPECT_EQ(verdict(1), "passes: R: passes; S: passes; T: passes");
    EXPECT_TRUE(pdfButton->isEnabled());
    dialog.dayClass()->setCurrentText(QString());

    // The job file: three CTs, the second fails.
    ASSERT_TRUE(dialog.loadJobFrom(TRAVENOR_SOURCE_DIR "/docs/job-example.json"));
    ASSERT_EQ(cts->rowCount(), 3);
    EXPECT_EQ(dialog.headingField("customer")->text(), "Northfield Utilities");
    EXPECT_EQ(verdict(0), "passes: R: passes; S: passes; T: passes");
    EXPECT_EQ(verdict(1).rfind("fails", 0), 0u);
    EXPECT_TRUE(pdfButton->isEnabled());

    // Edits of the first CT, each seen at once; a fault is shown on the row
    // it is of and leaves out only that row; records no row holds are said.
    const struct {
        int column;
        const char* text;
        int row;              // whose verdict tells
        const char* verdict;  // its start
        bool leftOut;         // a row is left out of the report
        const char* unassigned;
    } edits[] = {
        {ReportDialog::RECORDS, "1-3, 5-7", 0, "incomplete: R: incomplete, no record near 120 %",
         false, "Records 4, 8-12 belong to no CT of the job."},
        {ReportDialog::RECORDS, "30-40", 0, "left out: record 37 of \"30-40\" was not read", true,
         "Records 1-12 belong to no CT of the job."},
        {ReportDialog::RECORDS, "12-14", 1, "left out: record 13 belongs to CT \"Bay 1 feeder\"",
         true, "Records 1-11, 15-24 belong to no CT of the job."},
        {ReportDialog::RECORDS, "1-", 0, "left out: \"1-\" is no list of record numbers", true,
         "Records 1-12 belong to no CT of the job."},
        {ReportDialog::RECORDS, "1-12", 0, "passes", false, ""},
        {ReportDialog::CLASS, "0.4", 0, "left out: unknown class \"0.4\"", true,
         "Records 1-12 belong to no CT of the job."},
        {ReportDialog::CLASS, "0.5", 0, "passes", false, ""},
    };
    auto* unassigned = dialog.findChild<QLabel*>(QStringLiteral("unassigned"));
    for (const auto& e : edits) {
        cts->item(0, e.column)->setText(QString::fromUtf8(e.text));
        EXPECT_EQ(verdict(e.row).rfind(e.verdict, 0), 0u) << e.text << ": " << verdict(e.row);
        EXPECT_TRUE(pdfButton->isEnabled()) << e.text;
        EXPECT_EQ(dialog.summary()->text().contains(QLatin1String("leaves out 1 row")), e.leftOut)
            << e.text;
        EXPECT_EQ(unassigned->text().toStdString(), e.unassigned) << e.text;
    }
    EXPECT_TRUE(
        dialog.summary()->text().startsWith(QLatin1String("Verdicts: Bay 1 feeder passes")));
    // A division corrected: a row divided before a record, and joined again.
    const struct {
        bool divide;
        int row, record;
        bool done;
        const char* first;   // the row's records after
        const char* second;  // the next row's
    } divisions[] = {
        {true, 0, 7, true, "1-6", "7-12"},  {true, 0, 1, false, "1-6", "7-12"},
        {true, 0, 9, false, "1-6", "7-12"}, {false, 0, 0, true, "1-12", "13-24"},
        {false, 2, 0, false, "25-36", ""},
    };
    for (const auto& d : divisions) {
        EXPECT_EQ(d.divide ? dialog.splitRow(d.row, d.record) : dialog.joinRows(d.row), d.done);
        EXPECT_EQ(cts->item(d.row, ReportDialog::RECORDS)->text(), d.first);
        if (d.row + 1 < cts->rowCount()) {
            EXPECT_EQ(cts->item(d.row + 1, ReportDialog::RECORDS)->text(), d.second);
        }
    }
    EXPECT_EQ(cts->rowCount(), 3);
    EXPECT_EQ(verdict(0).rfind("passes", 0), 0u) << verdict(0);

    // Records no row holds become a CT of their own in one action.
    cts->item(0, ReportDialog::RECORDS)->setText(QStringLiteral("1-6"));
    dialog.findChild<QPushButton*>(QStringLiteral("unassignedCt"))->click();
    ASSERT_EQ(cts->rowCount(), 4);
    EXPECT_EQ(cts->item(3, ReportDialog::ID)->text(), "Records 7-12");
    cts->item(3, ReportDialog::CLASS)->setText(QStringLiteral("0.5"));
    EXPECT_EQ(verdict(3).rfind("incomplete: ", 0), 0u) << verdict(3);
    EXPECT_TRUE(unassigned->text().isEmpty());
    cts->removeRow(3);
    cts->item(0, ReportDialog::RECORDS)->setText(QStringLiteral("1-12"));

    // Two rows of one id: a fault of the job is shown on the row it is of,
    // not on the first row of that id.
    cts->item(1, ReportDialog::ID)->setText(QStringLiteral("Bay 1 feeder"));
    cts->item(1, ReportDialog::RECORDS)->setText(QStringLiteral("12-24"));
    EXPECT_EQ(verdict(1).rfind("left out: record 12 belongs to CT \"Bay 1 feeder\"", 0), 0u)
        << verdict(1);
    EXPECT_EQ(verdict(0).rfind("left out", 0), std::string::npos) << verdict(0);
    cts->item(1, ReportDialog::ID)->setText(QStringLiteral("Bay 2 feeder"));
    cts->item(1, ReportDialog::RECORDS)->setText(QStringLiteral("13-24"));

    // An id is shown as it is, never as markup (an <img> of /dev/zero would
    // fill the memory), and cut short in the summary.
    const QString markup = QStringLiteral("<h1>Bay</h1><img src=\"/dev/zero\">") + QString(40, 'x');
    cts->item(0, ReportDialog::ID)->setText(markup);
    EXPECT_EQ(dialog.summary()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog.summary()->text().startsWith(QStringLiteral("Verdicts: ") + markup.left(39) +
                                                    QChar(0x2026) + " passes"))
        << dialog.summary()->text().toStdString();
    cts->item(0, ReportDialog::ID)->setText(QStringLiteral("Bay 1 feeder"));

    // A damaged job and an unwritable target: said, and no edit lost.
    const QString damaged = folder.filePath(QStringLiteral("damaged.json"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"cts\": [{\"id\": 5}]}");
    file.close();
    cts->item(2, ReportDialog::SERIAL_R)->setText(QStringLiteral("edited"));
    EXPECT_FALSE(dialog.loadJobFrom(damaged.toStdString()));
    EXPECT_FALSE(dialog.savePdfTo("/nonexistent/folder/report.pdf"));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[0].first.find("\"id\" must be a text"), std::string::npos);
    EXPECT_NE(messages.shown[1].first.find("could not be saved"), std::string::npos);
    EXPECT_EQ(cts->item(2, ReportDialog::SERIAL_R)->text(), "edited");

    // The PDF, and the command line's of the same records and job.
    const QString pdf = folder.filePath(QStringLiteral("window.pdf"));
    ASSERT_TRUE(dialog.savePdfTo(pdf.toStdString()));
    // The preview lays out the report's pages.
    int previewed = 0;
    QTimer::singleShot(0, [&previewed] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* pages = shown ? shown->findChild<QPrintPreviewWidget*>() : nullptr)
            previewed = pages->pageCount();
        if (shown) shown->close();
    });
    dialog.preview();
    EXPECT_GE(previewed, 4);

    const QString job = folder.filePath(QStringLiteral("job.json"));
    const QString records = folder.filePath(QStringLiteral("day.csv"));
    for (const auto& [path, bytes] :
         {std::pair{job, writeJob(dialog.job())}, std::pair{records, csv}}) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
#ifdef TRAVENOR_CLI_PATH
    QProcess cli;
    cli.start(QStringLiteral(TRAVENOR_CLI_PATH),
              {"report", records, "--job", job, "-o", folder.filePath("cli.pdf")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 5);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("CT Bay 1 feeder")));
    EXPECT_EQ(text.toStdString(), pdfText(folder.filePath("cli.pdf")).toStdString());
#endif
    qunsetenv("SOURCE_DATE_EPOCH");
}

#ifndef _WIN32
// A settings file that is no regular file of the user's (a FIFO) is left
// alone: the dialog opens at once, without remembered fields, and says why.
TEST(ReportDialog, ASettingsFileThatIsNoFileIsLeftAlone) {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Travenor"));
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Travenor";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString conf = folder + "/" + QCoreApplication::applicationName() + ".conf";
    QFile::remove(conf);
    ASSERT_EQ(::mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
    {
        test::RecordedMessages messages;
        test::ScriptedDialogs dialogs;
        ReportDialog dialog(readRecordExport(test::dayOfThreeCts()).records,
                            {dialogs, messages, "the window"});
        const auto* refused = dialog.findChild<QLabel*>(QStringLiteral("settingsRefused"));
        ASSERT_NE(refused, nullptr);
        EXPECT_TRUE(refused->text().endsWith(QLatin1String(" is not a regular file")))
            << refused->text().toStdString();
        EXPECT_TRUE(dialog.headingField("tester")->text().isEmpty());
    }
    QFile::remove(conf);
}
#endif

// Report with nothing in the store says so; with records it opens the dialog.
struct ReportCommand : test::AppFixture {};
TEST_F(ReportCommand, OpensOnTheRecordsOrSaysThereAreNone) {
    app->runCommand(Command::Report);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].second, "Report");
    EXPECT_EQ(app->reportDialog(), nullptr);
    app->store().store(1, readRecordExport(test::dayOfThreeCts()).records.front().second);
    app->runCommand(Command::Report);
    ASSERT_NE(app->reportDialog(), nullptr);
    EXPECT_EQ(app->reportDialog()->table()->rowCount(), 1);
}

// The demo's day of four CTs, as a field engineer reports it: Read, Report,
// one class for the day, a verdict on every row; a faulty row leaves out
// only itself; the records saved as CSV and opened again give the command
// line's verdicts.
struct DemoDay : test::RecordFilesTest {};
TEST_F(DemoDay, OneClassForTheDayAndAVerdictOnEveryRow) {
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    sim::Config config = quietInstrument();
    config.day = true;
    start(config);
    downloadAll();
    const auto verdicts = [this] {
        std::vector<std::string> said;
        QTableWidget* cts = app->reportDialog()->table();
        for (int row = 0; row < cts->rowCount(); ++row)
            said.push_back(cts->item(row, ReportDialog::VERDICT)->text().toStdString());
        return said;
    };
    app->runCommand(Command::Report);
    ASSERT_NE(app->reportDialog(), nullptr);
    app->reportDialog()->dayClass()->setCurrentText(QStringLiteral("0.5"));
    const std::vector<std::string> day = {
        "passes: R: passes; S: passes; T: passes", "passes: R: passes; S: passes; T: passes",
        "incomplete: R: incomplete, no record near 120 %; S: incomplete, no record near 120 %; "
        "T: incomplete, no record near 120 %",
        "fails: R: fails; S: fails; T: fails"};
    EXPECT_EQ(verdicts(), day);
    EXPECT_TRUE(app->reportDialog()->findChild<QPushButton*>("savePdf")->isEnabled());

    // The second row made faulty leaves out only itself.
    QTableWidget* cts = app->reportDialog()->table();
    cts->item(1, ReportDialog::RECORDS)->setText(QStringLiteral("13-60"));
    const std::vector<std::string> faulty = verdicts();
    EXPECT_EQ(faulty[1], "left out: record 49 of \"13-60\" was not read");
    // Each verdict reads at 4.5:1 on the table, in a light theme and a dark one.
    for (const QColor& base : {QColor(Qt::white), QColor(30, 30, 30)}) {
        QPalette palette = cts->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, base.lightness() > 128 ? Qt::black : Qt::white);
        app->reportDialog()->setPalette(palette);
        for (int row = 0; row < cts->rowCount(); ++row)
            EXPECT_GE(
                contrastRatio(cts->item(row, ReportDialog::VERDICT)->foreground().color(), base),
                READABLE_CONTRAST)
                << row << " on " << base.name().toStdString();
    }
    EXPECT_EQ(faulty[3], day[3]);
    ASSERT_TRUE(app->reportDialog()->savePdfTo(pathOf("day.pdf").toStdString()));
#ifdef TRAVENOR_CLI_PATH
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pathOf("day.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(page.contains(QLatin1String(
        "CT rows left out: row 2, record 49 of \"13-60\" was not read; records 13-27 belong to "
        "no CT of the job")))
        << page.left(3000).toStdString();
#endif
    app->reportDialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(app->reportDialog(), nullptr);

    // Saved as CSV, cleared, opened again: the same rows and verdicts, and
    // the command line's on that file.
    save(pathOf("day.csv"));
    app->runCommand(Command::Clear);
    open(pathOf("day.csv"));
    app->runCommand(Command::Report);
    ASSERT_NE(app->reportDialog(), nullptr);
    app->reportDialog()->dayClass()->setCurrentText(QStringLiteral("0.5"));
    EXPECT_EQ(verdicts(), day);
#ifdef TRAVENOR_CLI_PATH
    QProcess cli;
    cli.start(QStringLiteral(TRAVENOR_CLI_PATH),
              {"report", pathOf("day.csv"), "--class", "0.5", "-f", "csv"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QString rows = QString::fromUtf8(cli.readAllStandardOutput());
    for (const auto& [records, verdict] :
         {std::pair{"Records 1-12, 600/5 A\",passes", "passes"},
          std::pair{"Records 13-27, 400/5 A\",passes", "passes"},
          std::pair{"Records 28-36, 1000/1 A\",incomplete", "incomplete"},
          std::pair{"Records 37-48, 200/5 A\",fails", "fails"}})
        EXPECT_TRUE(rows.contains(QLatin1String(records))) << records << " " << verdict;
#endif
    qunsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace travenor
