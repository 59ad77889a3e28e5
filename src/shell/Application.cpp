#include "shell/Application.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "formats/RecordExport.h"
#include "platform/Log.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtFileSystem.h"
#include "platform/QtMessageBox.h"
#include "platform/QtPrinter.h"
#include "platform/SerialPort.h"
#include "platform/TimeOfDay.h"
#include "shell/Core.h"
#include "shell/LiveJob.h"
#include "shell/LiveTestWindow.h"
#include "shell/MainWindow.h"
#include "shell/PrintRangeDialog.h"
#include "shell/ProgramTimers.h"
#include "shell/RecordFiles.h"
#include "shell/ReportDialog.h"
#include "shell/WindowFonts.h"
#include "shell/WindowViews.h"
#include "text/NumberText.h"

namespace travenor {

namespace {

ExitAnswer askInBox(QWidget& window, const std::string& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Exit"), QString::fromStdString(question),
                    QMessageBox::Save | QMessageBox::Cancel, &window);
    QPushButton* exit = box.addButton(QStringLiteral("E&xit"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == exit) return ExitAnswer::Exit;
    return box.clickedButton() == box.button(QMessageBox::Save) ? ExitAnswer::Save
                                                                : ExitAnswer::Stay;
}

// The offer to lower an adapter's latency timer: the system's elevation
// prompt on Windows; the udev rule to install on Linux, shown and copied,
// never run.
void offerInBox(QWidget& window, const AdapterLatency& latency, const std::string& cost) {
    const QString said =
        QStringLiteral("The USB serial adapter %1: %2.\n\n")
            .arg(QString::fromStdString(latency.adapter), QString::fromStdString(cost));
#ifdef Q_OS_WIN
    QMessageBox box(QMessageBox::Question, QStringLiteral("Serial adapter"),
                    said + QStringLiteral("Set its latency timer to 1 ms? Windows asks for an "
                                          "administrator's consent; then unplug the adapter and "
                                          "plug it in again."),
                    QMessageBox::NoButton, &window);
    QPushButton* set = box.addButton(QStringLiteral("&Set to 1 ms"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("&Not now"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != set) return;
    const std::string refused = lowerLatencyAsAdministrator(latency);
    QMessageBox::information(
        &window, QStringLiteral("Serial adapter"),
        refused.empty() ? QStringLiteral("The latency timer is set to 1 ms. Unplug the adapter "
                                         "and plug it in again for it to take effect.")
                        : QStringLiteral("The latency timer was not changed: %1.")
                              .arg(QString::fromStdString(refused)));
#else
    const QString rule = QString::fromStdString(latencyFix(latency));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Serial adapter"),
                    said +
                        QStringLiteral("To give it 1 ms each time it is plugged in, install "
                                       "this rule as root in "
                                       "/etc/udev/rules.d/99-travenor-latency.rules, then "
                                       "plug the adapter in again:\n\n") +
                        rule,
                    QMessageBox::NoButton, &window);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* copy = box.addButton(QStringLiteral("&Copy the rule"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Close);
    box.exec();
    if (box.clickedButton() == copy) QGuiApplication::clipboard()->setText(rule + '\n');
#endif
}

}  // namespace

Application::Application(std::unique_ptr<SerialPort> port, ApplicationOptions options)
    : mainWindow(std::make_unique<MainWindow>()),
      windowViews(std::make_unique<WindowViews>(*mainWindow)),
      programTimers(std::make_unique<ProgramTimers>()),
      serialPort(std::move(port)),
      fileSystem(std::make_unique<QtFileSystem>()),
      messages(options.messages ? options.messages
                                : std::make_shared<QtMessageBox>(mainWindow.get())),
      fileDialogs(options.fileDialogs ? options.fileDialogs
                                      : std::make_shared<QtFileDialogs>(mainWindow.get())),
      printer(options.printer ? options.printer
                              : std::make_shared<QtPrinter>(mainWindow.get(), tableFont())),
      endProgram(options.exitProgram ? options.exitProgram : [] { QCoreApplication::exit(0); }),
      askBeforeExit(
          options.askBeforeExit
              ? options.askBeforeExit
              : [this](const std::string& question) { return askInBox(*mainWindow, question); }),
      latencyOf(options.latencyOf ? options.latencyOf
                                  : [](const std::string& device) { return adapterLatency(device); }),
      offerLatencyFix(options.offerLatencyFix
                          ? options.offerLatencyFix
                          : [this](const AdapterLatency& latency, const std::string& cost) {
                                // On its own turn of the event loop, not in the tick that linked.
                                QTimer::singleShot(0, mainWindow.get(), [this, latency, cost] {
                                    offerInBox(*mainWindow, latency, cost);
                                });
                            }),
      programFolder(options.programFolder),
      installed(options.installed),
      messagesInjected(options.messages != nullptr),
      liveJob(std::make_unique<LiveJob>(
          !options.dataFolder.empty()
              ? options.dataFolder
              : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString())),
      askYesNo(options.askYesNo ? options.askYesNo
                                : [this](const std::string& question, const std::string& title) {
                                      return QMessageBox::question(
                                                 liveWindow ? static_cast<QWidget*>(liveWindow)
                                                            : mainWindow.get(),
                                                 QString::fromStdString(title),
                                                 QString::fromStdString(question)) ==
                                             QMessageBox::Yes;
                                  }),
      now(options.now ? options.now : [] {
          return QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toStdString();
      }) {
    WindowViews& views = *windowViews;
    std::function<void()> pending = options.processPendingEvents;
    if (!pending) pending = [] { QCoreApplication::processEvents(); };
    programCore = std::make_unique<Core>(CoreParts{
        *serialPort, views, views, views, views, views, *programTimers, *fileSystem, *messages,
        *printer, options.programFolder, std::move(pending), [] { return timeOfDayText(); }});
    files = std::make_unique<RecordFiles>(programCore->table(), views, *fileDialogs, *fileSystem,
                                          *messages, [this] { return presetFileName(); });

    windowViews->storeHoldsRecords = [this] { return programCore->store().holdsRecords(); };
    windowViews->tellPortDevices([this](int number) {
        const std::string device = serialPort->deviceName(number);
        if (device.empty()) return device;
        const std::string refusal = serialPort->refusalOf(number);
        return device + (serialPort->devicePresent(number) ? "" : " (not on this computer now)") +
               (refusal.empty() ? "" : "\n" + refusal);
    });
    // A device that will not open is told without blocking, in the port
    // box's tooltip and the status bar; a box interrupts at most once a run,
    // for a USB adapter or the port the user typed, and the scan goes on.
    serialPort->setRefusalHandler([this](int number, const std::string& notice) {
        mainWindow->showPortRefusal(notice);
        if (portNotices.boxFor(serialPort->deviceName(number),
                               mainWindow->portTypedByUser() == number))
            messages->show(notice, "Serial port");
    });
    connect(mainWindow.get(), &MainWindow::commandRequested, this, &Application::runCommand);
    mainWindow->closeAllowed = [this] { return exitProgram(); };
    programCore->session().linkChanged = [this](bool linked) { linkChanged(linked); };
    programCore->liveReadingTaken = [this](const DecodedReply& reading) {
        if (liveWindow && liveWindow->isVisible()) liveWindow->showReading(reading);
    };
    files->pathChosen = [this](const std::string& path) {
        if (installed)
            QSettings().setValue(QStringLiteral("records/folder"),
                                 QFileInfo(QString::fromStdString(path)).absolutePath());
    };
    connect(mainWindow.get(), &MainWindow::fileDropped, this,
            [this](const QString& path) { openFile(path.toStdString()); });
    connect(mainWindow.get(), &MainWindow::toolbarCommandRequested, this,
            &Application::routeToolbarButton);
    wireTimers();
}

Application::~Application() {
    delete printDialog.data();
    delete liveWindow.data();
    programTimers->setLive(false);
}

SerialLink& Application::link() {
    return programCore->link();
}
LinkSupervisor& Application::supervisor() {
    return programCore->supervisor();
}
ReplyDecoder& Application::decoder() {
    return programCore->decoder();
}
RecordStore& Application::store() {
    return programCore->store();
}
RecordTable& Application::table() {
    return programCore->table();
}
Download& Application::download() {
    return programCore->download();
}
StatusRefresh& Application::status() {
    return programCore->status();
}
Printing& Application::printing() {
    return programCore->printing();
}

void Application::wireTimers() {
    for (const TickPlan& t : TICKS)
        connect(programTimers->timer(t.tick), &QTimer::timeout, this,
                [this, tick = t.tick] { programCore->tick(tick); });
}

void Application::load() {
    programCore->status().loadMainWindow();
}

QPoint placeOnScreen(const QRect& frame, const QRect& available) {
    QRect placed = frame;
    placed.moveCenter(available.center());
    // Never above or left of the screen's usable area: the title bar and the
    // menu bar stay within reach even where the window is larger than it.
    const int x =
        frame.width() >= available.width()
            ? available.left()
            : std::clamp(placed.left(), available.left(), available.right() + 1 - frame.width());
    const int y =
        frame.height() >= available.height()
            ? available.top()
            : std::clamp(placed.top(), available.top(), available.bottom() + 1 - frame.height());
    return {x, y};
}

void Application::start() {
    load();
    // Placed once before showing, and again once the window manager has
    // given the window its frame.
    const auto place = [this] {
        if (const QScreen* screen = mainWindow->screen()) {
            mainWindow->fitInto(screen->availableGeometry());
            mainWindow->move(
                placeOnScreen(mainWindow->frameGeometry(), screen->availableGeometry()));
        }
    };
    place();
    mainWindow->show();
    QTimer::singleShot(0, this, [this] { offerJobLeftByLastRun(); });
    QTimer::singleShot(0, mainWindow.get(), place);
    connect(mainWindow.get(), &MainWindow::frameChanged, mainWindow.get(), place);
    programTimers->setLive(true);
}

void Application::runCommand(Command command) {
    // While a download fills the store, nothing else reads or changes it: a
    // route the disabled controls do not close (a shortcut, a click before
    // the status refresh) is refused and told why.
    if (command != Command::Exit && programCore->download().isDownloading()) {
        refuseDuringDownload();
        return;
    }
    switch (command) {
        case Command::Open:
            files->openTable();
            break;
        case Command::Read:
            programCore->download().startDownload();
            break;
        case Command::Save:
            files->saveTable();
            break;
        case Command::Clear:
            programCore->table().clearRecords();
            break;
        case Command::Print:
            showPrintDialog();
            break;
        case Command::Exit:
            exitProgram();
            break;
        case Command::Report:
            showReportDialog();
            break;
        case Command::LiveTest:
            showLiveTest();
            break;
    }
}

void Application::openFile(const std::string& path) {
    if (programCore->download().isDownloading()) {
        refuseDuringDownload();
        return;
    }
    if (!mainWindow->isEnabled()) return;
    files->openFile(path);
}

void Application::refuseDuringDownload() {
    qCInfo(logFiles) << "a command was refused: a download runs";
    messages->show(DOWNLOAD_RUNS, "Travenor");
}

void Application::routeToolbarButton(Command command) {
    if (programCore->download().isDownloading()) return;
    // Whatever a command started from the toolbar fails with ends here: it
    // is said, in the log and in a box, and the program goes on.
    try {
        runCommand(command);
    } catch (const std::exception& failure) {
        qCWarning(logFiles) << "a command failed:" << failure.what();
        messages->show(std::string("The command failed: ") + failure.what(), "Travenor");
    }
}

void Application::linkChanged(bool linked) {
    if (!linked && liveWindow) liveWindow->noReading();
    const std::optional<int> number = windowViews->selectedPort();
    const std::string device = linked && number ? serialPort->deviceName(*number) : std::string();
    const auto latency = device.empty() ? std::nullopt : latencyOf(device);
    const std::string cost = latency ? latencyCost(latency->milliseconds) : std::string();
    if (cost.empty()) {
        mainWindow->showAdapterLatency({});
        return;
    }
    qCInfo(logLink).noquote() << "the adapter of" << QString::fromStdString(device)
                              << "holds replies" << latency->milliseconds << "ms";
    mainWindow->showAdapterLatency("The serial adapter of port " + std::to_string(*number) + " (" +
                                   device + "): " + cost + ".");
    if (latencyOffered.insert(latency->adapter).second) offerLatencyFix(*latency, cost);
}

bool Application::exitProgram() {
    // Engineers clear the instrument after a download: the window may hold
    // the only copy of what it read.
    if (const std::int32_t notSaved = programCore->table().recordsNotSaved(); notSaved > 0) {
        const std::string question = countText(notSaved, "record", "records") +
                                     " read from the instrument " + (notSaved == 1 ? "is" : "are") +
                                     " not saved. Exit anyway?";
        switch (askBeforeExit(question)) {
            case ExitAnswer::Stay:
                return false;
            case ExitAnswer::Save:
                files->saveTable();
                if (programCore->table().recordsNotSaved() > 0) return false;
                break;
            case ExitAnswer::Exit:
                break;
        }
    }
    endProgram();
    return true;
}

std::string Application::presetFileName() const {
    // The program's folder where a file can be made there, else the user's
    // documents. Tried, not read off the folder's attributes: Windows keeps
    // a standard account out of Program Files by its access lists, which
    // the attributes do not show, and a mode may allow what the system refuses.
    // An installed program's folder is never proposed, even where root or a
    // writable install could write there: the documents are, then the
    // folder a file was last opened from or saved to.
#ifdef Q_OS_WIN
    QString folder = QString::fromStdString(programFolder);  // kept in UTF-8 there
#else
    QString folder = QFile::decodeName(QByteArray::fromStdString(programFolder));
#endif
    if (installed) {
        folder = QSettings().value(QStringLiteral("records/folder")).toString();
        if (!QFileInfo(folder).isDir())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QTemporaryFile probe(folder + QStringLiteral("/.travenor-XXXXXX"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !probe.open())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    return presetFilePath(folder.toStdString(), date.toStdString());
}

void Application::showPrintDialog() {
    if (printDialog) {
        printDialog->raise();
        printDialog->activateWindow();
        return;
    }
    mainWindow->setEnabled(false);
    printDialog = new PrintRangeDialog();
    printDialogMessages =
        messagesInjected ? messages : std::make_shared<QtMessageBox>(printDialog.data());
    connect(printDialog, &PrintRangeDialog::okClicked, this, &Application::printRangeOk);
    connect(printDialog, &PrintRangeDialog::cancelled, this, &Application::printRangeCancelled);
    // Kept above the main window, over its middle.
    printDialog->winId();
    if (QWindow* handle = printDialog->windowHandle())
        handle->setTransientParent(mainWindow->windowHandle());
    QRect place = printDialog->frameGeometry();
    place.moveCenter(mainWindow->frameGeometry().center());
    printDialog->move(place.topLeft());
    printDialog->show();
}

ReportDialog* Application::reportDialog() const {
    return report;
}

void Application::showReportDialog() {
    if (programCore->download().isDownloading()) return;
    if (report) {
        report->raise();
        report->activateWindow();
        return;
    }
    RecordSet records = programCore->store().records();
    if (records.empty() && !liveJob->anyTaken()) {
        messages->show("There are no records to report on: Read them, or Open a record table.",
                       "Report");
        return;
    }
    report = new ReportDialog(std::move(records),
                              {*fileDialogs, *messages, "the records in the window", liveJob.get()},
                              mainWindow.get());
    report->setAttribute(Qt::WA_DeleteOnClose);
    // What the dialog made of the job, the live test lists.
    connect(report, &QDialog::finished, this, [this] {
        if (liveWindow) liveWindow->jobChanged();
    });
    report->open();
}

LiveTestWindow* Application::liveTest() const {
    return liveWindow;
}

void Application::showLiveTest() {
    if (!liveWindow) {
        liveWindow = new LiveTestWindow(
            {*liveJob, *messages, *fileDialogs, [this] { return programCore->store().records(); },
             [this](const std::string& question) { return askYesNo(question, "Live test"); }, now},
            mainWindow.get());
        liveWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    liveWindow->show();
    liveWindow->raise();
    liveWindow->activateWindow();
}

void Application::offerJobLeftByLastRun() {
    if (!QFileInfo::exists(QString::fromStdString(liveJob->unsavedPath()))) return;
    const std::optional<Job> left = liveJob->leftByLastRun();
    std::size_t count = 0;
    for (const CtEntry& ct : left ? left->cts : std::vector<CtEntry>{}) count += ct.taken.size();
    if (left && askYesNo("The last live test's job was not saved: " +
                             countText(count, "reading", "readings") + " taken. Take it up again?",
                         "Live test")) {
        liveJob->adopt(*left, {});
        return;
    }
    messages->show(std::string("The job the last live test left") +
                       (left ? "" : " could not be read; it") + " is kept as:\r\n" +
                       liveJob->setAsideLastRun(),
                   "Live test");
}

void Application::printRangeOk() {
    if (!printDialog) return;
    const auto rejected = programCore->printing().acceptRange(
        printDialog->printAll(), printDialog->firstText().toStdString(),
        printDialog->lastText().toStdString());
    if (rejected) {
        // The dialog stays open with its entries, to correct or cancel.
        printDialogMessages->show(*rejected, "Print");
        return;
    }
    mainWindow->setEnabled(true);
    closePrintDialog();
}

void Application::printRangeCancelled() {
    programCore->printing().cancelRange();
    mainWindow->setEnabled(true);
    closePrintDialog();
}

void Application::closePrintDialog() {
    if (!printDialog) return;
    PrintRangeDialog* dialog = printDialog;
    printDialog = nullptr;
    dialog->hide();
    dialog->deleteLater();
}

}  // namespace travenor
