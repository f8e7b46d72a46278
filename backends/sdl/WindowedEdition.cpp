/*
 * Opens a window for a screen profile, runs a program in it and turns the outcome into an exit
 * status. The edition overload looks up its profile and passes runEdition on to the general one.
 */
#include "backends/sdl/WindowedEdition.h"

#include "backends/sdl/NoDisplay.h"
#include "backends/sdl/SdlPlatform.h"
#include "device/ScreenProfiles.h"
#include "shell/Program.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace trainer {

int runWindowed(Edition edition) {
    const ScreenProfile& profile = profileOf(edition);
    return runWindowed(profile, [&profile](Platform& platform, const std::filesystem::path& dir) {
        return runEdition(profile, platform, dir);
    });
}

int runWindowed(const ScreenProfile& profile, const WindowedProgram& program) {
    // Declared outside the first try so the platform is still there for the second, which reports
    // the program's own failures under its name.
    std::optional<SdlPlatform> platform;
    try {
        platform.emplace(profile);
    } catch (const NoDisplay& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    try {
        return program(*platform, std::filesystem::current_path());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", profile.programName, failure.what());
        return 1;
    }
}

} // namespace trainer
