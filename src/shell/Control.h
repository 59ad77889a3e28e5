#pragma once

#include <cstddef>
#include <cstdint>

namespace travenor {

// The controls of the main window and of the print-range dialog, by what
// they are. Each carries the name of its layout row as its objectName; the
// program reaches it by this value alone.
enum class Control : std::uint8_t {
    None,  // no control: the client area, for a row that sits on it
    // The readings' headings and row letters.
    FirstHeading,
    SecondHeading,
    ErrorHeading,
    RowR,
    RowS,
    RowT,
    // Per phase the primary current, the secondary current, the ratio error.
    PrimaryR,
    PrimaryS,
    PrimaryT,
    SecondaryR,
    SecondaryS,
    SecondaryT,
    RatioErrorR,
    RatioErrorS,
    RatioErrorT,
    Table,
    Progress,
    PrintBuffer,
    LinkFrame,
    PortCaption,
    PortBox,
    CommandFrame,
    OpenButton,
    ReadButton,
    SaveButton,
    ClearButton,
    PrintButton,
    ExitButton,
    StatusFrame,
    PortName,
    PortState,
    Connection,
    Activity,
    RatioFrame,
    SetRatio,
    MeasuredRatio,
    HighVoltageBattery,
    LowVoltageBattery,
    Toolbar,
    StatusBar,
    ConnectionPanel,
    MakerPanel,
    TimePanel,
    // The print-range dialog.
    RangeOk,
    RangeCancel,
    RangePrintCaption,
    RangeFirst,
    RangeSetCaption,
    RangeDash,
    RangeLast,
    RangeSome,
    RangeAll,
    RangeAllCaption,
    Count
};

inline constexpr std::size_t CONTROL_COUNT = static_cast<std::size_t>(Control::Count);

constexpr std::size_t indexOf(Control control) {
    return static_cast<std::size_t>(control);
}

}  // namespace travenor
