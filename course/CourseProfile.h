#pragma once

#include "device/ScreenProfiles.h"

namespace trainer {

namespace detail {

constexpr ScreenProfile withProgramName(ScreenProfile profile, const char* name) {
    profile.programName = name;
    return profile;
}

} // namespace detail

// The course has SIGNALHI's screen: EGA, 640 x 350, 16 colours, an 80 x 43 text grid with the
// text window from row 28, the scene above it. Only its window's title is its own.
inline constexpr ScreenProfile CourseProfile =
    detail::withProgramName(egaProfile, "Corso di segnalazione");

} // namespace trainer
