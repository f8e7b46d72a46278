/*
 * Holds the two fixed screen profiles and picks one by edition. profileOf returns a reference to a
 * constant that lives as long as the program, so a caller may keep it.
 */
#pragma once

#include "device/ScreenProfile.h"

namespace trainer {

// 43 rows of 8 pixels take 344 of the 350 lines, so the lowest six lie below the text grid.
inline constexpr ScreenProfile egaProfile{
    .edition = Edition::Hi,
    .programName = "SIGNALHI",
    .width = 640,
    .height = 350,
    .colourCount = 16,
    .palette = true,
    .columns = 80,
    .rows = 43,
    .windowTop = 28,
    .windowBottom = 43,
    .statusRow = 34,
    .promptRow = 40,
    .cardTop = 36,
    .cardBottom = 43,
    .textColours = true,
    .nightSignalling = true,
    .backgroundTones = true,
    .defaultAspect = 187.0f / 256.0f,
    .initialColour = 15,
};

// Here the grid fills the screen exactly: 40 x 8 = 320 and 25 x 8 = 200.
inline constexpr ScreenProfile cgaProfile{
    .edition = Edition::Lo,
    .programName = "SIGNALLO",
    .width = 320,
    .height = 200,
    .colourCount = 4,
    .palette = false,
    .columns = 40,
    .rows = 25,
    .windowTop = 16,
    .windowBottom = 25,
    .statusRow = 20,
    .promptRow = 23,
    .cardTop = 21,
    .cardBottom = 25,
    .textColours = false,
    .nightSignalling = false,
    .backgroundTones = false,
    .defaultAspect = 213.0f / 256.0f,
    .initialColour = 3,
};

inline const ScreenProfile& profileOf(Edition edition) {
    return edition == Edition::Hi ? egaProfile : cgaProfile;
}

} // namespace trainer
