/*
 * Drives the real main window from the keyboard and checks what a screen reader hears and what the
 * log records. The fixture tests use AppFixture's window, simulated instrument link, download,
 * recorded requests, dialog answers and exit count. Keyboard events go straight to widgets with
 * sendEvent, and the fixture's pump and refresh are run until the download has ended before the
 * focus is checked. Each menu command is identified by what it leaves behind: a file dialog asked,
 * an exit request, request 40000, an open dialog or a table without its marker. The Accessibility
 * tests build a bare MainWindow with no fixture.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>

#include "platform/Log.h"
#include "platform/QtSerialPort.h"
#include "shell/MainWindowLayout.h"
#include "shell/PrintRangeDialog.h"
#include "shell/ReportDialog.h"
#include "support/AppFixture.h"
#include "support/LogCapture.h"

namespace travenor {
namespace {

using test::AppFixture;
using test::LogCapture;

// The keyboard and the log on the real window.
struct KeyboardAndLog : AppFixture {};

// The table takes no typing, and Tab moves on from it in the window's order.
TEST_F(KeyboardAndLog, TheTableIsReadOnlyAndTabLeavesIt) {
    // Showing the window and making it the active one lets setFocus below take effect, so hasFocus
    // can hold.
    window().show();
    window().activateWindow();
    QApplication::setActiveWindow(&window());
    auto* table = window().findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"));
    ASSERT_NE(table, nullptr);
    const std::string before = window().text(Control::Table);
    table->setFocus();
    // Delivers the focus change before it is asserted.
    QCoreApplication::processEvents();
    ASSERT_TRUE(table->hasFocus());
    // Only X carries text; Return and Backspace carry none, yet none of the three may change the
    // table.
    for (const int key : {int(Qt::Key_X), int(Qt::Key_Return), int(Qt::Key_Backspace)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_X ? "x" : "");
        QCoreApplication::sendEvent(table, &press);
    }
    EXPECT_EQ(window().text(Control::Table), before);
    // Tab from the table must reach Command6 (Print), which follows RichTextBox1 in the tab order
    // checked in MainWindowTest.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(table, &tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Command6");
    EXPECT_EQ(window().text(Control::Table), before);
}

// Space on Read, a download, and Space again: the focus waits on the table
// (not on Exit, the next control Qt would give it) and goes back to Read,
// unless the user has put it elsewhere meanwhile.
TEST_F(KeyboardAndLog, AfterADownloadTheFocusIsWhereItWas) {
    window().show();
    QApplication::setActiveWindow(&window());
    connect();
    // Press and release are both sent because a push button clicks on the release of Space.
    const auto space = [](QWidget* to) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, " ");
            QCoreApplication::sendEvent(to, &key);
        }
    };
    const auto focused = [] { return QApplication::focusWidget()->objectName().toStdString(); };
    // Where the user puts the focus meanwhile (nowhere, or on Print), and the
    // control that has it after the download.
    const std::pair<Control, const char*> cases[] = {{Control::None, "Command2"},
                                                     {Control::PrintButton, "Command6"}};
    for (const auto& [movedTo, after] : cases) {
        window().control(Control::ReadButton)->setFocus();
        // Counts focus changes from the click through the first refresh, so a pass through Exit on
        // the way to the table would give two.
        int moves = 0;
        const auto counting =
            QObject::connect(qApp, &QApplication::focusChanged, [&moves] { ++moves; });
        space(QApplication::focusWidget());
        EXPECT_EQ(requests(), std::vector<std::int32_t>{40000}) << after;
        refresh();
        // Disconnected before the user's own move below, so only the move caused by the download
        // is counted.
        QObject::disconnect(counting);
        EXPECT_EQ(focused(), "RichTextBox1") << after;
        EXPECT_EQ(moves, 1) << "a screen reader says each control the focus passes";
        if (movedTo != Control::None) window().control(movedTo)->setFocus();
        // Drains the simulated link until pump reports nothing more handled, letting the download
        // end.
        while (pump() > 0) {
        }
        refresh();
        ASSERT_FALSE(download().isDownloading());
        EXPECT_EQ(focused(), after);
        // In the untouched case the focus is back on Read, and a second Space there must not turn
        // into an exit.
        if (movedTo == Control::None) space(QApplication::focusWidget());
        EXPECT_EQ(exitRequests, 0) << after;
        // Ends any read the second Space started, and the requests call discards what it sent, so
        // the next case starts with no download and no requests.
        download().endOfRecords();
        requests();
    }
}

// Every menu and item has its Alt letter, and reached by it runs the same
// command as a click; the toolbar keeps its guard.
TEST_F(KeyboardAndLog, MenusAreReachedByTheirAltLetters) {
    // Each row gives a menu and an item by object name, the Alt letter each caption must mark, and
    // the command the item runs.
    const struct {
        const char* menu;
        char menuLetter;
        const char* item;
        char itemLetter;
        const char* command;
    } table[] = {
        {"at", 'F', "打开", 'O', "open"},           {"at", 'F', "保存", 'S', "save"},
        {"at", 'F', "退出", 'X', "exit"},           {"caozhou", 'O', "读取", 'R', "read"},
        {"caozhou", 'O', "打印", 'P', "print"},     {"caozhou", 'O', "baogao", 'E', "report"},
        {"caozhou", 'O', "数据清除", 'C', "clear"},
    };
    connect();
    for (const auto& row : table) {
        auto* menu = window().findChild<QMenu*>(QString::fromUtf8(row.menu));
        auto* item = window().findChild<QAction*>(QString::fromUtf8(row.item));
        ASSERT_NE(item, nullptr) << row.item;
        // Qt::Key of an upper-case ASCII letter is that letter's key code, so 'F' compares as
        // Alt+F.
        EXPECT_EQ(QKeySequence::mnemonic(menu->title()),
                  QKeySequence(Qt::ALT | Qt::Key(row.menuLetter)))
            << row.menu;
        EXPECT_EQ(QKeySequence::mnemonic(item->text()),
                  QKeySequence(Qt::ALT | Qt::Key(row.itemLetter)))
            << row.item;
        EXPECT_TRUE(menu->actions().contains(item));

        // Reached from the keyboard, the item triggers its action: the command runs.
        if (std::string(row.command) == "report") {
            download().startDownload();
            while (download().isDownloading())
                if (pump() == 0) download().downloadTick();
            refresh();
        }
        // Resets what the command is judged by: no dialogs asked, no exit, a marker in the table,
        // and no recorded requests.
        dialogs->asked.clear();
        exitRequests = 0;
        window().setText(Control::Table, "marker\r\n");
        requests();
        item->trigger();
        const std::string command = row.command;
        if (command == "open" || command == "save") {
            ASSERT_EQ(dialogs->asked.size(), 1u) << command;
            // rfind with position 0 checks that the dialog asked begins with the command's name.
            EXPECT_EQ(dialogs->asked[0].rfind(command, 0), 0u);
        } else if (command == "exit") {
            EXPECT_EQ(exitRequests, 1);
        } else if (command == "read") {
            EXPECT_EQ(requests(), std::vector<std::int32_t>{40000});
            // Ends the read so the next row does not find a download in progress.
            download().endOfRecords();
        } else if (command == "report") {
            ASSERT_NE(app->reportDialog(), nullptr);
            app->reportDialog()->reject();
        } else if (command == "print") {
            ASSERT_NE(app->printRangeDialog(), nullptr);
            app->printRangeDialog()->reject();
        } else {
            EXPECT_NE(t(Control::Table), "marker\r\n");
        }
    }
    // During a download neither the toolbar nor the menu starts another.
    download().startDownload();
    refresh();
    // Drops the request the download itself sent, so any request seen after this comes from the
    // toolbar or menu triggers.
    requests();
    window().findChild<QToolBar*>("Toolbar1")->findChild<QAction*>("Read")->trigger();
    window().findChild<QAction*>(QString::fromUtf8("读取"))->trigger();
    EXPECT_TRUE(requests().empty());
}

// A screen reader says what each value is, not only the value: a reading
// is heard as its name and value (and each change once: see the AT-SPI test).
TEST(Accessibility, AReadingIsHeardWithItsValue) {
    MainWindow w;
    w.show();
    // The expected names join the control's label and its value, with a space before the unit; "
    // OL" is heard trimmed and "- - - -" as none.
    const struct {
        Control control;
        const char* shown;
        const char* heard;
    } cases[] = {
        {Control::PrimaryR, "119.9A", "Phase R, primary current: 119.9 A"},
        {Control::SecondaryR, "198.9mA", "Phase R, secondary current: 198.9 mA"},
        {Control::RatioErrorT, "+0.5%", "Phase T, ratio error: +0.5 %"},
        {Control::PrimaryS, "    OL", "Phase S, primary current: OL"},
        {Control::SetRatio, "Set:600/5A", "Set ratio: 600/5A"},
        {Control::MeasuredRatio, "Rat:---/5A", "Measured ratio: ---/5A"},
        {Control::PrimaryR, "- - - -", "Phase R, primary current: none"},
        {Control::ConnectionPanel, "Connected", "Link state: Connected"},
        {Control::TimePanel, "12:34:56", "Time of day: 12:34:56"},
    };
    for (const auto& c : cases) {
        w.setText(c.control, c.shown);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.control(c.control));
        ASSERT_NE(face, nullptr) << c.heard;
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), c.heard);
    }
    // The port box is named through its line edit, the part that takes the focus when it is
    // editable.
    EXPECT_EQ(static_cast<QComboBox*>(w.control(Control::PortBox))->lineEdit()->accessibleName(),
              "Serial port");

    PrintRangeDialog dialog;
    for (const char* name : {"Text1", "Text2", "Option1", "Option2", "Command1", "Command2"})
        EXPECT_FALSE(dialog.findChild<QWidget*>(name)->accessibleName().isEmpty()) << name;
}

// Walks layout::accessibility() and checks each listed control for a non-empty name that differs
// from its current value, and for a description; then checks that every control that shows a value
// is on that list.
TEST(Accessibility, EveryDisplayedValueHasANameThatIsNotItsValue) {
    MainWindow w;
    QStringList covered;
    for (const layout::Accessible& a : layout::accessibility()) {
        QWidget* widget = w.control(a.control);
        ASSERT_NE(widget, nullptr) << indexOf(a.control);
        const QString value = QString::fromStdString(w.text(a.control));
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << a.accessibleName;
        EXPECT_NE(widget->accessibleName(), value) << a.accessibleName;
        EXPECT_FALSE(widget->accessibleDescription().isEmpty()) << a.accessibleName;
        covered << widget->objectName();
    }
    // Every control that shows a value is among them.
    for (const layout::ControlRow& c : layout::controls()) {
        // A Label shows a value only when it sits inside another control; top-level labels are
        // treated as fixed captions.
        const bool showsValue =
            c.kind == layout::Kind::ValueLabel || c.kind == layout::Kind::TextBox ||
            c.kind == layout::Kind::ComboBox || c.kind == layout::Kind::ProgressBar ||
            (c.kind == layout::Kind::Label && c.parent != Control::None);
        // Label1 is exempted by name: in ControlsByName it is the framed label holding the fixed
        // caption "COM:".
        if (showsValue && QString::fromLatin1(c.name) != "Label1") {
            EXPECT_TRUE(covered.contains(QString::fromLatin1(c.name))) << c.name;
        }
    }
    for (const char* panel : {"Panel1", "Panel2", "Panel3"})
        EXPECT_TRUE(covered.contains(QString::fromLatin1(panel))) << panel;
    for (const char* box : {"Text1", "Text2", "Text3", "Text4"})
        EXPECT_TRUE(w.findChild<QLineEdit*>(box)->isReadOnly()) << box;
}

TEST_F(KeyboardAndLog, TheLogTellsTheLinkTheDownloadAndTheFiles) {
    // Ten records; the first count reply is dropped and, after record 6, the instrument stays
    // silent for good, which gives the re-sent and ended lines expected below.
    sim::Config config = quietInstrument(10);
    config.faults.dropCountReplies = 1;
    config.faults.silentAfterRecord = 6;
    config.faults.silentForSeconds = 1e9;
    start(config);
    LogCapture log;
    connect();
    download().startDownload();
    for (int i = 0; i < 1000 && download().isDownloading(); ++i)
        if (pump() == 0) download().downloadTick();
    for (int tick = 0; tick < 31; ++tick) discovery();
    dialogs->answer = folder.filePath("records.txt").toStdString();
    app->runCommand(Command::Save);
    // A path inside a folder "none" is used for the second save, and the open that follows is
    // answered with that same path, so both give their file lines.
    dialogs->answer = folder.filePath("none/records.txt").toStdString();
    app->runCommand(Command::Save);
    app->runCommand(Command::Open);

    // The three file lines are given only up to where a path would follow; when any line is
    // missing, the whole captured log is printed.
    for (const char* line : {
             "travenor.link: instrument found on port 3",
             "travenor.scan: probing port 2",
             "travenor.download: download started",
             "travenor.download: request 40000 re-sent",
             "travenor.download: the instrument holds 10 records",
             "travenor.download: request 7 re-sent",
             "travenor.download: download ended: no answer after 3 re-sends, 6 of 10 records read",
             "travenor.link: instrument lost",
             "travenor.files: records saved to",
             "travenor.files: save to",
             "travenor.files: open of",
         })
        EXPECT_TRUE(log.has(QString::fromUtf8(line))) << line << "\nin:\n"
                                                      << log.all().toStdString();
}

}  // namespace
}  // namespace travenor
