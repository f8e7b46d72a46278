/*
 * Runs the chosen edition or the course on one WebPlatform, tells the page when the run is over,
 * and returns the exit status.
 */
#include "backends/web/WebPlatform.h"
#include "course/CourseProfile.h"
#include "course/CourseProgram.h"
#include "device/ScreenProfiles.h"
#include "shell/Program.h"

#include <cstdio>
#include <exception>
#include <string_view>

// The page passes the program it shows: "hi" (SIGNALHI), "lo" (SIGNALLO) or "corso" (the
// course).
int main(int argc, char** argv) {
    using namespace trainer;
    const std::string_view chosen = argc > 1 ? argv[1] : "hi";
    const bool course = chosen == "corso";
    // An unknown word gives Hi, as no argument does. For the course, the profile serves only to
    // name the program in the failure message.
    const ScreenProfile& profile =
        course ? CourseProfile : profileOf(chosen == "lo" ? Edition::Lo : Edition::Hi);
    WebPlatform platform;
    // Stays 1 if the run throws a std::exception; programEnded() is still called then.
    int status = 1;
    try {
        status = course ? runCourseEdition(platform, WebPlatform::FilesDirectory)
                        : runEdition(profile, platform, WebPlatform::FilesDirectory);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", profile.programName, failure.what());
    }
    platform.programEnded();
    return status;
}
