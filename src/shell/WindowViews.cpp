#include "shell/WindowViews.h"

#include "link/SerialLink.h"
#include "shell/MainWindow.h"
#include "shell/PortToolTip.h"

namespace travenor {

namespace {

struct PhaseControls {
    Control primary;
    Control secondary;
    Control ratioError;
};
constexpr PhaseControls PHASE_CONTROLS[] = {
    {Control::PrimaryR, Control::SecondaryR, Control::RatioErrorR},
    {Control::PrimaryS, Control::SecondaryS, Control::RatioErrorS},
    {Control::PrimaryT, Control::SecondaryT, Control::RatioErrorT}};

const PhaseControls& of(Phase phase) {
    return PHASE_CONTROLS[static_cast<int>(phase)];
}

}  // namespace

WindowViews::WindowViews(MainWindow& window) : window(window) {}

void WindowViews::tellPortDevices(std::function<std::string(int)> deviceFor) {
    // Owned by the port box, it goes with the window.
    new PortToolTip(
        window.control(Control::PortBox), window.control(Control::PortName),
        [this] { return selectedPort(); }, std::move(deviceFor));
}

std::string WindowViews::portText() const {
    return window.text(Control::PortBox);
}
std::optional<int> WindowViews::selectedPort() const {
    // The number the program put there stands while the box shows it; what
    // the user typed instead is read as a port number.
    const std::string text = portText();
    if (shownPort && text == std::to_string(*shownPort)) return shownPort;
    return portNumberOf(text);
}
void WindowViews::showPort(int number) {
    shownPort = number;
    window.setText(Control::PortBox, std::to_string(number));
}

void WindowViews::showPrimary(Phase phase, const std::string& text) {
    window.setText(of(phase).primary, text);
}
void WindowViews::showSecondary(Phase phase, const std::string& text) {
    window.setText(of(phase).secondary, text);
}
void WindowViews::showRatioError(Phase phase, const std::string& text) {
    window.setText(of(phase).ratioError, text);
}
void WindowViews::showSetRatio(const std::string& text) {
    window.setText(Control::SetRatio, text);
}
void WindowViews::showMeasuredRatio(const std::string& text) {
    window.setText(Control::MeasuredRatio, text);
}
void WindowViews::showLowBattery(bool highVoltageUnit, bool lowVoltageUnit) {
    window.setVisible(Control::LowVoltageBattery, lowVoltageUnit);
    window.setVisible(Control::HighVoltageBattery, highVoltageUnit);
}

void WindowViews::holdWindowSize() {
    window.holdWindowSize();
}
void WindowViews::showStatusBar(const std::string& connection, const std::string& maker,
                                const std::string& time) {
    window.setText(Control::TimePanel, time);
    window.setText(Control::MakerPanel, maker);
    window.setText(Control::ConnectionPanel, connection);
}
std::string WindowViews::connectionText() const {
    return window.text(Control::Connection);
}
void WindowViews::showConnection(const std::string& text) {
    window.setText(Control::Connection, text);
}
void WindowViews::showPortName(const std::string& text) {
    window.setText(Control::PortName, text);
}
void WindowViews::showPortState(const std::string& text) {
    window.setText(Control::PortState, text);
}
void WindowViews::showActivity(const std::string& text) {
    window.setText(Control::Activity, text);
}
void WindowViews::enableRecordCommands(bool enabled) {
    static constexpr Control BUTTONS[] = {Control::OpenButton, Control::ReadButton,
                                          Control::SaveButton, Control::ClearButton};
    // The table takes no typing: a key pressed during the download does nothing.
    window.setGroupEnabled(BUTTONS, enabled, Control::Table);
    // The menus' commands that read or change the records wait as well, so
    // a download's records never meet an opened file's.
    for (const Command command : {Command::Open, Command::Read, Command::Save, Command::Clear})
        window.setCommandEnabled(command, enabled);
    window.setCommandEnabled(Command::Report, enabled && storeHoldsRecords());
}
void WindowViews::enableProgress(bool enabled) {
    window.setEnabled(Control::Progress, enabled);
}

void WindowViews::showProgress(int percent) {
    window.setValue(Control::Progress, percent);
}
void WindowViews::setProgressShown(bool shown) {
    window.setVisible(Control::Progress, shown);
}

std::string WindowViews::tableText() const {
    return window.text(Control::Table);
}
void WindowViews::showTableText(const std::string& text) {
    window.setText(Control::Table, text);
}
std::string WindowViews::printText() const {
    return window.text(Control::PrintBuffer);
}
void WindowViews::setPrintText(const std::string& text) {
    window.setText(Control::PrintBuffer, text);
}

}  // namespace travenor
