#pragma once

#include "session/LinkPeriods.h"
#include "shell/Views.h"

namespace travenor {

// The window's own ticks; the link's are the session's.
inline constexpr int STATUS_PERIOD = 70;
inline constexpr int PRINT_REQUEST_PERIOD = 500;

struct TickPlan {
    Tick tick;
    const char* name;  // the timer's object name
    int period;        // at start; 0: stopped
};

inline constexpr TickPlan TICKS[] = {
    {Tick::Status, "Timer1", STATUS_PERIOD},
    {Tick::Discovery, "Timer2", DISCOVERY_START_PERIOD},
    {Tick::Poll, "Timer3", POLL_PERIOD},
    {Tick::Download, "Timer4", 0},
    {Tick::PrintRequest, "Timer5", PRINT_REQUEST_PERIOD},
};

}  // namespace travenor
