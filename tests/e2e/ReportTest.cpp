#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>

#include "formats/RecordExport.h"
#include "formats/TableText.h"
#include "model/RecordStore.h"
#include "support/CliRun.h"
#include "support/CtDay.h"
#include "support/FieldRecord.h"
#include "support/SimProcess.h"

namespace travenor {
namespace {

using test::fieldRecord;

// Records of known verdicts against class 0.5 at 600/5A, and the report's
// row for each: number, phase, primary, ratio error, % of rated, limit,
// verdict, reason (the set ratio, and the three secondaries after the
// primary, are any word).
struct Known {
    int number;
    Record record;
    const char* row[8];
};

const std::vector<Known>& knownRecords() {
    static const std::vector<Known> known = {
        {1, fieldRecord(0, 6000, 5), {"1", "R", "600.0", "0.5", "100.0", "0.50", "pass", ""}},
        {2, fieldRecord(0, 1200, -7), {"2", "R", "120.0", "-0.7", "20.0", "0.75", "pass", ""}},
        {3,
         fieldRecord(0, 3600, 7),
         {"3", "R", "360.0", "0.7", "60.0", "0.63", "not evaluated", "between points"}},
        {4, fieldRecord(0, 300, -15), {"4", "R", "30.0", "-1.5", "5.0", "1.50", "pass", ""}},
        {5, fieldRecord(0, 7200, -6), {"5", "R", "720.0", "-0.6", "120.0", "0.50", "fail", ""}},
        {6,
         fieldRecord(0, 120, 3),
         {"6", "R", "12.0", "0.3", "2.0", "-", "not evaluated",
          "below 5 % of rated current and its 10 % band"}},
        {7,
         fieldRecord(1, 3000, 4),
         {"7", "S", "300.0", "0.4", "50.0", "0.66", "not evaluated", "between points"}},
        {8,
         fieldRecord(1, 6000, std::nullopt),
         {"8", "S", "600.0", "-", "100.0", "-", "not evaluated", "no ratio error"}},
        {9,
         fieldRecord(3, 6000, 1),
         {"9", "-", "600.0", "0.1", "-", "-", "not evaluated", "no phase"}},
    };
    return known;
}

QString write(const QTemporaryDir& folder, const char* name, const std::string& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The text of the PDF as pdftotext lays it out, and its page count.
QString textOf(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int pagesOf(const QString& pdf) {
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A line of these cells; a cell "*" is any one word.
bool holdsLine(const QString& text, const QStringList& cells) {
    QStringList escaped;
    for (const QString& cell : cells)
        escaped << (cell == QLatin1String("*") ? QStringLiteral("\\S+")
                                               : QRegularExpression::escape(cell));
    return text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*") +
                                            escaped.join(QStringLiteral("\\s+")) +
                                            QStringLiteral("\\s*(\\n|$)")));
}

void expectEveryRecordRow(const QString& text) {
    for (const Known& k : knownRecords()) {
        QStringList cells;
        for (std::size_t c = 0; c < std::size(k.row); ++c) {
            if (*k.row[c] != '\0') cells << QString::fromLatin1(k.row[c]);
            if (c == 1) cells << "*";  // the set ratio
            if (c == 2)
                cells << "*"
                      << "*"
                      << "*";  // the secondary currents
        }
        EXPECT_TRUE(holdsLine(text, cells)) << "no row " << cells.join(' ').toStdString();
    }
}

// A report from a CSV export: its heading, the summary, one chart per
// measured phase where it belongs on the page, every record's row, page k
// of n; exit 5 for the two failed records.
TEST(Report, AsPdfFromAnExport) {
    QTemporaryDir folder;
    RecordStore store;
    store.markAllEmpty();
    for (const Known& k : knownRecords()) store.store(k.number, k.record);
    const QString csv = write(folder, "records.csv", exportRecords(store, ExportFormat::Csv));
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    const CliRun made = cli({"report", csv, "--class", "0.5", "-o", pdf});
    ASSERT_EQ(made.exitCode, 5) << made.err.toStdString();
    // The same with an environment that names a display platform and no
    // display: the report is painted offscreen all the same.
    const CliRun headless =
        cli({"report", csv, "--class", "0.5", "-o", pdf}, {}, [](QProcess& process) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
            process.setProcessEnvironment(environment);
        });
    EXPECT_EQ(headless.exitCode, 5) << headless.err.toStdString();

    const QString text = textOf(pdf);
    for (const QStringList& line :
         {QStringList{"Ratio error test report"},
          {"Source", "file records.csv"},
          {"Accuracy class", "0.5 (IEC 61869-2, limits of ratio error only)"},
          {"Rated primary current", "600 A, the set ratio's"},
          {"Rated secondary current", "5.0 A"},
          {"Extended current rating", "120 % of rated current"},
          {"R", "6", "3", "1", "2", "-1.5 % at 5.0 % of rated (30.0 A, record 4)"},
          {"S", "2", "0", "0", "2"},
          {"T", "0", "0", "0", "0"},
          {"none", "1", "0", "0", "1"},
          {"all", "9", "3", "1", "5"},
          {"Verdict: fails, ratio error beyond the limits of class 0.5."}})
        EXPECT_TRUE(holdsLine(text, line)) << line.join(' ').toStdString() << "\n"
                                           << text.toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("Report made\\s+\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"))));
    EXPECT_TRUE(text.contains(QLatin1String("the phase displacement was not measured")));
    EXPECT_TRUE(text.contains(QLatin1String("Phase R: ratio error against current")));
    EXPECT_TRUE(text.contains(QLatin1String("Phase S: ratio error against current")));
    EXPECT_FALSE(text.contains(QLatin1String("Phase T:")));
    expectEveryRecordRow(text);
    const int pages = pagesOf(pdf);
    ASSERT_GE(pages, 2);
    for (int k = 1; k <= pages; ++k)
        EXPECT_TRUE(text.contains(QStringLiteral("page %1 of %2").arg(k).arg(pages))) << k;

    // Page 3 as pixels: phase R's limits and marks where its axes put them.
    QString points;
    for (const Known& k : knownRecords())
        if (k.record.channel == 0 && k.row[6] != std::string("not evaluated"))
            points += QStringLiteral("%1[%2, %3, \"%4\"]")
                          .arg(points.isEmpty() ? "" : ", ", k.row[4], k.row[3], k.row[6]);
    const QString chart =
        QStringLiteral(
            R"({"phase": "R", "page": 3, "factor": 120, "envelope": [[5, 1.5], [20, 0.75],
                                 [100, 0.5], [120, 0.5]], "points": [%1]})")
            .arg(points);
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(TRAVENOR_SOURCE_DIR "/tests/e2e/report_check.py"), pdf,
                 QDir::current().filePath(QStringLiteral("report-page-1.png")), chart});
    ASSERT_TRUE(check.waitForFinished(60000));
    const QString said = QString::fromUtf8(check.readAll() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
    std::printf("%s", qPrintable(said));
}

// A saved table does not show the set primary: judged with --rated-primary,
// the same verdicts; without it none can be judged. Letter paper where the
// locale uses it.
TEST(Report, FromASavedTableAndOnThePaperOfTheLocale) {
    QTemporaryDir folder;
    RecordStore store;
    store.markAllEmpty();
    for (const Known& k : knownRecords()) store.store(k.number, k.record);
    const QString table = write(folder, "saved.txt", tableText(store, 1, RecordStore::LAST_SLOT));
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));

    ASSERT_EQ(
        cli({"report", table, "--class", "0.5", "--rated-primary", "600", "-o", pdf}).exitCode, 5);
    const QString rated = textOf(pdf);
    EXPECT_TRUE(holdsLine(rated, {"Rated primary current", "600 A"}));
    expectEveryRecordRow(rated);

    // Without it, none: exit 6.
    ASSERT_EQ(cli({"report", table, "--class", "0.5", "-o", pdf}).exitCode, 6);
    const QString unrated = textOf(pdf);
    EXPECT_TRUE(holdsLine(unrated, {"Rated primary current", "unknown"}));
    EXPECT_EQ(unrated.count(QLatin1String("no rated primary current")), 8);

    // The paper is LC_PAPER's, unless LC_ALL says otherwise; LANG's else.
    const struct {
        std::vector<std::pair<const char*, const char*>> environment;
        const char* size;
    } papers[] = {
        {{{"LC_ALL", "en_US.UTF-8"}}, "612 x 792 pts (letter)"},
        {{{"LC_ALL", "de_DE.UTF-8"}}, "595 x 842 pts (A4)"},
        {{{"LC_ALL", "C"}}, "595 x 842 pts (A4)"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_PAPER", "en_CA.UTF-8"}}, "612 x 792 pts (letter)"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_PAPER", "fr_FR.UTF-8"}}, "595 x 842 pts (A4)"},
        {{{"LANG", "en_US.UTF-8"}}, "612 x 792 pts (letter)"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_PAPER", "en_US.UTF-8"}}, "595 x 842 pts (A4)"}};
    for (const auto& paper : papers) {
        const CliRun made =
            cli({"report", table, "--class", "0.5", "-o", pdf}, {}, [&paper](QProcess& process) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) env.remove(name);
                for (const auto& [name, value] : paper.environment) env.insert(name, value);
                process.setProcessEnvironment(env);
            });
        ASSERT_EQ(made.exitCode, 6) << made.err.toStdString();
        EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String(paper.size)))
            << paper.environment.back().first << "=" << paper.environment.back().second;
    }

    // A verdict of class 0.1 rests on the ratio error's last digit: said so.
    for (const char* name : {"0.1", "0.2"}) {
        cli({"report", table, "--class", name, "--rated-primary", "600", "-o", pdf});
        EXPECT_EQ(textOf(pdf).simplified().contains(QLatin1String("cannot resolve the limits")),
                  name == std::string("0.1"))
            << name;
    }
}

// The whole way, from the instrument: a report of every record, one row
// each, and the usage errors of a PDF report.
TEST(Report, FromTheInstrument) {
    test::SimProcess sim({"--records", "150", "--seed", "5", "--no-line-delay"});
    ASSERT_TRUE(sim.started);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    const CliRun made = cli({"report", "--class", "0.5", "--device",
                             QString::fromStdString(sim.path()), "-q", "-o", pdf});
    EXPECT_TRUE(made.exitCode == 0 || made.exitCode == 5) << made.err.toStdString();
    const QString text = textOf(pdf);
    EXPECT_TRUE(holdsLine(text, {"Source", "instrument on " + QString::fromStdString(sim.path())}));
    for (int n = 1; n <= 150; ++n)
        EXPECT_TRUE(
            text.contains(QRegularExpression(QStringLiteral("\\n\\s*%1\\s+[RST-]\\s").arg(n))))
            << "no row of record " << n;
    const int pages = pagesOf(pdf);
    EXPECT_GE(pages, 4);
    EXPECT_TRUE(text.contains(QStringLiteral("page %1 of %1").arg(pages)));

    // A report of part of the records says so on its first page, and its
    // exit code says so where no record failed; --force puts it in place of
    // the whole report made above. A job's records not read are not judged,
    // as without a job.
    QTemporaryDir jobs;
    const QString job = write(jobs, "all.json",
                              R"({"cts": [{"id": "All", "records": "1-40", "class": "3",
                                  "rated_primary_A": 16000}]})");
    for (const QStringList& judgedBy :
         {QStringList{"--class", "3", "--rated-primary", "16000"}, QStringList{"--job", job}}) {
        test::SimProcess shortSim(
            {"--records", "40", "--seed", "5", "--no-line-delay", "--silent-after-record", "17"});
        ASSERT_TRUE(shortSim.started);
        const CliRun part =
            cli(QStringList{"report", "--device", QString::fromStdString(shortSim.path()), "-q",
                            "-o", pdf, "--force"} +
                judgedBy);
        EXPECT_EQ(part.exitCode, 3) << part.err.toStdString();
        EXPECT_TRUE(
            holdsLine(textOf(pdf).section(QLatin1String("page 1 of"), 0, 0),
                      {"Not judged", "23 of 40 records not read: the download stopped short"}))
            << textOf(pdf).toStdString();
    }

    for (const QStringList& bad :
         {QStringList{"report", "--class", "0.5", "--device", QString::fromStdString(sim.path())},
          {"report", "--class", "0.5", "-f", "table", "-o", pdf},
          {"download", "-f", "pdf"}})
        EXPECT_EQ(cli(bad).exitCode, 2) << bad.join(' ').toStdString();
}

// A day of three CT sets, two of them at the same set ratio and told apart
// only by the job: a section each with its identity and verdict, the failing
// one alone fails, exit 5. Then a CT short of one point, and bad jobs.
TEST(Report, EachCtOfAJobHasItsSectionAndVerdict) {
    QTemporaryDir folder;
    const QString records = write(folder, "day.csv", test::dayOfThreeCts());
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    const QString job = QStringLiteral(TRAVENOR_SOURCE_DIR "/docs/job-example.json");
    const CliRun made = cli({"report", records, "--job", job, "-o", pdf});
    EXPECT_EQ(made.exitCode, 5) << made.err.toStdString();
    const QString text = textOf(pdf);
    for (const QStringList& line :
         {QStringList{"Customer", "Northfield Utilities"},
          {"Instrument serial", "TS-2041"},
          {"Calibration date", "2026-03-02"},
          {"Test date", "2026-12-10"},
          {"passes", "Bay 1 feeder", "0.5", "600/5 A", "12", "12", "0", "0"},
          {"fails", "Bay 2 feeder", "0.5", "600/5 A", "12", "3", "9", "0"},
          {"CT Bay 1 feeder"},
          {"Tested by", "Reviewed by", "Authorised by"},
          {"End of report"}})
        EXPECT_TRUE(holdsLine(text, line)) << line.join(' ').toStdString();
    EXPECT_TRUE(text.simplified().contains(
        QLatin1String("passes: ratio error within the limits of class 0.5 at every point tested. "
                      "R: passes; S: passes; T: passes.")));
    for (const char* field :
         {"Northfield Utilities", "Substation 7, 33 kV switchboard", "A. Engineer",
          "Field Test Services", "18 °C", "Commissioning of the feeder CTs.", "A1001", "A1002",
          "A1003", "A2001", "A2002", "A2003", "B3001", "B3002", "B3003", "Acme", "CT-600",
          "1S1-1S2", "10 VA"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(field))) << field;
    // Each record's currents agree with its ratio error; judged by another
    // rated primary than the one set, they do not, and both are said.
    EXPECT_FALSE(made.err.contains(QLatin1String("suspect"))) << made.err.toStdString();
    const CliRun rerated =
        cli({"report", records, "--class", "0.5", "--rated-primary", "500", "-f", "csv"});
    EXPECT_EQ(rerated.exitCode, 5);
    EXPECT_TRUE(rerated.err.contains(
        QLatin1String("CT \"Records 1-24, 600/5 A\": judged against its rated ratio 500/5 A; "
                      "records 1-24 were set to another, their error worked out from their "
                      "currents")))
        << rerated.err.toStdString();
    // 29.9 A on 600 A counts for the 5 % point; 120 % missing: incomplete.
    // The class is the day's, for every entry that gives none.
    write(
        folder, "short.json",
        R"({"class": "0.5", "cts": [{"id": "Short", "records": "1-3, 5-7", "rated_primary_A": 600}]})");
    const CliRun partial =
        cli({"report", records, "--job", folder.filePath("short.json"), "--format", "csv"});
    EXPECT_EQ(partial.exitCode, 6) << partial.err.toStdString();
    EXPECT_TRUE(partial.out.contains("4.9833,1.5000,pass,,Short,incomplete"))
        << partial.out.toStdString();
    EXPECT_TRUE(partial.err.contains(QLatin1String("records 4, 8-36 belong to no CT")))
        << partial.err.toStdString();
    EXPECT_EQ(cli({"report", records, "--job", folder.filePath("short.json"), "-o", pdf}).exitCode,
              6);
    EXPECT_TRUE(textOf(pdf).simplified().contains(QLatin1String(
        "not every point of class 0.5 was tested. R: incomplete, no record near 120 %")));
    // Under a guarded rule a result within the uncertainty of its limit
    // passes only conditionally: exit 6, the rule stated.
    write(folder, "guarded.json",
          R"({"decision_rule": "guarded", "uncertainty_percent": 0.5, "report_number": "R-17",
              "cts": [{"id": "Bay 1", "records": "1-12", "class": "0.5",
                       "rated_primary_A": 600}]})");
    const CliRun guarded =
        cli({"report", records, "--job", folder.filePath("guarded.json"), "-o", pdf});
    EXPECT_EQ(guarded.exitCode, 6) << guarded.err.toStdString();
    const QString guardedText = textOf(pdf).simplified();
    EXPECT_TRUE(guardedText.contains(QLatin1String("conditional pass Bay 1")));
    EXPECT_TRUE(guardedText.contains(QLatin1String("guarded acceptance (ILAC G8)")));
    EXPECT_EQ(guardedText.count(QLatin1String("Ratio error test report No. R-17")), pagesOf(pdf));
    // A long id ends in an ellipsis in page 1's list and stands whole on its
    // own page; a mark that turns the text's direction is shown, not obeyed;
    // remarks of 4000 letters flow on to the next page, losing nothing.
    const std::string longId = "Feeder " + std::string(60, 'x') + "-tail";
    std::string remarks;
    for (int word = 0; remarks.size() < 4000; ++word)
        remarks += "remark" + std::to_string(word) + " ";
    write(folder, "long.json",
          ("{\"customer\": \"Ev\u202elive\", \"remarks\": \"" + remarks +
           "\", \"cts\": [{\"id\": \"" + longId +
           "\", \"records\": \"1-3\", \"class\": \"0.5\", \"rated_primary_A\": 600}]}"));
    cli({"report", records, "--job", folder.filePath("long.json"), "-o", pdf});
    const QString longText = textOf(pdf);
    const QString heading = longText.section(QLatin1String("CT Feeder"), 0, 0);
    EXPECT_TRUE(heading.contains(QChar(0x2026)) && !heading.contains(QLatin1String("-tail")));
    EXPECT_TRUE(longText.contains(QLatin1String("-tail"))) << longText.toStdString();
    EXPECT_TRUE(longText.contains(QLatin1String("Ev\\u202elive"))) << longText.toStdString();
    for (const QString& said : {QString::fromStdString(remarks.substr(remarks.size() - 12)),
                                QStringLiteral("Report made"), QStringLiteral("Source"),
                                QStringLiteral("Not judged"), QStringLiteral("CTs tested")})
        EXPECT_TRUE(heading.simplified().contains(said.trimmed())) << said.toStdString();

    const struct {
        const char* job;
        const char* error;
    } bad[] = {
        {R"({"cts": [{"id": "A", "records": "1-12"}, {"id": "B", "records": "12-20"}]})",
         "CT \"B\": record 12 belongs to CT \"A\" already"},
        {R"({"cts": [{"id": "A", "records": "30-40"}]})", "record 37 of \"30-40\" was not read"},
        {R"({"cts": [{"id": "A", "records": "1-3", "serial_X": "1"}]})",
         "CT entry 1 (\"A\"): unknown key \"serial_X\""},
        {R"({"cts": [{"id": "A", "records": "1-3", "rated_primary_A": "600"}]})",
         "\"rated_primary_A\" must be a number"},
        {R"({"cts": [{"records": "1-3"}]})", "CT entry 1: \"id\" is missing"},
        {R"({"cts": [{"id": "A", "records": "3-1"}]})", "is no list of record numbers"},
        {R"({"customer": 5, "cts": []})", "\"customer\" must be a text"},
        {R"({"cts": [{"id": "A", "records": "1", "class": "0.4"}]})", "unknown class \"0.4\""},
        {"[1, 2", "it is no JSON"},
        {R"({"cts": [{"id": "A", "records": "1-3"}, {"id": "B", "records": "4", "class": "0.5",
            "class": "0.2"}]})",
         "CT entry 2: \"class\" is given twice"},
        {R"({"site": "S 7", "cts": [{"id": "A", "records": "1-3"}], "site": "S 8"})",
         "the job: \"site\" is given twice"},
        {R"({"cts": [{"id": "A", "records": "1-3", "class": "PX"}]})",
         "class \"PX\" is not judged by this program (it judges classes 0.1, 0.2"},
        {R"({"cts": [{"id": "A", "records": "1-3", "phases": "RX"}]})",
         "\"phases\": \"RX\" is no list of phases (RST, RS, R)"},
        {R"({"cts": [{"id": "A", "records": "1-3", "taps": "400/5, 200"}]})",
         "\"taps\": \"400/5, 200\" is no list of ratios (400/5, 200/1)"},
        {R"({"decision_rule": "strict", "cts": [{"id": "A", "records": "1-3"}]})",
         "\"decision_rule\" must be \"simple\" or \"guarded\", not \"strict\""},
        {R"({"decision_rule": "guarded", "cts": [{"id": "A", "records": "1-3"}]})",
         "a guarded decision rule needs \"uncertainty_percent\""},
    };
    for (const auto& c : bad) {
        write(folder, "bad.json", c.job);
        QFile::remove(pdf);
        const CliRun refused = cli(
            {"report", records, "--job", folder.filePath("bad.json"), "--class", "0.5", "-o", pdf});
        EXPECT_EQ(refused.exitCode, 2) << c.job;
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.error))) << refused.err.toStdString();
        EXPECT_EQ(refused.err.count(QLatin1Char('\n')), 2) << refused.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.job;
    }
}

}  // namespace
}  // namespace travenor
