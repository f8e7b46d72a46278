#pragma once

#include "device/Pit.h"

#include <cstdint>

namespace trainer {

// A key going down or coming up, at the program time it was seen. A key held down that the
// keyboard repeats goes down only once.
struct KeyTransition {
    std::uint8_t scanCode = 0;
    bool down = false;
    PitTime at = 0;
};

} // namespace trainer
