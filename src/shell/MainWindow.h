#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "shell/Command.h"
#include "shell/Control.h"

class QAction;
class QScrollArea;
class QTimer;

namespace travenor::layout {
enum class Trait : unsigned;
}

namespace travenor {

// Form1: the controls of the main window, laid out from the layout tables and
// reached by their Control values. It shows state and reports commands; it
// decides nothing. The program speaks to it through WindowViews.
// A shown text as a screen reader should say it: "119.9A" as "119.9 A",
// "- - - -" as "none", "Set:600/5A" as "600/5A".
QString spokenValue(const QString& shown);

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // A control of this window; nullptr for one of another window.
    QWidget* control(Control id) const { return widgets[indexOf(id)]; }

    // The texts, flags and values of the controls. Texts of the boxes that
    // hold lines come with CR LF line ends.
    std::string text(Control id) const;
    void setText(Control id, const std::string& text);
    bool isVisible(Control id) const;
    void setVisible(Control id, bool visible);
    bool isEnabled(Control id) const;
    void setEnabled(Control id, bool enabled);
    // Enables or disables the controls together. Where one of them has the
    // focus, it goes to the control named meanwhile while they are disabled
    // (Qt would hand it on along the tab chain: from the record commands
    // onto Exit, where the next Space ends the program), and back when they
    // are enabled again, unless the user has put it somewhere else since.
    void setGroupEnabled(std::span<const Control> group, bool enabled, Control meanwhile);
    // The menu item of a command.
    void setCommandEnabled(Command command, bool enabled);
    int value(Control id) const;
    void setValue(Control id, int value);

    // Puts the window back to its fixed outer size, unless it is minimized or
    // maximized.
    void holdWindowSize();
    // Keeps the whole window within the screen's usable area: where the
    // fixed size does not fit it, the controls move into a scroll area and
    // the window takes the size that fits; where it fits, nothing changes.
    void fitInto(const QRect& available);

    // The port number the user last typed into the port box, if any.
    std::optional<int> portTypedByUser() const { return typedPort; }
    // A port that would not open, told without blocking: the status bar's
    // connection panel carries it as its tooltip.
    void showPortRefusal(const std::string& notice);
    // What the adapter of the port in use costs a download, beside it in
    // that tooltip; empty when there is nothing to tell.
    void showAdapterLatency(const std::string& notice);

    // The port box and the port status change with every step of the scan,
    // faster than anyone reads them. Their new text is theirs at once for the
    // program; it reaches the screen at most every PAINT_PACE_MS, or with
    // the next text that is shown at once (the clock, the link's state).
    static constexpr int PAINT_PACE_MS = 500;
    // Puts every text still waiting for the screen on it now.
    void paintWaitingTexts();

    using QMainWindow::isEnabled;
    using QMainWindow::isVisible;
    using QMainWindow::setEnabled;
    using QMainWindow::setVisible;

    // Asked when the user closes the window; it stays open on false.
    std::function<bool()> closeAllowed;

  signals:
    // The window manager's frame around the window has changed since it was
    // last fitted to the screen: fit it again.
    void frameChanged();
    // A button or a menu item.
    void commandRequested(Command command);
    // A toolbar button.
    void toolbarCommandRequested(Command command);
    // One local file dropped on the window.
    void fileDropped(const QString& path);

  protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildToolbar();
    void buildMenus();
    void buildStatusBar();
    void describeForScreenReaders();
    // The connection panel's tooltip: the port's refusal and the adapter's cost.
    void showConnectionTip();
    bool hasTrait(Control id, layout::Trait trait) const;

    QWidget* client = nullptr;
    std::string portNotice, latencyNotice;  // the connection panel's tooltip
    std::array<QWidget*, CONTROL_COUNT> widgets{};
    // What each control does beyond its kind, from its layout row.
    std::array<unsigned, CONTROL_COUNT> traits{};
    QSize fixedSize;
    // The size at which every control shows; fixedSize is smaller only on a
    // screen too small for it.
    QSize fullSize;
    QScrollArea* scroll = nullptr;
    std::optional<int> typedPort;
    // The frame's size when the window was last fitted to the screen.
    std::optional<QSize> fittedFrame;
    // The accessible names of the labels that show a value, without it.
    std::map<Control, QString> accessibleBase;
    std::map<Control, QString> waitingTexts;
    QTimer* paintPace = nullptr;
    std::map<Command, QAction*> commandActions;
    // The control that had the focus when its group was disabled, and the
    // one the focus moved on to then.
    QPointer<QWidget> focusLentBy;
    QPointer<QWidget> focusLentTo;
};

}  // namespace travenor
