#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "support/AppFixture.h"
#include "support/Frames.h"

namespace travenor {
namespace {

// What the user sees of a control: the widget's own text, not what the
// program holds for it.
QString onScreen(MainWindow& w, Control id) {
    QWidget* widget = w.control(id);
    if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return {};
}

struct ScreenUpdates : test::AppFixture {
    // The screen after the next paint: every waiting text is put up.
    void paint() { window().paintWaitingTexts(); }
    void expectShown(Control id, const std::string& text, const std::string& when) {
        EXPECT_EQ(t(id), text) << when;
        EXPECT_EQ(onScreen(window(), id).toStdString(), text) << when;
    }
};

// The port box and the port status follow the scan at once for the program,
// and the screen shows the last of it at the next paint.
TEST_F(ScreenUpdates, ThePacedBoxesShowTheLastTextAtTheNextPaint) {
    for (int tick = 1; tick <= 5; ++tick) {
        discovery();
        refresh();
    }
    EXPECT_EQ(t(Control::PortBox), "6");
    EXPECT_EQ(t(Control::PortName), "COM6");
    paint();
    expectShown(Control::PortBox, "6", "after five scan steps");
    expectShown(Control::PortName, "COM6", "after five scan steps");

    // A text put back to what is shown leaves nothing stale to paint.
    window().setText(Control::PortBox, "9");
    window().setText(Control::PortBox, "6");
    paint();
    expectShown(Control::PortBox, "6", "set and put back");

    // What the user types is the box's text, whatever was waiting.
    window().setText(Control::PortBox, "7");
    auto* edit = window().findChild<QComboBox*>(QStringLiteral("Combo1"))->lineEdit();
    edit->selectAll();
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QApplication::sendEvent(edit, &two);
    EXPECT_EQ(t(Control::PortBox), "2");
    paint();
    expectShown(Control::PortBox, "2", "typed by the user");
}

// A text the screen takes at once (the clock, the link's state) takes the
// scan's waiting port with it; a text written again unchanged does not.
TEST_F(ScreenUpdates, ATextShownAtOnceTakesTheWaitingOnesAlong) {
    const std::pair<Control, bool> cases[] = {
        {Control::TimePanel, true}, {Control::Connection, true}, {Control::TimePanel, false}};
    for (const auto& [id, changes] : cases) {
        paint();
        const QString before = onScreen(window(), Control::PortBox);
        discovery();
        const std::string now = t(id);
        window().setText(id, changes ? now + "1" : now);
        EXPECT_EQ(onScreen(window(), Control::PortBox) == before, !changes)
            << static_cast<int>(id) << (changes ? " changed" : " unchanged");
    }
}

// Tick by tick through every kind of change, the controls hold what they
// must, on screen too.
TEST_F(ScreenUpdates, EveryChangeOfStateReachesTheScreen) {
    refresh();
    paint();
    expectShown(Control::Connection, "Unconnect", "at start");
    expectShown(Control::Activity, "Device Finding...", "at start");

    // The found port reaches the screen with "Connected", not a pace later.
    connect();
    refresh();
    expectShown(Control::Connection, "Connected", "link found");
    expectShown(Control::Activity, "", "link found");
    expectShown(Control::PortName, "COM3", "link found");

    port->inject(test::bytesOf(test::batteriesLowFrame()));
    EXPECT_TRUE(window().isVisible(Control::HighVoltageBattery));
    EXPECT_TRUE(window().isVisible(Control::LowVoltageBattery));
    expectShown(Control::SecondaryR, "1.000A", "live reading");
    port->inject(test::bytesOf(test::exampleLiveFrame()));
    EXPECT_FALSE(window().isVisible(Control::HighVoltageBattery));
    EXPECT_FALSE(window().isVisible(Control::LowVoltageBattery));

    download().startDownload();
    refresh();
    expectShown(Control::Activity, "Reading...", "download running");
    EXPECT_FALSE(window().isEnabled(Control::ReadButton));
    for (int i = 0; i < 100 && download().isDownloading(); ++i) pump();
    refresh();
    expectShown(Control::Activity, "", "download ended");
    EXPECT_TRUE(window().isEnabled(Control::ReadButton));

    for (int tick = 0; tick < 31; ++tick) discovery();
    refresh();
    paint();
    expectShown(Control::Connection, "Unconnect", "link lost");
    expectShown(Control::Activity, "Device Finding...", "link lost");
    expectShown(Control::SecondaryR, "- - - -", "link lost");
    expectShown(Control::PortBox, t(Control::PortBox), "link lost");
    refresh();
    expectShown(Control::Activity, "Device Finding...", "the tick after");
}

}  // namespace
}  // namespace travenor
