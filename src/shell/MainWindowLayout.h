#pragma once

#include <optional>
#include <span>

#include "shell/Command.h"
#include "shell/Control.h"
#include "shell/Views.h"

namespace travenor::layout {

using travenor::Tick;

// The main window's controls as data: positions and sizes in twips (15 to a
// pixel at 96 dpi), relative to the client area or to the containing frame.

enum class Kind {
    Label,
    ValueLabel,
    Frame,
    TextBox,
    ComboBox,
    Button,
    TextArea,
    ProgressBar,
    Option
};
// Current, RatioError and Heading are the readings' Song face; the Dialog
// ones are the same face as the print-range dialog uses it.
enum class Font {
    Default,
    Current,
    RatioError,
    Heading,
    Table,
    DialogButton,
    DialogEntry,
    DialogDash
};

// How a control behaves beyond its kind.
enum class Trait : unsigned {
    None = 0,
    // Its text changes faster than anyone reads it: it reaches the screen at
    // a pace, with the other paced texts in one pass.
    Paced = 1,
    // It shows what the program writes and takes no typing.
    ReadOnly = 2,
    // A screen reader hears its value with its name.
    Spoken = 4,
    // Its text is made smaller until it fits whole.
    FitsText = 8,
};
constexpr Trait operator|(Trait a, Trait b) {
    return static_cast<Trait>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(Trait traits, Trait trait) {
    return (static_cast<unsigned>(traits) & static_cast<unsigned>(trait)) != 0;
}

struct ControlRow {
    Control id;
    const char* name;  // its objectName
    Kind kind;
    Control parent;  // Control::None for the window itself
    const char* caption;
    int left, top, width, height;
    Font font;
    bool visible;
    std::optional<Command> command = std::nullopt;  // what a button asks for
    Trait traits = Trait::None;
};

struct ToolbarButton {
    const char* key;  // its objectName and caption
    const char* icon;
    Command command;
};

struct MenuItem {
    const char* name;
    const char* caption;
    Command command;
    char mnemonic;  // the letter of the caption Alt reaches it by
};

struct Menu {
    const char* name;
    const char* caption;
    std::span<const MenuItem> items;
    char mnemonic;
};

// What a screen reader says of a control that shows a value: what the value
// is, since the value alone ("- - - -", "0.0%") says nothing.
struct Accessible {
    Control control;
    const char* accessibleName;
    const char* description;
};

struct Panel {
    Control id;
    const char* name;
    int width, minimumWidth;
};

// The program's ticks, each a timer of its own.
inline constexpr const char* CAPTION = "Travenor ";
inline constexpr const char* TOOLBAR_NAME = "Toolbar1";
inline constexpr const char* STATUS_BAR_NAME = "StatusBar1";
inline constexpr int CLIENT_WIDTH = 13305;
inline constexpr int CLIENT_HEIGHT = 9615;
inline constexpr int TWIPS_PER_PIXEL = 15;
inline constexpr int TOOLBAR_HEIGHT = 660;
inline constexpr int STATUS_BAR_TOP = 9240;
inline constexpr int STATUS_BAR_HEIGHT = 375;
inline constexpr int TOOLBAR_ICON_SIZE = 32;

std::span<const ControlRow> controls();
std::span<const ToolbarButton> toolbar();
std::span<const Menu> menus();
std::span<const Panel> panels();
std::span<const Accessible> accessibility();
// Keyboard focus order; the first has the focus when the window opens.
std::span<const Control> tabOrder();

constexpr int pixels(int twips) {
    return (twips + TWIPS_PER_PIXEL / 2) / TWIPS_PER_PIXEL;
}

}  // namespace travenor::layout
