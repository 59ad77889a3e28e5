/*
 * Runs the travenor-cli program end to end against simulator processes from test::SimProcess,
 * whose path() serves as the serial device, and checks what the program writes and the exit code
 * it returns. Download output is compared with what storeOf builds from the same simulator model
 * and seed. Further checks cover usage errors, help and manual pages, convert, list, report, live
 * readings, where --output may write and how failures and signals end the program. Expected exit
 * codes seen here are 0, 1 for a failure that stops the work, 2 for usage, 3 for a download or
 * conversion that stopped short, 5 when a record failed, 6 when incomplete and 130 when
 * interrupted. Several cases go through bash, python3 with pandas, jq and script, as a user would.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "formats/RecordExport.h"
#include "formats/Rows.h"
#include "formats/TableText.h"
#include "link/DecodedReply.h"
#include "model/RecordStore.h"
#include "platform/QtSerialPort.h"
#include "sim/InstrumentModel.h"
#include "sim/SimOptions.h"
#include "support/CliRun.h"
#include "support/SimProcess.h"
#include "support/TargetKinds.h"
#include "support/Wait.h"
#include "text/FillText.h"

namespace travenor {
namespace {

// What the window stores for the simulator's first `count` records.
RecordStore storeOf(int count, std::uint32_t seed) {
    // Marks every number from 0 to 3500 empty first, then stores records 1 to count, so tableText
    // over 1..3500 shows exactly the generated records; record n comes from element n - 1.
    RecordStore store;
    for (int n = 0; n <= 3500; ++n) store.markEmpty(n);
    const auto records = sim::InstrumentModel::generateRecords(count, seed);
    for (int n = 1; n <= count; ++n)
        store.store(n, DecodedReply::from(records[static_cast<std::size_t>(n - 1)]).record());
    return store;
}

// 500 records in each format, from the simulator at line rate: the table is
// what the window saves, CSV and JSON read back give the same fields.
TEST(Cli, DownloadsInEveryFormat) {
    // The seed given here and to storeOf below must match, or the expected table holds other
    // records than the simulator sends.
    test::SimProcess sim({"--records", "500", "--seed", "4", "--turnaround", "0"});
    ASSERT_TRUE(sim.started);
    const QString device = QString::fromStdString(sim.path());
    const RecordStore expected = storeOf(500, 4);

    QTemporaryDir folder;
    const QString tableFile = folder.filePath(QStringLiteral("records.txt"));
    const CliRun table = cli({"download", "--device", device, "--output", tableFile});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    QFile saved(tableFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file is the table text followed by one more CRLF.
    EXPECT_EQ(saved.readAll().toStdString(), tableText(expected, 1, 3500) + "\r\n");
    // The download time is only printed, not asserted.
    std::printf("500 records by the command line, table: %.2f s\n", table.seconds);

    // CSV and JSON: numbers a script reads as numbers, each the value the
    // table's text shows (checked in Python, with pandas, from the texts).
    const QString csvFile = folder.filePath(QStringLiteral("records.csv"));
    const QString jsonFile = folder.filePath(QStringLiteral("records.json"));
    // Short options -d, -f, -q and -o are used for one download and long ones for the other, so
    // both spellings are exercised.
    const CliRun csv = cli({"download", "-d", device, "-f", "csv", "-q", "-o", csvFile});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const CliRun json =
        cli({"download", "--device", device, "--format", "json", "--output", jsonFile});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QProcess check;
    // The script gets the table, CSV and JSON files, and its exit code 0 is taken as agreement
    // among the three.
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(TRAVENOR_SOURCE_DIR "/tests/e2e/export_check.py"), tableFile,
                 csvFile, jsonFile});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();

    // Exports that went through a script's hands (pandas writes 786.0 for a
    // whole number in a column with gaps, jq -c . writes 5 for 5.000) read
    // back as the same values, compared by pandas.
    const QString back = folder.filePath(QStringLiteral("back.csv"));
    // Appended to each shell line: compares the first CSV download with the CSV converted back,
    // with check_dtype=False so that 786 and 786.0 count as equal.
    const QString same = QStringLiteral(
                             " && /usr/bin/python3 -c 'import pandas, sys; "
                             "pandas.testing.assert_frame_equal(*map(pandas.read_csv, "
                             "sys.argv[1:]), check_dtype=False)' %1 %2")
                             .arg(csvFile, back);
    // The CLI path is pasted into a bash line, so it must contain no characters the shell would
    // read specially.
    const QString convert = QStringLiteral(" && " TRAVENOR_CLI_PATH " convert %1 -f csv -o %2");
    // Each line rewrites an export with pandas or jq, converts the result back to CSV with the
    // CLI, then compares; the && chaining makes a failure in any step the line's exit code.
    for (const QString& line :
         {QStringLiteral(
              "/usr/bin/python3 -c 'import pandas, sys; pandas.read_csv(sys.argv[1]).to_csv("
              "sys.argv[2], index=False)' %1 %2")
                  .arg(csvFile, folder.filePath("through.csv")) +
              convert.arg(folder.filePath("through.csv"), back) + same,
          QStringLiteral("jq -c . %1 > %2").arg(jsonFile, folder.filePath("through.json")) +
              convert.arg(folder.filePath("through.json"), back) + same}) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), line});
        ASSERT_TRUE(shell.waitForFinished(60000));
        EXPECT_EQ(shell.exitCode(), 0) << line.toStdString() << "\n"
                                       << shell.readAllStandardError().toStdString();
    }

    // A saved table converts to the same values, but for the set primary
    // current, which the table does not show, and for the precision a text
    // drops ("32.2A" of a count of 3220 hundredths).
    const CliRun converted = cli({"convert", tableFile, "--format", "csv"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    QFile downloaded(csvFile);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    // Both sides are normalised before comparison. With dropSet, a number field at the start of a
    // line and six fields after it are kept while the eighth field, set_primary_A, is emptied; the
    // header is left alone since it does not start with digits. Then trailing zeros after a
    // decimal point are dropped before a comma or CR, so "5.000" becomes "5." and "32.20" becomes
    // "32.2" on both sides alike.
    const auto values = [](QString text, bool dropSet) {
        if (dropSet)
            text.replace(QRegularExpression(QStringLiteral("^(\\d+,(?:[^,]*,){6})\\d+,"),
                                            QRegularExpression::MultilineOption),
                         QStringLiteral("\\1,"));
        return text.replace(QRegularExpression(QStringLiteral("(\\.\\d*?)0+(?=[,\r])")),
                            QStringLiteral("\\1"));
    };
    // Only the downloaded CSV drops its set primary, since the converted table never had one to
    // give.
    EXPECT_EQ(values(QString::fromUtf8(converted.out), false),
              values(QString::fromUtf8(downloaded.readAll()), true));
}

// A lost count reply, the instrument falling silent, no instrument at all.
TEST(Cli, FailuresGiveTheirExitCodes) {
    {
        // A lost count reply still ends in a full download: exit 0 and 301 lines, the header and
        // 300 records.
        test::SimProcess sim(
            {"--records", "300", "--seed", "2", "--drop-count-replies", "1", "--no-line-delay"});
        ASSERT_TRUE(sim.started);
        const CliRun run =
            cli({"download", "--device", QString::fromStdString(sim.path()), "--format", "csv"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.count('\n'), 301);
    }
    {
        // The simulator stops answering after record 17 of 40, so the download stops short with
        // exit 3.
        test::SimProcess sim({"--records", "40", "--silent-after-record", "17", "--no-line-delay"});
        ASSERT_TRUE(sim.started);
        // A short download never replaces the complete file there: it goes
        // beside it, unless --force says so.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("day.csv"));
        const auto lines = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : -1;
        };
        // An existing one-line file stands for a complete earlier download that must survive the
        // short one.
        QFile day(file);
        ASSERT_TRUE(day.open(QIODevice::WriteOnly));
        day.write("a whole day's records\n");
        day.close();
        const QStringList args = {"download", "--device", QString::fromStdString(sim.path()),
                                  "--format", "csv",      "--output",
                                  file};
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(
            run.err.contains(QStringLiteral("stopped after record 17 of 40: the instrument did not "
                                            "answer; run the download again")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("day.csv is left as it was")))
            << run.err.toStdString();
        // The named file still holds its single line; the partial download is written beside it,
        // with .partial put before the extension.
        EXPECT_EQ(lines(file), 1);
        EXPECT_EQ(lines(folder.filePath(QStringLiteral("day.partial.csv"))), 18);  // header, 1-17
        // The simulator stays silent once it fell silent: a new one for --force.
        test::SimProcess again(
            {"--records", "40", "--silent-after-record", "17", "--no-line-delay"});
        ASSERT_TRUE(again.started);
        // With --force the exit code is still 3, since the download is still short, but the named
        // file itself now holds the header and the 17 records.
        EXPECT_EQ(cli({"download", "-d", QString::fromStdString(again.path()), "-f", "csv", "-o",
                       file, "--force"})
                      .exitCode,
                  3);
        EXPECT_EQ(lines(file), 18);
    }
    // A device that is not there is said as such.
    const CliRun none = cli({"download", "--device", "/nonexistent/ttyUSB7"});
    // A missing device ends at once with exit 1 and the system's error text after the path, on one
    // line.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err,
              "travenor-cli: cannot open /nonexistent/ttyUSB7: No such file or directory\n");

    // A file that cannot be written: nothing half-written, one line, exit 1.
    test::SimProcess sim({"--records", "5", "--no-line-delay"});
    // The simulator must answer for the download to get as far as writing, so this checks the
    // write failure rather than the device.
    ASSERT_TRUE(sim.started);
    const CliRun unwritable = cli({"download", "--device", QString::fromStdString(sim.path()),
                                   "--output", "/nonexistent/folder/x.txt"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("cannot write")))
        << unwritable.err.toStdString();
}

TEST(Cli, BadOptionsAreUsageErrors) {
    // Each case must be a usage error: exit 2, a mention of --help on standard error and nothing
    // on standard output. The cases cover no command, an unknown command, bad values, port and
    // device together, an option another command owns and arguments that Qt's own parser would
    // accept.
    const QStringList cases[] = {
        {},
        {"fetch"},
        {"download", "--format", "xml"},
        {"download", "--port", "17"},
        {"download", "--port", "x"},
        {"download", "--port", "1", "--device", "/dev/null"},
        {"live", "--count", "0"},
        {"download", "--bogus"},
        {"list", "extra"},
        // Options that do not go with the command.
        {"list", "--output", "x.txt"},
        {"list", "--format", "csv"},
        {"live", "--quiet"},
        {"download", "--count", "3"},
        {"convert", "--port", "1", "t.txt"},
        {"convert"},
        {"convert", "a.txt", "b.txt"},
        {"download", "-o"},
        {"download", "-d", ""},
        // Arguments Qt would take for itself are the parser's to refuse.
        {"report", "t.csv", "--class", "0.5", "-o", "r.pdf", "-qmljsdebugger=port:1234"},
        {"report", "t.csv", "--class", "0.5", "-o", "r.pdf", "-platform", "xcb"},
    };
    // Each case is joined with spaces in the failure message, so the failing arguments can be told
    // apart.
    for (const QStringList& args : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("--help"))) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << args.join(' ').toStdString();
    }
    // What the user typed is echoed with its control characters escaped: an
    // ESC sequence neither clears the screen nor retitles the terminal.
    const CliRun escaped = cli({QString::fromUtf8("re\x1b]0;owned\x07port\u202eevil")});
    EXPECT_EQ(escaped.exitCode, 2);
    EXPECT_TRUE(escaped.err.contains(QStringLiteral("re\\x1b]0;owned\\x07port\\u202eevil")))
        << escaped.err.toStdString();
    // Besides showing the escapes for ESC, BEL and U+202E, the raw ESC byte must not appear
    // anywhere in standard error.
    EXPECT_FALSE(escaped.err.contains(QChar(0x1b)));
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Named as typed, not by the path it was started from; /? as on Windows.
    EXPECT_TRUE(help.out.startsWith("Usage: travenor-cli [options]")) << help.out.left(80).data();
    // /? and --help-all must print exactly the same text as --help.
    EXPECT_EQ(cli({"/?"}).out, help.out);
    EXPECT_EQ(cli({"--help-all"}).out, help.out);
    // Each command's own help: its use, and its options only.
    const struct {
        // Each command's help must start with its usage line, name one of its own options and lack
        // one that only another command takes; "live\n" checks that nothing follows live on its
        // usage line.
        const char* command;
        const char* usage;
        const char* has;
        const char* lacks;
    } own[] = {{"report", "report [FILE]", "--rating-factor", "--count"},
               {"convert", "convert FILE", "--format", "--port"},
               {"live", "live\n", "--count", "--class"}};
    for (const auto& c : own) {
        const CliRun run = cli({c.command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << c.command;
        EXPECT_TRUE(run.out.startsWith(QByteArray("Usage: travenor-cli [options] ") + c.usage))
            << run.out.left(80).data();
        EXPECT_TRUE(run.out.contains(c.has)) << c.command;
        EXPECT_FALSE(run.out.contains(c.lacks)) << c.command;
    }
    // The general help names every command, the exit codes, the short-download wording, each short
    // and long option pair and a CSV column name.
    for (const char* part :
         {"list", "download", "live", "convert FILE", "Exit codes", "stopped short", "-o, --output",
          "-f, --format", "-q, --quiet", "-p, --port", "-d, --device", "measured_ratio_primary_A"})
        EXPECT_TRUE(help.out.contains(part)) << part;
    // Two examples at least for each command.
    const QByteArray examples = help.out.mid(help.out.indexOf("Examples:"));
    // Counts lines that begin with two spaces and the program name followed by the command, from
    // the Examples heading onward only.
    for (const char* command : {"list", "download", "live", "convert", "report"})
        EXPECT_GE(examples.count(QByteArray("\n  travenor-cli ") + command), 2) << command;
}

// Every option a program's help names, its manual page names too.
TEST(Cli, TheManualPagesNameEveryOption) {
    // Each option matched in a program's help must appear in its manual page, with every hyphen
    // written as \- as roff source writes it; requiring more than ten matches catches a pattern or
    // help text that matched almost nothing.
    const struct {
        const char* page;
        QByteArray help;
    } programs[] = {{"travenor-cli.1", cli({"--help"}).out},
                    {"travenor-sim.1", QByteArray::fromStdString(sim::simUsage())}};
    for (const auto& p : programs) {
        QFile page(QStringLiteral(TRAVENOR_SOURCE_DIR "/packaging/") + p.page);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << p.page;
        const QByteArray roff = page.readAll();
        const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
        int found = 0;
        for (const auto& match : option.globalMatch(QString::fromUtf8(p.help))) {
            ++found;
            QString escaped = match.captured();
            escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
            EXPECT_TRUE(roff.contains(escaped.toUtf8()))
                << p.page << " " << match.captured().toStdString();
        }
        EXPECT_GT(found, 10) << p.page;
    }
}

// convert: a saved table to data, each outcome with its exit code; list as
// JSON.
TEST(Cli, ConvertAndListSayWhatTheyFound) {
    QTemporaryDir folder;
    // The title and header lines with CRLF endings, as a saved table starts.
    const std::string top = table::TITLE_LINE + "\r\n" + table::HEADER_LINE + "\r\n";
    const std::string line =
        "NO.0005    600.0A   198.9mA      5.001A     4.997A   -0.2%     600/5A     R";
    // Each case writes its bytes as a file and converts it with the given options. When out is
    // null, standard output is not compared; when err is null, standard error must be empty.
    const struct {
        const char* what;
        std::string bytes;
        QStringList options;
        int exitCode;
        const char* out;  // standard output, or nullptr
        const char* err;  // a part of standard error, or nullptr
    } cases[] = {
        {"table to csv",
         top + line + "\r\n\r\n",
         {"-f", "csv"},
         0,
         "number,channel,primary_A,secondary_R_A,secondary_S_A,secondary_T_A,ratio_error_percent,"
         "set_primary_A,rated_secondary_A,measured_ratio_primary_A,status\r\n"
         "5,R,600.0,0.1989,5.001,4.997,-0.2,,5.0,600,\r\n",
         nullptr},
        {"LF table to json",
         "Travenor\n" + table::HEADER_LINE + "\n" + line + "\n",
         {"--format", "json"},
         0,
         "[\n  {\"number\": 5, \"channel\": \"R\", \"primary_A\": 600.0, \"secondary_R_A\": "
         "0.1989, "
         "\"secondary_S_A\": 5.001, \"secondary_T_A\": 4.997, \"ratio_error_percent\": -0.2, "
         "\"set_primary_A\": null, \"rated_secondary_A\": 5.0, \"measured_ratio_primary_A\": 600, "
         "\"status\": \"\"}\n]\n",
         nullptr},
        {"table to table", top + line + "\r\n", {}, 0, nullptr, nullptr},
        {"a damaged line",
         top + line + "\r\nNO.0006 junk\r\n",
         {"-f", "csv"},
         3,
         nullptr,
         "line 4: it holds 1 field, not 7; left out"},
        {"no table", "Dear Sir,\r\n", {}, 1, "", "is not a record table"},
        {"a live log", "time,channel,primary_A\r\n", {}, 1, "", "a live log, not records"},
    };
    // Expected outcomes: a clean table converts to CSV or JSON with an empty set_primary_A, since
    // the table has none, and LF line ends are accepted as well. A damaged fourth line is left out
    // with exit 3. Text that is no table, or a live log, gives exit 1 with empty standard output.
    for (const auto& c : cases) {
        // The same file is reused for each case and truncated on open, so no case sees the bytes
        // of the one before it.
        const QString file = folder.filePath(QStringLiteral("saved.txt"));
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        saved.close();
        const CliRun run = cli(QStringList{"convert", file} + c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
        if (c.out) {
            EXPECT_EQ(run.out.toStdString(), c.out) << c.what;
        }
        EXPECT_EQ(c.err ? run.err.contains(QLatin1String(c.err)) : run.err.isEmpty(), true)
            << c.what << ": " << run.err.toStdString();
    }
    const CliRun missing = cli({"convert", folder.filePath(QStringLiteral("none.txt"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("cannot read"))) << missing.err.toStdString();

    // list with JSON must give exactly 16 ports, numbered 1 to 16, each with a boolean saying
    // whether it opens.
    const CliRun list = cli({"list", "--format", "json"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QJsonArray ports = QJsonDocument::fromJson(list.out).array();
    ASSERT_EQ(ports.size(), 16);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(ports[n]["port"].toInt(), n + 1);
        EXPECT_TRUE(ports[n]["opens"].isBool());
    }
}

// report: each record judged against its class; exit 5 when one failed.
TEST(Cli, ReportJudgesEachRecordAgainstItsClass) {
    // All three records share the set ratio and form one CT, so every row carries "Records 1-3"
    // and that CT's verdict, fails, because record 2 fails.
    QTemporaryDir folder;
    const std::string top = table::TITLE_LINE + "\r\n" + table::HEADER_LINE + "\r\n";
    // 600 A at 600 A rated: +0.5 % passes class 0.5, +0.6 % fails; 24 A is 4 %.
    const std::string pass =
        "NO.0001    600.0A    5.000A      5.000A     5.000A   +0.5%     600/5A     R";
    const std::string fail =
        "NO.0002    600.0A    5.000A      5.000A     5.000A   +0.6%     600/5A     R";
    const std::string low =
        "NO.0003     24.0A      0.2A        0.2A       0.2A   +0.5%     600/5A     R";
    const QString file = folder.filePath(QStringLiteral("saved.txt"));
    const auto save = [&](const std::string& bytes) {
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    save(top + pass + "\r\n" + fail + "\r\n" + low + "\r\n");
    const CliRun judged =
        cli({"report", file, "--class", "0.5", "--rated-primary", "600", "-f", "csv"});
    // Exit 5 because one record failed, and standard output holds the header and three rows.
    EXPECT_EQ(judged.exitCode, 5) << judged.err.toStdString();
    const QList<QByteArray> rows = judged.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].trimmed().endsWith(
        ",status,percent_of_rated,limit_percent,verdict,reason,ct,ct_verdict,"
        "rated_ratio_error_percent,source"));
    // The rated ratio error column repeats each record's own error, 0.5 and 0.6, and is empty for
    // the record that was not evaluated.
    EXPECT_TRUE(
        rows[1].trimmed().endsWith(",100.0000,0.5000,pass,,Records 1-3,fails,0.5,instrument"))
        << rows[1].toStdString();
    EXPECT_TRUE(
        rows[2].trimmed().endsWith(",100.0000,0.5000,fail,,Records 1-3,fails,0.6,instrument"))
        << rows[2].toStdString();
    // 24 A of 600 A is 4 %; a 10 % band around the 5 % point reaches down to 4.5 %, so the record
    // counts for no point and is not evaluated.
    EXPECT_TRUE(
        rows[3].trimmed().endsWith(",4.0000,,not evaluated,below 5 % of rated current "
                                   "and its 10 % band,Records 1-3,fails,,instrument"))
        << rows[3].toStdString();

    // Only 100 % tested: incomplete, exit 6.
    save(top + pass + "\r\n" + low + "\r\n");
    // With no failure but only the 100 % point tested, the report is incomplete and exits 6, here
    // with JSON.
    EXPECT_EQ(
        cli({"report", file, "--class", "0.5", "--rated-primary", "600", "-f", "json"}).exitCode,
        6);
    // Without a rated primary a table's records cannot be judged: exit 6, said.
    const CliRun unrated = cli({"report", file, "--class", "0.5", "-f", "csv"});
    // With no rated primary both records are not evaluated, and standard error tells the user to
    // give --rated-primary.
    EXPECT_EQ(unrated.exitCode, 6);
    EXPECT_EQ(unrated.out.count("not evaluated,no rated primary current"), 2);
    EXPECT_TRUE(unrated.err.contains(QLatin1String("give --rated-primary")))
        << unrated.err.toStdString();

    // Each of these must be refused as usage with exit 2: no class, class 0.25, no format, a
    // rating factor of 130, a rated primary of 0, and --class given to download.
    for (const QStringList& bad :
         {QStringList{"report", file, "-f", "csv"},
          {"report", file, "--class", "0.25", "-f", "csv"},
          {"report", file, "--class", "0.5"},
          {"report", file, "--class", "0.5", "-f", "csv", "--rating-factor", "130"},
          {"report", file, "--class", "0.5", "-f", "csv", "--rated-primary", "0"},
          {"download", "--class", "0.5"}})
        EXPECT_EQ(cli(bad).exitCode, 2) << bad.join(' ').toStdString();

    // From the instrument: each record judged against its own set primary.
    test::SimProcess sim({"--records", "40", "--seed", "3", "--no-line-delay"});
    // Live from the simulator, with seed 3 and class 5, the report judges records against their
    // own set primaries.
    ASSERT_TRUE(sim.started);
    const CliRun live = cli({"report", "--device", QString::fromStdString(sim.path()), "--class",
                             "5", "-f", "csv", "-q"});
    // One CT per set ratio, none tested at every point of its class.
    EXPECT_EQ(live.exitCode, 6) << live.err.toStdString();
    // 41 lines are the header and the 40 records; no row fails, yet some pass, and the exit is 6
    // because no CT was tested at every point.
    EXPECT_EQ(live.out.count('\n'), 41);
    EXPECT_EQ(live.out.count(",fail,"), 0);
    EXPECT_GT(live.out.count(",pass,"), 0);
}

// Each live reading with its time: the window's texts, or numbers as the
// record export has them (a CSV header first).
TEST(Cli, LiveReadingsInEveryFormat) {
    test::SimProcess sim({});
    ASSERT_TRUE(sim.started);
    const QString device = QString::fromStdString(sim.path());
    // An ISO 8601 time with milliseconds and either Z or a numeric offset, shared by the text, CSV
    // and JSON checks.
    const QString time =
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)");

    const CliRun text = cli({"live", "-d", device, "--count", "2"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Matches each text line as the window shows it: only R has first readings, S and T show
    // dashes and errors of 0.0 %, and the set ratio is 600/5A.
    const QRegularExpression window(QStringLiteral("^") + time +
                                    QStringLiteral(" \\| 1st R \\S+ S - - - - T - - - - \\| 2nd R "
                                                   "\\S+A S \\S+A T \\S+A \\| F\\.Er R \\S+% S "
                                                   "0\\.0% T 0\\.0% \\| Set:600/5A Rat:\\d+/5A$"));
    for (const QByteArray& line : text.out.trimmed().split('\n'))
        EXPECT_TRUE(window.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();

    QTemporaryDir folder;
    const QString csvFile = folder.filePath(QStringLiteral("live.csv"));
    const CliRun csv = cli({"live", "-d", device, "--count", "2", "-f", "csv", "-o", csvFile});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // With -o the readings go to the file only, and standard output stays empty.
    EXPECT_TRUE(csv.out.isEmpty());
    QFile written(csvFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = written.readAll().trimmed().split('\n');
    // The file holds the header and the two readings; its columns include the two battery flags,
    // which record exports lack.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].trimmed(),
              "time,channel,primary_A,secondary_R_A,secondary_S_A,secondary_T_A,ratio_error_"
              "percent,set_primary_A,rated_secondary_A,measured_ratio_primary_A,hv_battery_low,lv_"
              "battery_low,status");
    const QRegularExpression row(
        QStringLiteral("^") + time +
        QStringLiteral(",R,\\d+\\.\\d,1\\.\\d{3},1\\.\\d{3},1\\.\\d{3},-?\\d+"
                       "\\.\\d,600,5\\.0,\\d+,false,false,$"));
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(row.match(QString::fromUtf8(rows[i].trimmed())).hasMatch())
            << rows[i].toStdString();

    const CliRun json = cli({"live", "--device", device, "--count", "2", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // JSON readings are one object per line, each parsed on its own, with the measured columns as
    // JSON numbers.
    for (const QByteArray& line : json.out.trimmed().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        EXPECT_TRUE(QRegularExpression(time).match(o["time"].toString()).hasMatch());
        EXPECT_EQ(o["channel"].toString(), "R") << line.toStdString();
        EXPECT_EQ(o["set_primary_A"].toInt(), 600) << line.toStdString();
        EXPECT_DOUBLE_EQ(o["rated_secondary_A"].toDouble(), 5.0) << line.toStdString();
        for (const char* column : {"primary_A", "secondary_R_A", "secondary_S_A", "secondary_T_A",
                                   "ratio_error_percent", "measured_ratio_primary_A"})
            EXPECT_TRUE(o[column].isDouble()) << column << " " << line.toStdString();
        EXPECT_EQ(o["hv_battery_low"], false);
    }
}

TEST(Cli, FieldsAreQuotedOnlyWhereTheyMustBe) {
    const struct {
        const char* text;
        const char* csv;
        const char* json;
    } cases[] = {
        {"1.000A", "1.000A", "\"1.000A\""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\"", "\"say \\\"x\\\"\""},
        {"two\r\nlines", "\"two\r\nlines\"", "\"two\\u000d\\u000alines\""},
        {"back\\slash", "back\\slash", "\"back\\\\slash\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.text), c.csv) << c.text;
        EXPECT_EQ(jsonString(c.text), c.json) << c.text;
    }
}

// --output writes a regular file or a new one, through the user's own links
// only, and says before reading the instrument when it cannot.
TEST(Cli, OutputGoesOnlyWhereAFileMay) {
    test::SimProcess sim({"--records", "5", "--no-line-delay"});
    ASSERT_TRUE(sim.started);
    const QString device = QString::fromStdString(sim.path());
    // The simulator below gets no --seed, so comparing with storeOf(5, 1) holds only while the
    // simulator's default produces the same records as seed 1.
    const std::string table = tableText(storeOf(5, 1), 1, 3500) + "\r\n";
    test::TargetFolder place;
    // Each target names its kind, the path given to --output, where an accepted write lands and,
    // for a refused one, a piece of the reason to expect.
    for (const test::Target& target : place.targets) {
        const std::string before = place.snapshot();
        const CliRun run = cli({"download", "--device", device, "--output",
                                QString::fromStdString(target.path), "--quiet"});
        // An accepted target gets the whole table at writtenAt, which can differ from the path
        // when the write goes through a link.
        if (target.writeRefusal == nullptr) {
            EXPECT_EQ(run.exitCode, 0) << target.kind << ": " << run.err.toStdString();
            QFile written(QString::fromStdString(target.writtenAt));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << target.kind;
            EXPECT_EQ(written.readAll().toStdString(), table) << target.kind;
            continue;
        }
        // A refused target gives exit 1 and a single stderr line that starts with the path and
        // contains the reason.
        EXPECT_EQ(run.exitCode, 1) << target.kind;
        EXPECT_TRUE(run.err.startsWith(
            QString::fromStdString("travenor-cli: cannot write " + target.path + ": ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(target.writeRefusal))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        // A refused write leaves the whole folder as its snapshot before the run showed it.
        EXPECT_EQ(place.snapshot(), before) << target.kind;
    }
    // "-" as --output sends the table to standard output.
    const CliRun dash = cli({"download", "--device", device, "--output", "-"});
    EXPECT_EQ(dash.exitCode, 0);
    EXPECT_EQ(dash.out.toStdString(), table);
    // A device named with a slash is a path from the current folder.
    const QDir simFolder = QFileInfo(device).dir();
    // The working directory is set to the folder above the simulator's, so a device given as the
    // folder name and ttySIM is found only if the program resolves it from there.
    const CliRun relative =
        cli({"download", "--device", simFolder.dirName() + "/ttySIM"}, {},
            [&](QProcess& p) { p.setWorkingDirectory(simFolder.path() + "/.."); });
    EXPECT_EQ(relative.exitCode, 0) << relative.err.toStdString();
    EXPECT_EQ(relative.out.toStdString(), table);

    // The names of streams already open are written as streams, standard
    // input is read for "-". Through the shell, as a user types them.
    QTemporaryDir folder;
    // A saved table for the cases below that read it from standard input.
    const QString saved = folder.filePath(QStringLiteral("saved.txt"));
    {
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table.data(), static_cast<qint64>(table.size()));
    }
    const QString cliPath = QStringLiteral(TRAVENOR_CLI_PATH " ");
    // Each line runs through bash: writing to /dev/stdout, to /dev/stderr joined to standard
    // output, to descriptor 3 and to a process substitution, and reading a table from standard
    // input. The report line pipes into head -c 3, so the shell's exit status is that of head, and
    // only "num", the start of the header, comes out.
    const struct {
        QString line;
        const char* out;  // what reaches standard output, whole
        int exitCode;
    } streams[] = {
        {"download -q -d " + device + " -o /dev/stdout", "table", 0},
        {"download -q -d " + device + " -o /dev/stderr 2>&1", "table", 0},
        {"download -q -d " + device + " -o /dev/fd/3 3>&1", "table", 0},
        // The shell waits for the substituted `cat`, which may write after the program ended.
        {"download -q -d " + device + " -o >(cat); code=$?; wait $!; exit $code", "table", 0},
        {"convert - < " + saved, "table", 0},
        {"report - --class 0.5 --rated-primary 600 -f csv < " + saved + " 2>/dev/null | head -c 3",
         "num", 0},
    };
    for (const auto& c : streams) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), cliPath + c.line});
        ASSERT_TRUE(shell.waitForFinished(30000)) << c.line.toStdString();
        EXPECT_EQ(shell.exitCode(), c.exitCode) << c.line.toStdString();
        EXPECT_EQ(shell.readAllStandardOutput().toStdString(),
                  std::string(c.out) == "table" ? table : c.out)
            << c.line.toStdString();
        // Every stream case must leave standard error empty; the report case sends its own to
        // /dev/null first.
        EXPECT_EQ(shell.readAllStandardError(), QByteArray()) << c.line.toStdString();
    }
    // On a terminal the progress line ends on every record read.
    QProcess terminal;
    // script -qec runs the download on a pseudo-terminal and sends the typescript to /dev/null, so
    // the captured output is what a terminal would show.
    terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                              cliPath + "download -d " + device + " -o " +
                                                  folder.filePath(QStringLiteral("t.txt")),
                                              QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForFinished(30000));
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    // Progress is rewritten in place with a carriage return, so the shown text ends with the last
    // count after a \r.
    EXPECT_TRUE(shown.trimmed().endsWith(QLatin1String("\rread 5 of 5 records")))
        << shown.toStdString();
}

// Every failure exits non-zero with one line that says why.
TEST(Cli, NoFailureExitsZero) {
    // Gives the simulator's device path as a QString for the CLI's arguments.
    const auto device = [](const test::SimProcess& sim) {
        return QString::fromStdString(sim.path());
    };
    {
        test::SimProcess sim({"--records", "5", "--no-line-delay"});
        ASSERT_TRUE(sim.started);
        // Standard output on /dev/full makes every write fail with "No space left on device"; the
        // download, --help and --version must all report it and exit 1.
        const CliRun full = cli({"download", "--device", device(sim)}, {}, [](QProcess& p) {
            p.setStandardOutputFile(QStringLiteral("/dev/full"));
        });
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err,
                  "travenor-cli: cannot write standard output: No space left on device\n");
        for (const char* asked : {"--help", "--version"}) {
            const CliRun answer = cli({asked}, {}, [](QProcess& p) {
                p.setStandardOutputFile(QStringLiteral("/dev/full"));
            });
            EXPECT_EQ(answer.exitCode, 1) << asked;
            EXPECT_EQ(answer.err,
                      "travenor-cli: cannot write standard output: No space left on device\n");
        }

        // Standard streams the program was started without are said to be closed.
        for (const auto& [streams, said] :
             {std::pair{"--version >&-", "cannot write standard output: it is closed"},
              std::pair{"convert - <&-", "cannot read standard input: it is closed"}}) {
            // bash runs the CLI as $0 with standard output or input closed by >&- or <&-, and the
            // message must say the stream is closed.
            QProcess shell;
            shell.start(QStringLiteral("bash"), {"-c", QStringLiteral("exec \"$0\" ") + streams,
                                                 QStringLiteral(TRAVENOR_CLI_PATH)});
            ASSERT_TRUE(shell.waitForFinished(20000));
            EXPECT_EQ(shell.exitCode(), 1) << streams;
            EXPECT_EQ(shell.readAllStandardError(), QByteArray("travenor-cli: ") + said + "\n");
        }

        // Into a pipe whose reader has gone: quietly, exit 1.
        QProcess closed;
        // head -c 0 exits without reading, so the live output meets a pipe with no reader;
        // PIPESTATUS[0] makes the CLI's exit code the shell's, which must be 1 with nothing on
        // standard error.
        closed.start(QStringLiteral("bash"),
                     {"-c", "\"$0\" live --device \"$1\" | head -c 0; exit ${PIPESTATUS[0]}",
                      QStringLiteral(TRAVENOR_CLI_PATH), device(sim)});
        ASSERT_TRUE(closed.waitForFinished(20000));
        EXPECT_EQ(closed.exitCode(), 1);
        EXPECT_EQ(closed.readAllStandardError(), QByteArray());
    }
    // Counts the store cannot hold, and an instrument that ends early.
    const struct {
        // The simulator reports count records but has only records to send. 4001 and 65535 exceed
        // the 4000 the program holds, leaving 1 and 65535 - 4000 = 61535 unread, while 100 with
        // only 50 stops when the instrument sends no more.
        const char* count;
        const char* records;
        const char* said;
        int lines;  // record lines in the table
    } shortEnds[] = {
        {"4001", "4001",
         "stopped after record 4000 of 4001: the program holds 4000 records at most; 1 record "
         "was not read",
         4000},
        {"65535", "4000",
         "stopped after record 4000 of 65535: the program holds 4000 records at most; 61535 "
         "records were not read",
         4000},
        {"100", "50",
         "stopped after record 50 of 100: the instrument sent no more records; run the "
         "download again",
         50},
    };
    for (const auto& c : shortEnds) {
        test::SimProcess sim({"--records", c.records, "--count", c.count, "--no-line-delay"});
        ASSERT_TRUE(sim.started);
        const CliRun run = cli({"download", "--device", device(sim)});
        EXPECT_EQ(run.exitCode, 3) << c.count;
        EXPECT_EQ(run.err.toStdString(), std::string("travenor-cli: ") + c.said + "\n");
        // Counts record lines by the line break before each record number in the table.
        EXPECT_EQ(run.out.count("\r\nNO."), c.lines) << c.count;
    }
    // Interrupted: while scanning, and after some live readings.
    const auto interruptWhen = [](const std::function<bool(QProcess&)>& ready) {
        // Builds a hook that waits up to 20 s for ready to hold and then sends SIGINT, which must
        // end the program with exit 130.
        return [ready](QProcess& p) {
            test::waitFor([&] { return ready(p); }, 20000);
            ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        };
    };
    // Here ready only lets about 300 ms pass, so the signal comes while the program is still
    // waiting for an instrument at a missing path.
    const CliRun scanning =
        cli({"download", "--device", "/nonexistent/ttyUSB9"}, interruptWhen([](QProcess&) {
                test::runFor(300);
                return true;
            }));
    EXPECT_EQ(scanning.exitCode, 130);
    EXPECT_EQ(scanning.err, "travenor-cli: interrupted before an instrument answered\n");
    // Waiting on standard input that sends nothing, a termination signal
    // ends it at once, as interrupted.
    for (const int signal : {SIGTERM, SIGHUP}) {
        QProcess waiting;
        waiting.start(QStringLiteral(TRAVENOR_CLI_PATH), {"convert", "-"});
        ASSERT_TRUE(waiting.waitForStarted());
        // Reading the process's current system call from /proc lets the signal be sent only once
        // it is blocked reading standard input.
        const QString syscall = QStringLiteral("/proc/%1/syscall").arg(waiting.processId());
        // Until it sits in read(2) on descriptor 0.
        ASSERT_TRUE(test::waitFor(
            [&] {
                QFile f(syscall);
                return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("0 0x0 ");
            },
            20000));
        ::kill(static_cast<pid_t>(waiting.processId()), signal);
        // The program must exit by itself with code 130 rather than be killed by the signal.
        ASSERT_TRUE(waiting.waitForFinished(20000)) << signal;
        EXPECT_EQ(waiting.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(waiting.exitCode(), 130) << signal;
    }
    test::SimProcess sim({});
    ASSERT_TRUE(sim.started);
    QByteArray seen;
    // live --count 10 is interrupted once at least four lines were read, before it could finish
    // its ten readings.
    const CliRun live =
        cli({"live", "--device", device(sim), "--count", "10"}, interruptWhen([&](QProcess& p) {
                seen += p.readAllStandardOutput();
                return seen.count('\n') >= 4;
            }));
    EXPECT_EQ(live.exitCode, 130);
    EXPECT_TRUE(live.err.startsWith("travenor-cli: interrupted after ")) << live.err.toStdString();
    // Readings with no count to reach end when the instrument goes away.
    {
        test::SimProcess gone({});
        ASSERT_TRUE(gone.started);
        QByteArray shown;
        // live without --count ends only when the instrument stops; killing the simulator after
        // two lines must give exit 1 and "the instrument stopped answering".
        const CliRun ended = cli({"live", "--device", device(gone)}, [&](QProcess& p) {
            test::waitFor([&] { return (shown += p.readAllStandardOutput()).count('\n') >= 2; },
                          20000);
            gone.proc().kill();
        });
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_EQ(ended.err, "travenor-cli: the instrument stopped answering\n");
    }

    // A device another program holds is busy, not silent.
    QtSerialPort holder(
        std::make_unique<FixedPortDirectory>(std::map<int, std::string>{{1, sim.path()}}));
    // The holder maps port 1 to the simulator's path and keeps it open, so the CLI's own open of
    // that device must be told as busy, on one line.
    ASSERT_TRUE(holder.open(1, {}));
    const CliRun busy = cli({"download", "--device", device(sim)});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_TRUE(busy.err.contains(QStringLiteral("is busy"))) << busy.err.toStdString();
    EXPECT_EQ(busy.err.count(QLatin1Char('\n')), 1) << busy.err.toStdString();
    // The holder closes before the descriptor checks below, so a busy port cannot be what they
    // report.
    holder.close();
    // No file descriptor left for the port is said as such, not as busy.
    // The sanitizers' own runtime cannot work with six descriptors.
#ifndef __SANITIZE_ADDRESS__
    // Which open runs short depends on the descriptors the test runner
    // passes on: some limit of these leaves none for the port itself.
    int toldShort = 0;
    // Descriptor limits from 7 down to 4 are tried. None may be reported as busy, and at least one
    // must fail on the port with "Too many open files" and exit 1.
    for (const int limit : {7, 6, 5, 4}) {
        QProcess limited;
        limited.start(
            QStringLiteral("bash"),
            {"-c", QStringLiteral("ulimit -n %1; exec \"$0\" download -d \"$1\"").arg(limit),
             QStringLiteral(TRAVENOR_CLI_PATH), device(sim)});
        ASSERT_TRUE(limited.waitForFinished(20000));
        const QByteArray said = limited.readAllStandardError();
        EXPECT_FALSE(said.contains("busy")) << limit << ": " << said.data();
        if (said.contains("cannot be opened: Too many open files")) {
            EXPECT_EQ(limited.exitCode(), 1) << limit;
            ++toldShort;
        }
    }
    EXPECT_GT(toldShort, 0);
#endif
}

}  // namespace
}  // namespace travenor
