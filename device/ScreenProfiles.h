#pragma once

#include "device/ScreenProfile.h"

namespace trainer {

inline constexpr ScreenProfile egaProfile{
    Edition::Hi, "SIGNALHI",      640, 350, 16, true, 80, 43, 28, 43, 34, 40, 36, 43, true, true,
    true,        187.0f / 256.0f, 15};

inline constexpr ScreenProfile cgaProfile{
    Edition::Lo, "SIGNALLO", 320,   200,   4,     false,           40, 25, 16, 25, 20, 23,
    21,          25,         false, false, false, 213.0f / 256.0f, 3};

inline const ScreenProfile& profileOf(Edition edition) {
    return edition == Edition::Hi ? egaProfile : cgaProfile;
}

} // namespace trainer
