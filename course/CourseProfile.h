#pragma once

#include "device/ScreenProfile.h"

namespace trainer {

// The course has SIGNALHI's screen: EGA, 640 x 350, 16 colours, an 80 x 43 text grid with the
// text window from row 28, the scene above it. Only its window's title is its own.
inline constexpr ScreenProfile courseProfile{Edition::Hi, "Corso di segnalazione",
                                             640,         350,
                                             16,          true,
                                             80,          43,
                                             28,          43,
                                             34,          40,
                                             36,          43,
                                             true,        true,
                                             true,        187.0f / 256.0f,
                                             15};

} // namespace trainer
