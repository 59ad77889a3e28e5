#pragma once

namespace travenor {

// The periods in milliseconds of the ticks the link runs on, whichever front
// end drives them.
// Discovery: 100 ms until the first status refresh, then 20 ms while no
// instrument answers and 70 ms while one does.
inline constexpr int DISCOVERY_START_PERIOD = 100;
inline constexpr int SCANNING_PERIOD = 20;
inline constexpr int LINKED_PERIOD = 70;
// A live reading is asked for every 500 ms.
inline constexpr int POLL_PERIOD = 500;
// The download tick runs only while a download does.
inline constexpr int DOWNLOAD_PERIOD = 50;

}  // namespace travenor
