#include "backends/web/WebPlatform.h"
#include "device/ScreenProfiles.h"
#include "shell/Program.h"

#include <cstdio>
#include <exception>
#include <string_view>

// The page passes the edition it shows: "hi" (SIGNALHI) or "lo" (SIGNALLO).
int main(int argc, char** argv) {
    using namespace trainer;
    const Edition edition =
        argc > 1 && std::string_view(argv[1]) == "lo" ? Edition::Lo : Edition::Hi;
    WebPlatform platform;
    int status = 1;
    try {
        status = runEdition(profileOf(edition), platform, WebPlatform::FilesDirectory);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", profileOf(edition).programName, failure.what());
    }
    platform.programEnded();
    return status;
}
