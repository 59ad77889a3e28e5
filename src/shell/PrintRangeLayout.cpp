#include "shell/PrintRangeLayout.h"

namespace travenor::layout::printRange {

namespace {

using C = Control;
using K = Kind;
using F = Font;

constexpr ControlRow CONTROLS[] = {
    {C::RangeOk, "Command1", K::Button, C::None, "O K", 1080, 2280, 1215, 615, F::DialogButton,
     true},
    {C::RangeCancel, "Command2", K::Button, C::None, "Cancel", 3720, 2280, 1215, 615,
     F::DialogButton, true},
    {C::RangePrintCaption, "Label1", K::Label, C::None, "Print:", 960, 720, 975, 375,
     F::DialogEntry, true},
    {C::RangeFirst, "Text1", K::TextBox, C::None, "1", 2040, 720, 975, 375, F::DialogEntry, true},
    {C::RangeSetCaption, "Label2", K::Label, C::None, "Set", 4680, 765, 615, 375, F::DialogEntry,
     true},
    {C::RangeDash, "Label3", K::Label, C::None, "-", 3120, 675, 375, 375, F::DialogDash, true},
    {C::RangeLast, "Text2", K::TextBox, C::None, "100", 3480, 720, 1095, 375, F::DialogEntry, true},
    {C::RangeSome, "Option1", K::Option, C::None, "", 480, 720, 375, 375, F::Default, true},
    {C::RangeAll, "Option2", K::Option, C::None, "", 480, 1320, 375, 375, F::Default, true},
    {C::RangeAllCaption, "Label4", K::Label, C::None, "Print All", 960, 1320, 1695, 375,
     F::DialogEntry, true},
};

}  // namespace

std::span<const ControlRow> controls() {
    return CONTROLS;
}

}  // namespace travenor::layout::printRange
