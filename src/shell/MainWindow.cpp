#include "shell/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "session/LivePresenter.h"
#include "shell/ControlFactory.h"
#include "shell/MainWindowLayout.h"
#include "shell/WindowFonts.h"

namespace travenor {

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The caption with Qt's mnemonic mark before the first `letter` of it.
QString withMnemonic(const char* caption, char letter) {
    QString text = QString::fromUtf8(caption);
    const qsizetype at = text.indexOf(QLatin1Char(letter));
    if (at >= 0) text.insert(at, QLatin1Char('&'));
    return text;
}

// The boxes hold lines; their text is handed out with CR LF line ends, as the
// table was made and as files are written.
QString withCrLf(QString text) {
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

}  // namespace

QString spokenValue(const QString& shown) {
    const QString text = shown.trimmed();
    if (text.isEmpty() || text == QLatin1String(LivePresenter::NO_READING))
        return QStringLiteral("none");
    // "119.9A" is heard as "119.9 A", "+0.5%" as "+0.5 %", "Set:600/5A" as "600/5A".
    QString value = text;
    for (const char* label : {"Set:", "Rat:"})
        if (value.startsWith(QLatin1String(label))) value = value.mid(4);
    static const QRegularExpression unit(QStringLiteral("^([-+]?[0-9.]+)(mA|A|%)$"));
    const auto match = unit.match(value);
    return match.hasMatch() ? match.captured(1) + QLatin1Char(' ') + match.captured(2) : value;
}

namespace {

// A ratio runs as long as ten digits of primary current: its text is made
// smaller until it fits its label whole, since a ratio cut short at its
// edge reads as another ratio ("2549745000/25" for 2549745000/25.5A).
void fitToWidth(QLabel* label) {
    // The frame's font, as the label was made. The label's own font is set
    // only when it changes: each setting lays the frame out and paints it.
    const QFont natural = label->parentWidget()->font();
    QFont font = natural;
    const auto tooWide = [&] {
        return QFontMetrics(font).horizontalAdvance(label->text()) > label->width();
    };
    for (int step = 0; step < 12 && tooWide(); ++step) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.92);
        else
            font.setPixelSize(std::max(1, font.pixelSize() - 1));
    }
    if (font == label->font()) return;
    label->setFont(font == natural ? QFont() : font);
}

// The port box as a screen reader meets it: named for what it is, with the
// port number as its value. Qt's own combo box on Linux gives the number as
// the name as well, so a screen reader said only "3".
class PortBoxAccessible : public QAccessibleWidget {
  public:
    explicit PortBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Value) return box->currentText();
        return QAccessibleWidget::text(t);
    }
};

// Every combo box of the program (the port box is the one): Qt asks while
// the box is made, before it has its name.
QAccessibleInterface* portBoxFactory(const QString&, QObject* object) {
    auto* box = qobject_cast<QComboBox*>(object);
    return box != nullptr ? new PortBoxAccessible(box) : nullptr;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // Before any control exists: Qt keeps the first description it makes.
    static const bool portBoxDescribed = [] {
        QAccessible::installFactory(portBoxFactory);
        return true;
    }();
    (void)portBoxDescribed;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(layout::CAPTION));
    setWindowIcon(QIcon(QStringLiteral(":/icons/travenor.svg")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    setFont(windowFont());
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(layout::pixels(layout::CLIENT_WIDTH),
                         layout::pixels(layout::CLIENT_HEIGHT));
    setCentralWidget(client);

    buildControls();
    // A record file dropped anywhere on the window is opened; the text
    // boxes pass drops on to it rather than take them as text.
    setAcceptDrops(true);
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>()) {
        box->setAcceptDrops(false);
        box->viewport()->setAcceptDrops(false);
    }
    buildToolbar();
    buildMenus();
    buildStatusBar();
    describeForScreenReaders();

    // Fixed size: no dragging, no maximize.
    fixedSize = sizeHint();
    fullSize = fixedSize;
    setFixedSize(fixedSize);

    control(layout::tabOrder().front())->setFocus();
}

void MainWindow::buildControls() {
    for (const layout::ControlRow& c : layout::controls()) {
        QWidget* widget = makeControl(c, c.parent == Control::None ? client : control(c.parent));
        if (auto* button = qobject_cast<QPushButton*>(widget); button && c.command)
            connect(button, &QPushButton::clicked, this,
                    [this, command = *c.command] { emit commandRequested(command); });
        if (layout::has(c.traits, layout::Trait::ReadOnly))
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setReadOnly(true);
        // The port box's text changes the most; its frameless edit paints
        // its whole face, so nothing behind it (the frame, the toolbar under
        // the frame) is painted again. A framed box is left to paint over
        // its frame's face: its rounded corners, painted over themselves,
        // darkened to black dots.
        if (layout::has(c.traits, layout::Trait::Paced))
            if (auto* box = qobject_cast<QComboBox*>(widget))
                box->lineEdit()->setAttribute(Qt::WA_OpaquePaintEvent);
        widgets[indexOf(c.id)] = widget;
        traits[indexOf(c.id)] = static_cast<unsigned>(c.traits);
    }
    // What the user types into the port box is the box's text from then on.
    auto* portBox = static_cast<QComboBox*>(control(Control::PortBox));
    connect(portBox->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        waitingTexts.erase(Control::PortBox);
        bool number = false;
        const int port = text.trimmed().toInt(&number);
        typedPort = number ? std::optional<int>(port) : std::nullopt;
    });
    paintPace = new QTimer(this);
    paintPace->setSingleShot(true);
    paintPace->setInterval(PAINT_PACE_MS);
    connect(paintPace, &QTimer::timeout, this, &MainWindow::paintWaitingTexts);

    const auto order = layout::tabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(control(order[i - 1]), control(order[i]));
}

void MainWindow::buildToolbar() {
    auto* bar = new QToolBar(client);
    bar->setObjectName(qs(layout::TOOLBAR_NAME));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(layout::TOOLBAR_ICON_SIZE, layout::TOOLBAR_ICON_SIZE));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setGeometry(0, 0, layout::pixels(layout::CLIENT_WIDTH),
                     layout::pixels(layout::TOOLBAR_HEIGHT));
    for (const layout::ToolbarButton& button : layout::toolbar()) {
        const QString key = qs(button.key);
        QAction* action = bar->addAction(QIcon(qs(button.icon)), key);
        action->setObjectName(key);
        connect(action, &QAction::triggered, this,
                [this, command = button.command] { emit toolbarCommandRequested(command); });
    }
    // The frames on the right stand over the toolbar's empty end: kept below
    // them, it is not painted again whenever the port box changes.
    bar->lower();
    widgets[indexOf(Control::Toolbar)] = bar;
}

void MainWindow::buildMenus() {
    for (const layout::Menu& menu : layout::menus()) {
        QMenu* m = menuBar()->addMenu(withMnemonic(menu.caption, menu.mnemonic));
        m->setObjectName(qs(menu.name));
        for (const layout::MenuItem& item : menu.items) {
            QAction* action = m->addAction(withMnemonic(item.caption, item.mnemonic));
            action->setObjectName(qs(item.name));
            connect(action, &QAction::triggered, this,
                    [this, command = item.command] { emit commandRequested(command); });
            commandActions.emplace(item.command, action);
            if (item.command == Command::Report)
                action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
            if (item.command == Command::LiveTest)
                action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        }
    }
}

void MainWindow::buildStatusBar() {
    auto* bar = new QStatusBar(client);
    bar->setObjectName(qs(layout::STATUS_BAR_NAME));
    bar->setSizeGripEnabled(false);
    bar->setGeometry(0, layout::pixels(layout::STATUS_BAR_TOP),
                     layout::pixels(layout::CLIENT_WIDTH),
                     layout::pixels(layout::STATUS_BAR_HEIGHT));
    for (const layout::Panel& panel : layout::panels()) {
        auto* label = new QLabel(bar);
        label->setObjectName(qs(panel.name));
        // The port panel shows what was typed in the port box: as it is.
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(layout::pixels(panel.minimumWidth));
        label->setFixedWidth(layout::pixels(panel.width));
        bar->addWidget(label);
        widgets[indexOf(panel.id)] = label;
        // What a panel shows is heard with its name, as a reading is.
        traits[indexOf(panel.id)] = static_cast<unsigned>(layout::Trait::Spoken);
    }
    // A panel of fixed size takes a new text without asking the bar to lay
    // out again, which would paint the whole bar: the clock's panel changes
    // every second. The bar's layout gives the panels their height.
    bar->layout()->activate();
    for (const layout::Panel& panel : layout::panels()) {
        QWidget* label = control(panel.id);
        label->setFixedHeight(label->height());
    }
    widgets[indexOf(Control::StatusBar)] = bar;
}

void MainWindow::describeForScreenReaders() {
    for (const layout::Accessible& a : layout::accessibility()) {
        QWidget* widget = control(a.control);
        const QString name = QString::fromUtf8(a.accessibleName);
        widget->setAccessibleDescription(QString::fromUtf8(a.description));
        auto* label = qobject_cast<QLabel*>(widget);
        if (label != nullptr && hasTrait(a.control, layout::Trait::Spoken)) {
            // A value the label shows is part of what is heard.
            accessibleBase.emplace(a.control, name);
            widget->setAccessibleName(name + QStringLiteral(": ") + spokenValue(label->text()));
        } else {
            widget->setAccessibleName(name);
        }
    }
    // The port box's text field is what has the focus: without a name of its
    // own a screen reader says only the number in it.
    auto* portBox = static_cast<QComboBox*>(control(Control::PortBox));
    portBox->lineEdit()->setAccessibleName(portBox->accessibleName());
}

bool MainWindow::hasTrait(Control id, layout::Trait trait) const {
    return layout::has(static_cast<layout::Trait>(traits[indexOf(id)]), trait);
}

void MainWindow::paintWaitingTexts() {
    paintPace->stop();
    auto waiting = std::move(waitingTexts);
    waitingTexts.clear();
    for (const auto& [id, value] : waiting) {
        QWidget* widget = control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (edit->text() != value) edit->setText(value);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            if (box->currentText() != value) box->setEditText(value);
        }
    }
}

std::string MainWindow::text(Control id) const {
    if (const auto waiting = waitingTexts.find(id); waiting != waitingTexts.end())
        return waiting->second.toStdString();
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
    if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentText().toStdString();
    if (auto* area = qobject_cast<QPlainTextEdit*>(widget))
        return withCrLf(area->toPlainText()).toStdString();
    return {};
}

namespace {

// The one local file a drag carries, or nothing.
QString droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (isEnabled() && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

void MainWindow::setText(Control id, const std::string& text) {
    QWidget* widget = control(id);
    const QString value = QString::fromStdString(text);
    if (hasTrait(id, layout::Trait::Paced)) {
        const auto* edit = qobject_cast<QLineEdit*>(widget);
        const auto* box = qobject_cast<QComboBox*>(widget);
        const QString shown = edit ? edit->text() : box ? box->currentText() : QString();
        if (shown == value) {
            waitingTexts.erase(id);
            return;
        }
        waitingTexts.insert_or_assign(id, value);
        if (!paintPace->isActive()) paintPace->start();
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() == value) return;
        label->setText(value);
        // A text shown at once takes the waiting ones along: one pass paints all.
        paintWaitingTexts();
        if (hasTrait(id, layout::Trait::FitsText)) fitToWidth(label);
        // A reading is heard with its value: the new name raises the one
        // event a screen reader announces.
        if (const auto base = accessibleBase.find(id); base != accessibleBase.end())
            label->setAccessibleName(base->second + QStringLiteral(": ") + spokenValue(value));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Rewriting the same text would only reset the caret under the user's hands.
        if (edit->text() == value) return;
        edit->setText(value);
        paintWaitingTexts();
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        if (box->currentText() != value) box->setEditText(value);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        area->setPlainText(value);
    }
}

bool MainWindow::isVisible(Control id) const {
    QWidget* widget = control(id);
    return widget != nullptr && !widget->isHidden();
}

void MainWindow::setVisible(Control id, bool visible) {
    if (QWidget* widget = control(id)) widget->setVisible(visible);
}

bool MainWindow::isEnabled(Control id) const {
    QWidget* widget = control(id);
    return widget != nullptr && widget->isEnabled();
}

void MainWindow::setEnabled(Control id, bool enabled) {
    if (QWidget* widget = control(id)) widget->setEnabled(enabled);
}

void MainWindow::setCommandEnabled(Command command, bool enabled) {
    if (const auto found = commandActions.find(command); found != commandActions.end())
        found->second->setEnabled(enabled);
}

void MainWindow::setGroupEnabled(std::span<const Control> group, bool enabled, Control meanwhile) {
    QWidget* holder = focusWidget();
    const bool groupHolds =
        !enabled && holder != nullptr && holder->isEnabled() &&
        std::any_of(group.begin(), group.end(), [&](Control id) { return control(id) == holder; });
    // The focus goes to where it waits in one step, before its control is
    // disabled: else Qt passes it on through each control of the group as
    // they are disabled in turn, and a screen reader says every one.
    if (groupHolds) {
        if (QWidget* safe = control(meanwhile)) safe->setFocus();
        focusLentBy = holder;
        focusLentTo = focusWidget();
    }
    for (const Control id : group)
        if (QWidget* widget = control(id)) widget->setEnabled(enabled);
    if (enabled && focusLentBy) {
        if (focusWidget() == focusLentTo || focusWidget() == nullptr) focusLentBy->setFocus();
        focusLentBy = nullptr;
        focusLentTo = nullptr;
    }
}

int MainWindow::value(Control id) const {
    auto* bar = qobject_cast<QProgressBar*>(control(id));
    return bar != nullptr ? bar->value() : 0;
}

void MainWindow::setValue(Control id, int value) {
    auto* bar = qobject_cast<QProgressBar*>(control(id));
    if (bar == nullptr || bar->value() == value) return;
    // A progress bar paints itself at once on each new value, and the
    // download's next request waited for that paint, a millisecond at each
    // step. It is painted on the event loop's next pass instead.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeAllowed && !closeAllowed()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The window manager frames the window only once it is shown, after it
    // was fitted to the screen: its title bar then pushed the status bar
    // off the bottom of a small screen.
    if (fittedFrame && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
        frameGeometry().size() - geometry().size() != *fittedFrame)
        emit frameChanged();
    return handled;
}

void MainWindow::fitInto(const QRect& available) {
    // The window manager's frame, once there is one, needs room too.
    fittedFrame = frameGeometry().size() - geometry().size();
    const QSize room = available.size() - *fittedFrame;
    const bool fits = fullSize.width() <= room.width() && fullSize.height() <= room.height();
    if (fits && scroll == nullptr) return;
    if (scroll == nullptr) {
        takeCentralWidget();
        scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("clientScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(client);
        setCentralWidget(scroll);
        // The keyboard's way through the controls brings each into view.
        connect(qApp, &QApplication::focusChanged, scroll, [this](QWidget*, QWidget* now) {
            if (now != nullptr && client->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
        });
    }
    // A scroll bar in one direction takes room from the other: where the
    // screen has it, the window grows by the bar so that only one is needed.
    QSize target = fullSize.boundedTo(room);
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (target.height() < fullSize.height() && target.width() == fullSize.width())
        target.setWidth(std::min(room.width(), fullSize.width() + bar));
    if (target.width() < fullSize.width() && target.height() == fullSize.height())
        target.setHeight(std::min(room.height(), fullSize.height() + bar));
    fixedSize = target;
    setFixedSize(fixedSize);
}

void MainWindow::showPortRefusal(const std::string& notice) {
    portNotice = notice;
    showConnectionTip();
}

void MainWindow::showAdapterLatency(const std::string& notice) {
    latencyNotice = notice;
    showConnectionTip();
}

void MainWindow::showConnectionTip() {
    const std::string both =
        portNotice + (portNotice.empty() || latencyNotice.empty() ? "" : "\n") + latencyNotice;
    control(Control::ConnectionPanel)->setToolTip(QString::fromStdString(both));
}

void MainWindow::holdWindowSize() {
    if (isMinimized() || isMaximized() || isFullScreen()) return;
    if (size() != fixedSize) resize(fixedSize);
}

}  // namespace travenor
