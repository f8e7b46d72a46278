#pragma once

#include <cstdint>

namespace trainer {

// Time is counted in units of the PC's programmable interval timer, as integers, so that
// hours of program time add up without drift. One clock tick is 65536 units (about 18.2 Hz).
using PitTime = std::int64_t;

inline constexpr PitTime PitUnitsPerSecond = 1193182;
inline constexpr PitTime PitUnitsPerTick = 65536;

inline constexpr PitTime secondsToPit(double seconds) {
    return static_cast<PitTime>(seconds * PitUnitsPerSecond + 0.5);
}
inline constexpr double pitToSeconds(PitTime t) {
    return static_cast<double>(t) / PitUnitsPerSecond;
}

} // namespace trainer
