#pragma once

#include "device/ScreenProfiles.h"

namespace trainer {

namespace detail {

constexpr ScreenProfile courseOf(ScreenProfile profile, const char* name) {
    profile.programName = name;
    profile.soundLatencyMs = 20;
    return profile;
}

} // namespace detail

// The course has SIGNALHI's screen: EGA, 640 x 350, 16 colours, an 80 x 43 text grid with the
// text window from row 28, the scene above it. Its window's title is its own, and the room its
// sine tones need through a sound server.
inline constexpr ScreenProfile CourseProfile =
    detail::courseOf(egaProfile, "Corso di segnalazione");

} // namespace trainer
