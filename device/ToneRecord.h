#pragma once

#include "device/Pit.h"

namespace trainer {

// One speaker tone: when the program asked for it, when it sounds, and what it is.
struct ToneRecord {
    PitTime requestedAt = 0;
    PitTime startsAt = 0;
    float hertz = 0;
    float ticks = 0;

    PitTime length() const { return static_cast<PitTime>(ticks * PitUnitsPerTick + 0.5f); }
    PitTime endsAt() const { return startsAt + length(); }
};

} // namespace trainer
