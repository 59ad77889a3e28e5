#pragma once

#include <optional>
#include <string>

namespace travenor {

// The port box: which port number the link opens next. The user may type
// into it, so its text need not hold a number; the scan and a port
// confirmation from the instrument put numbers in it.
class PortSelection {
  public:
    virtual ~PortSelection() = default;

    // The port the box stands for: the number the program last put in it,
    // or the one the user typed; nothing when the typed text is no number.
    virtual std::optional<int> selectedPort() const = 0;
    // The box's text as it stands, for showing it elsewhere.
    virtual std::string portText() const = 0;
    // Puts port `number` in the box.
    virtual void showPort(int number) = 0;
};

}  // namespace travenor
