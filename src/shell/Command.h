#pragma once

namespace travenor {

// What the buttons, the menus and the toolbar ask the program to do.
enum class Command { Open, Read, Save, Clear, Print, Exit, Report, LiveTest };

}  // namespace travenor
