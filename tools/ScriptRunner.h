#pragma once

#include "device/ScreenProfile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trainer {

struct ScriptOptions {
    Edition edition = Edition::Hi;
    std::filesystem::path directory = ".";
    bool realtime = false;
    std::optional<std::filesystem::path> wavFile;
};

struct ScriptResult {
    int exitStatus = 0;   // 0 fine, 1 an `until` failed, 2 a bad option or script line
    std::string output;   // everything the runner printed
};

// Runs an edition headless, driven by a script (see README for its commands).
ScriptResult runScript(std::string_view script, const ScriptOptions& options);

} // namespace trainer
