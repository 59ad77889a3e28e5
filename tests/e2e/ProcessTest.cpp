/*
 * End-to-end tests that start the built programs as child processes and check their behaviour at
 * the process boundary. They cover a standard error pipe nobody reads, termination signals,
 * command-line options whose output goes to a full or closed stream, a record file named on the
 * command line, and a missing display. Programs are found through build-time path macros. Qt runs
 * offscreen unless a test strips the display settings.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>

#include "formats/TableText.h"
#include "link/DecodedReply.h"
#include "model/RecordStore.h"
#include "sim/InstrumentModel.h"
#include "support/Wait.h"

namespace travenor {
namespace {

// An environment in which Qt warns at start: no runtime folder.
QProcessEnvironment warningEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // An empty value is set rather than the variable removed; the first test checks that this
    // environment really does produce a warning before relying on it.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    return env;
}

// Standard error on a pipe nobody reads any more: the program's first warning
// must not end it.
TEST(Process, AClosedStandardErrorDoesNotEndTheProgram) {
    const char* program = TRAVENOR_DEMO_PATH;
    {
        // The program does warn in this environment.
        QProcess check;
        // Precondition check: without a warning on standard error there would be nothing to write
        // into the dead pipe. The process is killed afterwards so it does not outlive the block.
        check.setProcessEnvironment(warningEnvironment());
        check.start(QString::fromLatin1(program), {});
        ASSERT_TRUE(check.waitForStarted(5000));
        ASSERT_TRUE(test::waitFor([&] { return !check.readAllStandardError().isEmpty(); }, 3000))
            << "no warning to test with";
        check.kill();
        check.waitForFinished(3000);
    }

    // The read end is closed at once, so any write to the other end fails with a broken pipe.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    ::close(channel[0]);
    // Built before fork so the child does nothing but dup2, signal, execve and _exit. envp points
    // into envText, which must stay alive until the exec.
    const QStringList env = warningEnvironment().toStringList();
    std::vector<std::string> envText;
    for (const QString& entry : env) envText.push_back(entry.toStdString());
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    // In the child, standard error becomes the readerless pipe and SIGPIPE is set back to its
    // default, so an unguarded warning would kill the program by signal. A failed exec exits 127.
    if (child == 0) {
        ::dup2(channel[1], 2);
        ::signal(SIGPIPE, SIG_DFL);
        char* argv[] = {const_cast<char*>(program), nullptr};
        ::execve(program, argv, envp.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    test::runFor(2500);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs; any other result means it ended,
    // and the message reports the signal or the exit code.
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    EXPECT_EQ(ended, 0) << (WIFSIGNALED(status) ? "ended by signal " : "exited ")
                        << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

// Asked to stop (SIGTERM, SIGINT, SIGHUP), the program ends as Exit does: a
// normal exit, its port closed and its lock released.
TEST(Process, TerminationSignalsEndTheProgramNormally) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        demo.setProcessEnvironment(env);
        demo.start(QStringLiteral(TRAVENOR_DEMO_PATH), {});
        ASSERT_TRUE(demo.waitForStarted(5000));
        // Lets the program get past start-up before the signal arrives.
        test::runFor(1500);
        ::kill(static_cast<pid_t>(demo.processId()), signal);
        ASSERT_TRUE(demo.waitForFinished(5000)) << signal;
        // QProcess reports a death by signal as CrashExit, so a normal exit with code 0 means the
        // program handled the signal itself.
        EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(demo.exitCode(), 0) << signal;
    }
}

// --help, --version and an unknown option, for every program; and no display.
TEST(Process, EveryProgramAnswersItsCommandLine) {
    const struct {
        const char* program;
        const char* name;
    } programs[] = {{TRAVENOR_PATH, "travenor"},
                    {TRAVENOR_DEMO_PATH, "travenor-demo"},
                    {TRAVENOR_SIM_PATH, "travenor-sim"}};
    // Every case runs against every program. out and err are substrings that must appear, and an
    // empty one always matches. For example, --bogus requires exit 2 and "bogus" on standard error
    // but says nothing of standard output.
    const struct {
        const char* argument;
        int exitCode;
        const char* out;           // on standard output
        const char* err;           // on standard error
        const char* streams = "";  // how the shell redirects them
    } cases[] = {
        {"--help", 0, "sage: ", ""},
        {"--version", 0, " 0.1\n", ""},
        {"--bogus", 2, "", "bogus"},
        {"--help", 1, "", "cannot write standard output: No space left on device", ">/dev/full"},
        {"--version", 1, "", "cannot write standard output: No space left on device", ">/dev/full"},
        {"--help", 1, "", "cannot write standard output: it is closed", ">&- <&-"},
        {"--version", 1, "", "cannot write standard output: it is closed", ">&-"},
    };
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& p : programs) {
        for (const auto& c : cases) {
            QProcess run;
            run.setProcessEnvironment(headless);
            // bash gets the program as $0 and the argument as $1 and appends the redirections.
            // exec replaces the shell, so the exit code is the program's own. With ">&- <&-", both
            // standard output and standard input are closed before the program starts.
            run.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" ") + c.streams,
                       QString::fromLatin1(p.program), QString::fromLatin1(c.argument)});
            ASSERT_TRUE(run.waitForFinished(10000)) << p.name << " " << c.argument;
            const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
            const QString err = QString::fromLocal8Bit(run.readAllStandardError());
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << p.name << " " << c.argument;
            EXPECT_EQ(run.exitCode(), c.exitCode) << p.name << " " << c.argument;
            EXPECT_TRUE(out.contains(QString::fromLatin1(c.out)))
                << p.name << " " << c.argument << ": " << out.toStdString();
            EXPECT_TRUE(err.contains(QString::fromLatin1(c.err)))
                << p.name << " " << c.argument << ": " << err.toStdString();
        }
    }

    // A record file named on the command line ("Open with") is opened; a
    // second is a usage error.
    QTemporaryDir folder;
    // Non-ASCII characters in the name check that the path survives the command line and the log
    // message intact.
    const QString table = folder.filePath(QStringLiteral("Prüfung 測試.txt"));
    {
        RecordStore store;
        store.markAllEmpty();
        const auto records = sim::InstrumentModel::generateRecords(5, 1);
        // Generated records go into numbers 1 to 5, record n taken from index n - 1.
        for (int n = 1; n <= 5; ++n)
            store.store(n, DecodedReply::from(records[static_cast<std::size_t>(n - 1)]).record());
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tableText(store, 1, 3500).c_str());
    }
    QProcessEnvironment logged = headless;
    // Enables the info messages of this logging category so the "opened" line appears on standard
    // error.
    logged.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("travenor.files.info=true"));
    for (const char* program : {TRAVENOR_PATH, TRAVENOR_DEMO_PATH}) {
        QProcess run;
        run.setProcessEnvironment(logged);
        run.start(QString::fromLatin1(program), {table});
        QString err;
        EXPECT_TRUE(test::waitFor(
            [&] {
                // Each read drains what has arrived so far, so the text is gathered across polls
                // until the whole line is present.
                err += QString::fromLocal8Bit(run.readAllStandardError());
                return err.contains(QStringLiteral("opened ") + table + " with 5 records");
            },
            10000))
            << program << ": " << err.toStdString();
        run.terminate();
        ASSERT_TRUE(run.waitForFinished(10000));
        QProcess two;
        two.setProcessEnvironment(headless);
        // Two file arguments must be refused with the same exit code as an unknown option.
        two.start(QString::fromLatin1(program), {table, table});
        ASSERT_TRUE(two.waitForFinished(10000));
        EXPECT_EQ(two.exitCode(), 2) << program;
    }

    // The window programs without any display: one line, exit 1, no abort.
    QProcessEnvironment none = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform override, Qt has no display to connect to.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        none.remove(QString::fromLatin1(variable));
    for (const char* program : {TRAVENOR_PATH, TRAVENOR_DEMO_PATH}) {
        QProcess run;
        run.setProcessEnvironment(none);
        run.start(QString::fromLatin1(program), {});
        ASSERT_TRUE(run.waitForFinished(10000)) << program;
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << program;
        EXPECT_EQ(run.exitCode(), 1) << program;
        // Exactly one newline means the program printed a single line and nothing more.
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("no display"))) << err.toStdString();
    }
}

}  // namespace
}  // namespace travenor
