// Measures the program's figures: table build time, download speed against
// travenor-sim over a pseudo-terminal, CPU use and memory while scanning and
// while linked, and the live test's. Usage: travenor-bench
// [table|download|cpu|job|live|all] [seconds]
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "link/CommandFrame.h"
#include "link/DecodedReply.h"
#include "link/LinkSupervisor.h"
#include "link/ReplyFrame.h"
#include "model/RecordStore.h"
#include "platform/QtSerialPort.h"
#include "platform/SystemPortDirectory.h"
#include "session/Download.h"
#include "shell/Application.h"
#include "shell/Core.h"
#include "shell/LiveTestWindow.h"
#include "shell/MainWindow.h"
#include "shell/RecordTable.h"
#include "shell/ReportDialog.h"
#include "sim/SimPort.h"
#include "support/ScriptedDialogs.h"
#include "support/SimProcess.h"
#include "support/Wait.h"

using namespace travenor;

namespace {

// Reads /proc/self/status one token at a time and returns the value after "VmRSS:" in KiB, or -1
// if there is none.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // Skips the rest of the line (up to 1 MiB) so that the next token read is the next key.
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

// Points the program folder at the temporary directory. Each caller declares `folder` before its
// Application, so the directory outlives the app.
ApplicationOptions options(const QTemporaryDir& folder) {
    ApplicationOptions result;
    result.programFolder = folder.path().toStdString();
    return result;
}

void benchTable() {
    QTemporaryDir folder;
    sim::Config config;
    Application app(
        std::make_unique<sim::SimPort>(std::make_unique<sim::InstrumentModel>(config), 3, false),
        options(folder));
    // The app is loaded but not started, so the table is built from slots filled by hand.
    app.load();
    // 1234.5A, 4.998A, 5.001A, 4.997A, -0.2%, 600/5A
    Record record{Record::Slot::Filled,
                  {12345, 0x31},
                  {{{4998, 0x33}, {5001, 0x33}, {4997, 0x33}}},
                  {2},
                  {true, 600, 50},
                  0,
                  600};
    // Fills slots 1 to 3500 with the same record, with its channel cycling 0, 1, 2.
    for (int n = 1; n <= 3500; ++n) {
        record.channel = static_cast<std::int16_t>(n % 3);
        app.store().store(n, record);
    }
    // Runs the build 20 times and reports the mean and worst in milliseconds, from nanoseconds
    // divided by 1e6.
    const int runs = 20;
    double total = 0, worst = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        app.table().showTable();
        const double ms = clock.nsecsElapsed() / 1e6;
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf(
        "The table over 3500 full slots, shown in both boxes: mean %.1f ms, worst %.1f ms "
        "(%d runs)\n",
        total / runs, worst, runs);
}

// The system's port, whose driver says the adapter holds each reply `hold`
// ms, as the simulator plays it.
struct AdapterPort : QtSerialPort {
    AdapterPort(std::unique_ptr<PortDirectory> directory, int hold)
        : QtSerialPort(std::move(directory)), hold(hold) {}
    // The same hold is returned whatever port is asked about.
    int replyHoldMs(int) override { return hold; }
    int hold;
};

// Returns the seconds from the Read command until downloading ends. It returns -1 if the simulator
// fails to start or no link forms within 10 s.
double downloadSeconds(const QStringList& simOptions, int records, int adapterHold = 0) {
    QStringList args = simOptions;
    args << "--records" << QString::number(records);
    test::SimProcess sim(args);
    if (!sim.started) {
        std::printf("travenor-sim did not start\n");
        return -1;
    }
    QTemporaryDir folder;
    // The directory maps port 5 to the simulator's pseudo-terminal, so that is the only port the
    // program can find.
    Application app(std::make_unique<AdapterPort>(std::make_unique<FixedPortDirectory>(
                                                      std::map<int, std::string>{{5, sim.path()}}),
                                                  adapterHold),
                    options(folder));
    app.start();
    if (!test::waitFor([&] { return app.supervisor().isLinked(); }, 10000)) return -1;
    // Waits 600 ms after the link forms, so the timing starts after startup.
    test::runFor(600);
    QElapsedTimer clock;
    clock.start();
    app.runCommand(Command::Read);
    // The wait gives up after 600 s, and the elapsed time is reported in either case.
    test::waitFor([&] { return !app.download().isDownloading(); }, 600000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    int stored = 0;
    // Counts filled slots up to the smaller of `records` and the last slot. A shortfall is
    // printed, but the time is still returned.
    for (int n = 1; n <= records && n <= RecordStore::LAST_SLOT; ++n)
        stored += !app.store().isEmpty(n);
    if (stored != records) std::printf("  only %d of %d records stored\n", stored, records);
    return seconds;
}

// The simulator's own floor: a bare client that asks for each record the
// moment the last reply is whole, with nothing of the program between.
double floorSeconds(const QStringList& simOptions, int records) {
    QStringList args = simOptions;
    args << "--records" << QString::number(records);
    test::SimProcess sim(args);
    // Opens the simulator's pseudo-terminal directly, without the program's port layer.
    const int fd = sim.started ? ::open(sim.path().c_str(), O_RDWR | O_NOCTTY) : -1;
    if (fd < 0) return -1;
    // Raw mode keeps the terminal from changing any frame bytes.
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    QElapsedTimer clock;
    clock.start();
    // Sends one request for each record number and reads until at least a frame's worth of bytes
    // has come back. A 2 s silence or a failed read returns -1.
    for (int n = 1; n <= records; ++n) {
        const auto request = CommandFrame::forValue(n).bytes;
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return -1;
        std::size_t got = 0;
        while (got < ReplyFrame::SIZE) {
            pollfd in{fd, POLLIN, 0};
            char bytes[64];
            if (::poll(&in, 1, 2000) <= 0) return -1;
            const ssize_t n = ::read(fd, bytes, sizeof bytes);
            if (n <= 0) return -1;
            got += static_cast<std::size_t>(n);
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    ::close(fd);
    return seconds;
}

void benchDownload() {
    // Side by side in one run: the program against the simulator's floor,
    // at line rate, and on adapters whose latency timer holds each reply.
    std::printf("4000 records at line rate (turnaround 0):\n");
    std::printf("  adapter latency  floor (s)  program (s)  floor / program\n");
    // The same latency goes to the simulator and to the AdapterPort, so the driver's hold matches
    // what the simulator plays. A ratio of 1.000 means the program keeps pace with the floor.
    for (const int latency : {0, 1, 2, 4, 16}) {
        const QStringList sim = {"--turnaround", "0", "--adapter-latency",
                                 QString::number(latency)};
        const double floor = floorSeconds(sim, 4000);
        const double program = downloadSeconds(sim, 4000, latency);
        std::printf("  %12d ms  %9.2f  %11.2f  %15.3f\n", latency, floor, program, floor / program);
    }
    // The default line delay is kept, with a 1 ms turnaround added to each reply.
    const double withTurnaround = downloadSeconds({"--turnaround", "1"}, 4000);
    std::printf("4000 records at line rate, 1 ms turnaround: %.2f s\n", withTurnaround);
    const double fast = downloadSeconds({"--no-line-delay", "--turnaround", "0"}, 4000);
    std::printf("4000 records without line delay: %.2f s = %.0f records/s\n", fast, 4000 / fast);
}

// CPU seconds used by the process, divided by wall seconds elapsed, times 100. For example, 0.3 s
// of CPU over 30 s gives 1.00 %.
double cpuPercent(int seconds) {
    const double before = test::processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // One plain event loop, as the program runs: no waking of our own.
    QEventLoop loop;
    // The single-shot timer quits the loop after `seconds`. A value of 0 still runs one pass of
    // the loop.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (test::processCpuSeconds() - before) / (clock.nsecsElapsed() / 1e9);
}

void benchCpu(int seconds) {
    {
        QTemporaryDir folder;
        Application app(std::make_unique<QtSerialPort>(std::make_unique<SystemPortDirectory>()),
                        options(folder));
        app.start();
        // Lets 500 ms of startup pass before the measurement starts.
        test::runFor(500);
        std::printf(
            "scanning the machine's ports, no instrument, %d s: %.2f%% of one core, resident %ld "
            "KiB\n",
            seconds, cpuPercent(seconds), residentKiB());
        // What the window's painting costs: the same with nothing to paint.
        app.window().setVisible(false);
        std::printf("  the same with the window hidden: %.2f%% of one core\n", cpuPercent(seconds));
    }
    {
        // A simulator with default options, which answers with the drifting live reading.
        test::SimProcess sim({});
        QTemporaryDir folder;
        Application app(std::make_unique<QtSerialPort>(std::make_unique<FixedPortDirectory>(
                            std::map<int, std::string>{{5, sim.path()}})),
                        options(folder));
        app.start();
        test::waitFor([&] { return app.supervisor().isLinked(); }, 10000);
        std::printf("linked and polling, %d s: %.2f%% of one core, resident %ld KiB\n", seconds,
                    cpuPercent(seconds), residentKiB());
    }
}

// A 600/5 A class 0.5 CT: 50 tenths is 5.0 A on the secondary, the same CT the demo live test
// plays.
CtEntry benchCt() {
    CtEntry ct;
    ct.id = "Bay 3 feeder";
    ct.accuracyClass = "0.5";
    ct.ratedPrimary = 600;
    ct.ratedSecondaryTenths = 50;
    return ct;
}

ApplicationOptions liveOptions(const QTemporaryDir& folder) {
    ApplicationOptions result = options(folder);
    result.dataFolder = folder.filePath(QStringLiteral("data")).toStdString();
    // Every yes/no question is answered yes, so no dialog waits for a user.
    result.askYesNo = [](const std::string&, const std::string&) { return true; };
    return result;
}

// The live test's cost: the main window alone polling a CT's test at 2 Hz,
// then with the live test judging every reading, in one run; and its
// memory over an hour of readings, played as fast as they go.
void benchLive(int seconds) {
    {
        test::SimProcess sim(
            {QStringLiteral("--live-test"), QString::fromLatin1(sim::DEMO_LIVE_TEST)});
        QTemporaryDir folder;
        Application app(std::make_unique<QtSerialPort>(std::make_unique<FixedPortDirectory>(
                            std::map<int, std::string>{{5, sim.path()}})),
                        liveOptions(folder));
        app.start();
        test::waitFor([&] { return app.supervisor().isLinked(); }, 10000);
        // Measured before the live test opens, and then again with it open, so the difference is
        // the live test's own cost.
        const double alone = cpuPercent(seconds);
        app.runCommand(Command::LiveTest);
        app.liveTest()->addCt(benchCt());
        test::runFor(500);
        const double live = cpuPercent(seconds);
        std::printf(
            "polling a live test at 2 Hz, %d s each: main window alone %.2f%% of one core, "
            "with the live test %.2f%% (the live test's own %.2f%%)\n",
            seconds, alone, live, live - alone);
    }
    QTemporaryDir folder;
    sim::Config config;
    config.lineRate = false;
    config.turnaroundMs = 0;
    std::string error;
    // The demo text parses, so the optional always holds a value here.
    config.liveTest = *sim::InstrumentModel::parseLiveTest(sim::DEMO_LIVE_TEST, error);
    auto owned =
        std::make_unique<sim::SimPort>(std::make_unique<sim::InstrumentModel>(config), 3, false);
    // Keeps a reference before ownership moves into the Application. It stays valid while `app`
    // lives.
    sim::SimPort& port = *owned;
    double time = 0;
    // The simulator reads simulated time from `time`, so an hour passes as fast as the loop can
    // run.
    port.setClock([&time] { return time; });
    Application app(std::move(owned), liveOptions(folder));
    app.load();
    // Runs up to 40 discovery ticks, each followed by a pump of the simulator, until the link
    // forms.
    for (int i = 0; i < 40 && !app.supervisor().isLinked(); ++i) {
        app.core().tick(Tick::Discovery);
        port.pump();
    }
    app.runCommand(Command::LiveTest);
    app.liveTest()->addCt(benchCt());
    QElapsedTimer clock;
    clock.start();
    long rss[3] = {residentKiB(), 0, 0};
    int taken = 0;
    // 7200 polls at 0.5 s each make one simulated hour.
    for (int reading = 1; reading <= 7200; ++reading) {
        time += 0.5;
        app.core().tick(Tick::Poll);
        port.pump();
        // A reading taken every 30 s: the job written whole each time.
        if (reading % 60 == 59) {
            app.liveTest()->takeReading();
            taken += app.liveTest()->messageText().startsWith(QLatin1String("Taken")) ? 1 : 0;
        }
        // Lets queued events run, as the program's own loop would.
        QCoreApplication::processEvents();
        // Reading 3600 is 30 simulated minutes.
        if (reading == 3600) rss[1] = residentKiB();
    }
    rss[2] = residentKiB();
    std::printf(
        "an hour of live readings (7200, %d taken) in %.1f s: resident %ld KiB at the "
        "start, %ld after 30 min, %ld after 60 min\n",
        taken, clock.nsecsElapsed() / 1e9, rss[0], rss[1], rss[2]);
}

// The report dialog with a job of 4000 CTs, a record each: loading it,
// then editing one cell (each edit judges the job again).
void benchJob() {
    RecordSet records;
    // Seed 1 makes the 4000 records the same on every run. Record n goes into slot n.
    const auto made = sim::InstrumentModel::generateRecords(4000, 1);
    for (int n = 1; n <= 4000; ++n)
        records.push_back({n, DecodedReply::from(made[static_cast<std::size_t>(n - 1)]).record()});
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("job.json")).toStdString();
    {
        // Writes a job with CT n tied to record n and class 0.5, one CT per line.
        std::ofstream job(path);
        job << "{\"cts\": [";
        for (int n = 1; n <= 4000; ++n)
            job << (n > 1 ? ",\n" : "") << "{\"id\": \"CT " << n << "\", \"records\": \"" << n
                << "\", \"class\": \"0.5\"}";
        job << "]}";
    }
    test::RecordedMessages messages;
    test::ScriptedDialogs dialogs;
    ReportDialog dialog(records, {dialogs, messages, "the bench"});
    QElapsedTimer timer;
    timer.start();
    bool loaded = dialog.loadJobFrom(path);
    const double loading = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    // The second load replaces the rows of the first. `loaded` stays true only if both loads
    // succeed.
    loaded = dialog.loadJobFrom(path) && loaded;  // over the rows of the first
    const double reloading = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    // Edits rows 0, 400 and so on up to 3600 in the class column. The reported time is the mean of
    // the ten edits.
    for (int row = 0; row < 10; ++row)
        dialog.table()->item(row * 400, ReportDialog::CLASS)->setText(QStringLiteral("0.2"));
    const double editing = static_cast<double>(timer.nsecsElapsed()) / 1e9 / 10;
    std::printf("report dialog, job of 4000 CTs: %s in %.3f s, again %.3f s, an edit %.3f s\n",
                loaded ? "loaded" : "NOT loaded", loading, reloading, editing);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    // The first argument picks a bench and defaults to all. The second gives seconds and defaults
    // to 30, and atoi gives 0 for text that is not a number.
    const std::string what = argc > 1 ? argv[1] : "all";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    if (what == "table" || what == "all") benchTable();
    if (what == "download" || what == "all") benchDownload();
    if (what == "cpu" || what == "all") benchCpu(seconds);
    if (what == "job" || what == "all") benchJob();
    if (what == "live" || what == "all") benchLive(seconds);
    return 0;
}
