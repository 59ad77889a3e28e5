#include "shell/MainWindowLayout.h"

namespace travenor::layout {

namespace {

using C = Control;
using K = Kind;
using F = Font;
using T = Trait;

// One row per control, as wide as it takes.
// clang-format off
constexpr ControlRow CONTROLS[] = {
    // Live readings: headings and row letters.
    {C::FirstHeading, "Label7", K::Label, C::None, "  1st", 3360, 720, 1455, 375, F::Heading, true},
    {C::SecondHeading, "Label6", K::Label, C::None, "  2nd", 6840, 720, 1575, 375, F::Heading, true},
    {C::ErrorHeading, "Label18", K::Label, C::None, "F.Er", 9240, 720, 855, 375, F::Heading, true},
    {C::RowR, "Label3", K::Label, C::None, "R:", 1920, 1200, 495, 375, F::Heading, true},
    {C::RowS, "Label11", K::Label, C::None, "S:", 1920, 1700, 495, 375, F::Heading, true},
    {C::RowT, "Label12", K::Label, C::None, "T:", 1920, 2280, 495, 375, F::Heading, true},
    // Primary (1st), secondary (2nd) and ratio error per phase.
    {C::PrimaryR, "Label8", K::ValueLabel, C::None, "- - - -", 2520, 1080, 3060, 540, F::Current, true, std::nullopt, T::Spoken},
    {C::PrimaryS, "Label9", K::ValueLabel, C::None, "- - - -", 2520, 1680, 3015, 495, F::Current, true, std::nullopt, T::Spoken},
    {C::PrimaryT, "Label10", K::ValueLabel, C::None, "- - - -", 2520, 2280, 3015, 495, F::Current, true, std::nullopt, T::Spoken},
    {C::SecondaryR, "Label2", K::ValueLabel, C::None, "- - - -", 6000, 1080, 3015, 495, F::Current, true, std::nullopt, T::Spoken},
    {C::SecondaryS, "Label4", K::ValueLabel, C::None, "- - - -", 6000, 1680, 3015, 495, F::Current, true, std::nullopt, T::Spoken},
    {C::SecondaryT, "Label5", K::ValueLabel, C::None, "- - - -", 6000, 2280, 3015, 495, F::Current, true, std::nullopt, T::Spoken},
    {C::RatioErrorR, "Label13", K::ValueLabel, C::None, "0.0%", 9120, 1080, 1095, 495, F::RatioError, true, std::nullopt, T::Spoken},
    {C::RatioErrorS, "Label19", K::ValueLabel, C::None, "0.0%", 9120, 1680, 1095, 495, F::RatioError, true, std::nullopt, T::Spoken},
    {C::RatioErrorT, "Label20", K::ValueLabel, C::None, "0.0%", 9120, 2280, 1095, 495, F::RatioError, true, std::nullopt, T::Spoken},
    // Table, progress and the hidden print buffer.
    {C::Table, "RichTextBox1", K::TextArea, C::None, "", 120, 2880, 10335, 5535, F::Table, true},
    {C::Progress, "ProgressBar1", K::ProgressBar, C::None, "", 0, 8400, 10455, 375, F::Default, false},
    {C::PrintBuffer, "RichTextBox2", K::TextArea, C::None, "", 720, 8880, 375, 255, F::Table, false},
    // Frames, then what each holds.
    {C::LinkFrame, "Frame1", K::Frame, C::None, "Comunication", 10560, 120, 2535, 975, F::Default, true},
    {C::PortCaption, "Label1", K::Label, C::LinkFrame, "COM:", 600, 360, 375, 255, F::Default, true},
    {C::PortBox, "Combo1", K::ComboBox, C::LinkFrame, "1", 960, 280, 855, 300, F::Default, true, std::nullopt, T::Paced},
    {C::CommandFrame, "Frame2", K::Frame, C::None, "Operation", 10560, 1320, 2535, 5535, F::Default, true},
    {C::OpenButton, "Command1", K::Button, C::CommandFrame, "Open", 480, 360, 1695, 615, F::Default, true, Command::Open, T::None},
    {C::ReadButton, "Command2", K::Button, C::CommandFrame, "Read", 480, 1200, 1695, 615, F::Default, true, Command::Read, T::None},
    {C::SaveButton, "Command3", K::Button, C::CommandFrame, "Save", 480, 2040, 1695, 615, F::Default, true, Command::Save, T::None},
    {C::ClearButton, "Command4", K::Button, C::CommandFrame, "Clear", 480, 2880, 1695, 615, F::Default, true, Command::Clear, T::None},
    {C::PrintButton, "Command6", K::Button, C::CommandFrame, "Print", 480, 3720, 1695, 615, F::Default, true, Command::Print, T::None},
    {C::ExitButton, "Command5", K::Button, C::CommandFrame, "Exit", 480, 4560, 1695, 615, F::Default, true, Command::Exit, T::None},
    {C::StatusFrame, "Frame3", K::Frame, C::None, "Status", 10560, 7080, 2535, 1455, F::Default, true},
    {C::PortName, "Text1", K::TextBox, C::StatusFrame, "COM1", 240, 240, 2055, 270, F::Default, true, std::nullopt, T::Paced | T::ReadOnly},
    {C::PortState, "Text2", K::TextBox, C::StatusFrame, "Text2", 240, 480, 2055, 270, F::Default, true, std::nullopt, T::Paced | T::ReadOnly},
    {C::Connection, "Text3", K::TextBox, C::StatusFrame, "Text3", 240, 720, 2055, 270, F::Default, true, std::nullopt, T::ReadOnly},
    {C::Activity, "Text4", K::TextBox, C::StatusFrame, "", 240, 960, 2055, 270, F::Default, true, std::nullopt, T::ReadOnly},
    {C::RatioFrame, "Frame4", K::Frame, C::None, "Others", 120, 1080, 1695, 1575, F::Default, true},
    {C::SetRatio, "Label14", K::Label, C::RatioFrame, "Set:---/-.-A", 120, 340, 1335, 255, F::Default, true, std::nullopt, T::Spoken | T::FitsText},
    {C::MeasuredRatio, "Label17", K::Label, C::RatioFrame, "Rat:---/-.-A", 120, 620, 1455, 255, F::Default, true, std::nullopt, T::Spoken | T::FitsText},
    {C::HighVoltageBattery, "Label15", K::Label, C::RatioFrame, "HVDev LowBat.", 120, 920, 1215, 255, F::Default, false},
    {C::LowVoltageBattery, "Label16", K::Label, C::RatioFrame, "LVDev LowBat", 120, 1200, 1095, 255, F::Default, false},
};
// clang-format on

constexpr ToolbarButton TOOLBAR[] = {
    {"Open", ":/icons/open.svg", Command::Open},    {"Read", ":/icons/read.svg", Command::Read},
    {"Save", ":/icons/save.svg", Command::Save},    {"Print", ":/icons/print.svg", Command::Print},
    {"Clear", ":/icons/clear.svg", Command::Clear}, {"Exit", ":/icons/exit.svg", Command::Exit},
};

constexpr MenuItem FILE_ITEMS[] = {
    {"打开", "Open", Command::Open, 'O'},
    {"保存", "Save", Command::Save, 'S'},
    {"退出", "Exit", Command::Exit, 'x'},
};
constexpr MenuItem OPERATION_ITEMS[] = {
    {"读取", "Read", Command::Read, 'R'},
    {"打印", "Print", Command::Print, 'P'},
    {"baogao", "Report...", Command::Report, 'e'},
    {"shice", "Live test...", Command::LiveTest, 'L'},
    {"数据清除", "Clear", Command::Clear, 'C'},
};
constexpr Menu MENUS[] = {
    {"at", "File", FILE_ITEMS, 'F'},
    {"caozhou", "Operation", OPERATION_ITEMS, 'O'},
};

constexpr Accessible ACCESSIBLE[] = {
    {C::PrimaryR, "Phase R, primary current", "Primary current of phase R, high-voltage unit"},
    {C::PrimaryS, "Phase S, primary current", "Primary current of phase S, high-voltage unit"},
    {C::PrimaryT, "Phase T, primary current", "Primary current of phase T, high-voltage unit"},
    {C::SecondaryR, "Phase R, secondary current", "Secondary current of phase R, low-voltage unit"},
    {C::SecondaryS, "Phase S, secondary current", "Secondary current of phase S, low-voltage unit"},
    {C::SecondaryT, "Phase T, secondary current", "Secondary current of phase T, low-voltage unit"},
    {C::RatioErrorR, "Phase R, ratio error", "Ratio error of phase R in percent"},
    {C::RatioErrorS, "Phase S, ratio error", "Ratio error of phase S in percent"},
    {C::RatioErrorT, "Phase T, ratio error", "Ratio error of phase T in percent"},
    {C::SetRatio, "Set ratio", "Rated primary and secondary current set on the instrument"},
    {C::MeasuredRatio, "Measured ratio", "Ratio of the measured primary and secondary currents"},
    {C::HighVoltageBattery, "High-voltage unit battery low",
     "Shown while the high-voltage unit's battery is low"},
    {C::LowVoltageBattery, "Low-voltage unit battery low",
     "Shown while the low-voltage unit's battery is low"},
    {C::PortBox, "Serial port", "Serial port 1 to 16 the instrument is looked for on"},
    {C::PortName, "Port in use", "The serial port in use"},
    {C::PortState, "Port state", "Whether the serial port is open"},
    {C::Connection, "Link state", "Whether the instrument answers"},
    {C::Activity, "Activity", "Reading records, or looking for the instrument"},
    {C::Table, "Record table", "The records read from the instrument or opened from a file"},
    {C::Progress, "Download progress", "Share of the instrument's records read so far"},
    {C::ConnectionPanel, "Link state", "Whether the instrument answers"},
    {C::MakerPanel, "Program", "The program's name"},
    {C::TimePanel, "Time of day", "The time of day"},
};

constexpr Panel PANELS[] = {{C::ConnectionPanel, "Panel1", 1605, 1440},
                            {C::MakerPanel, "Panel2", 10000, 10000},
                            {C::TimePanel, "Panel3", 1640, 1640}};

constexpr Control TAB_ORDER[] = {C::OpenButton, C::ReadButton, C::SaveButton, C::ClearButton,
                                 C::ExitButton, C::PortBox,    C::PortName,   C::PortState,
                                 C::Connection, C::Activity,   C::Table,      C::PrintButton};

}  // namespace

std::span<const ControlRow> controls() {
    return CONTROLS;
}
std::span<const ToolbarButton> toolbar() {
    return TOOLBAR;
}
std::span<const Menu> menus() {
    return MENUS;
}
std::span<const Panel> panels() {
    return PANELS;
}
std::span<const Control> tabOrder() {
    return TAB_ORDER;
}
std::span<const Accessible> accessibility() {
    return ACCESSIBLE;
}

}  // namespace travenor::layout
