#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/AdapterLatency.h"
#include "shell/Command.h"
#include "shell/PortNotices.h"
#include "shell/PrintRangeDialog.h"

namespace travenor {

class Core;
class Download;
class FileDialogs;
class FileSystem;
class LinkSupervisor;
class LivePresenter;
class MainWindow;
class MessageBox;
class Printer;
class Printing;
class ProgramTimers;
class RecordFiles;
class RecordStore;
class RecordTable;
class ReportDialog;
class LiveJob;
class LiveTestWindow;
class ReplyDecoder;
class SerialLink;
class SerialPort;
class StatusRefresh;
class WindowViews;

enum class ExitAnswer { Save, Exit, Stay };

struct ApplicationOptions {
    // Where the table's scratch file goes: the program's own folder.
    std::string programFolder;
    // An installed program's folder is not proposed for the user's files:
    // the documents are, then the folder last used.
    bool installed = false;
    // Replaces the message box (tests); the window's own box when empty.
    std::shared_ptr<MessageBox> messages;
    // What "let pending events run once" does; the event loop's when empty.
    std::function<void()> processPendingEvents;
    // The file dialogs, the printer and the end of the program; Qt's own
    // dialogs and printing, and the end of the event loop, when empty.
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<Printer> printer;
    std::function<void()> exitProgram;
    // What Exit asks while records read from the instrument are not saved;
    // a box with Save as its default when empty.
    std::function<ExitAnswer(const std::string& question)> askBeforeExit;
    // The USB serial adapter behind a device, and the offer to lower its
    // latency timer (made once for each adapter); the system's, and a box,
    // when empty.
    std::function<std::optional<AdapterLatency>(const std::string& device)> latencyOf;
    std::function<void(const AdapterLatency& latency, const std::string& cost)> offerLatencyFix;
    // Where a job with readings taken live is kept until it is saved; the
    // user's data folder when empty.
    std::string dataFolder;
    // A question answered yes or no: whether a taken reading replaces
    // another, whether the job the last run left is taken up again. A box
    // when empty.
    std::function<bool(const std::string& question, const std::string& title)> askYesNo;
    // The time a reading is taken at, "2026-12-13T14:02:05"; the clock's
    // when empty.
    std::function<std::string()> now;
};

// The composition root: makes the window, its views and the components, and
// wires the program's timers, the port's notification and the commands to
// them.
class Application : public QObject {
    Q_OBJECT
  public:
    // What a command that reads or changes the records says while a
    // download runs.
    static constexpr const char* DOWNLOAD_RUNS =
        "A download is running: wait until it has ended, then try again.";

    Application(std::unique_ptr<SerialPort> port, ApplicationOptions options);
    ~Application() override;

    // Loads the window, shows it centred and starts its timers.
    void start();
    // Loads the window without showing it or starting timers (ticks by hand).
    void load();

    MainWindow& window() { return *mainWindow; }
    WindowViews& views() { return *windowViews; }
    ProgramTimers& timers() { return *programTimers; }
    SerialPort& port() { return *serialPort; }
    Core& core() { return *programCore; }
    SerialLink& link();
    LinkSupervisor& supervisor();
    ReplyDecoder& decoder();
    RecordStore& store();
    RecordTable& table();
    Download& download();
    StatusRefresh& status();
    RecordFiles& recordFiles() { return *files; }
    Printing& printing();
    // Form2 while it is open.
    PrintRangeDialog* printRangeDialog() const { return printDialog; }
    // The report dialog while it is open.
    ReportDialog* reportDialog() const;

    // Runs one command, as the buttons and menus do.
    void runCommand(Command command);
    // Opens a record file as Open does once its dialog has named it, where
    // Open could be chosen now (not during a download): the file named on
    // the command line, or one dropped on the window.
    void openFile(const std::string& path);
    // The toolbar's route: nothing while a download runs, and whatever the
    // command fails with ends here.
    void routeToolbarButton(Command command);

    // Print: disables the main window and shows a fresh Form2.
    void showPrintDialog();
    // Report: the report dialog on the store's records, modal to the window.
    void showReportDialog();
    // Live test: its window, not modal, for the CT in hand.
    void showLiveTest();
    LiveTestWindow* liveTest() const;
    LiveJob& sharedJob() { return *liveJob; }
    // A job the last run took readings into and never saved is offered
    // back; declined, it is set aside under a name of its own.
    void offerJobLeftByLastRun();
    // Ends the program; first asks whether to save records read from the
    // instrument and never saved. False when the user stays.
    bool exitProgram();

  private:
    // The instrument answered, or fell silent: the adapter of the port it
    // answers on is looked at.
    void linkChanged(bool linked);
    void refuseDuringDownload();
    void wireTimers();
    void printRangeOk();
    void printRangeCancelled();
    void closePrintDialog();
    std::string presetFileName() const;

    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<WindowViews> windowViews;
    std::unique_ptr<ProgramTimers> programTimers;
    std::unique_ptr<SerialPort> serialPort;
    std::unique_ptr<FileSystem> fileSystem;
    std::shared_ptr<MessageBox> messages;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<Printer> printer;
    std::function<void()> endProgram;
    std::function<ExitAnswer(const std::string&)> askBeforeExit;
    std::function<std::optional<AdapterLatency>(const std::string&)> latencyOf;
    std::function<void(const AdapterLatency&, const std::string&)> offerLatencyFix;
    std::set<std::string> latencyOffered;  // the adapters offered the fix this run
    std::string programFolder;
    bool installed = false;
    bool messagesInjected = false;
    std::unique_ptr<Core> programCore;
    PortNotices portNotices;
    std::unique_ptr<RecordFiles> files;
    QPointer<PrintRangeDialog> printDialog;
    QPointer<ReportDialog> report;
    std::unique_ptr<LiveJob> liveJob;
    QPointer<LiveTestWindow> liveWindow;
    std::function<bool(const std::string&, const std::string&)> askYesNo;
    std::function<std::string()> now;
    std::shared_ptr<MessageBox> printDialogMessages;
};

// Where a window of this frame goes: centred in the screen's usable area,
// its top-left corner never outside it.
QPoint placeOnScreen(const QRect& frame, const QRect& available);

}  // namespace travenor
