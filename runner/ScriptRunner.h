#pragma once

#include "device/ScreenProfile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace trainer {

struct Trainer;

struct ScriptOptions {
    Edition edition = Edition::Hi;
    bool course = false; // the course program, on its own screen, instead of the edition
    std::filesystem::path directory = ".";
    bool realtime = false;
    std::optional<std::filesystem::path> wavFile;
};

struct ScriptResult {
    int exitStatus = 0; // 0 fine, 1 an `until` failed, 2 a bad option or script line
    std::string output; // everything the runner printed
};

// What the runner starts on the trainer it has built: the trainer's own program, or in
// tests a small one of their own. An empty one stands for the trainer's own.
using ScriptProgram = std::function<void(Trainer&)>;

// Runs an edition headless, driven by a script (commands in docs/signalscript.md).
ScriptResult runScript(std::string_view script, const ScriptOptions& options);
ScriptResult runScript(std::string_view script, const ScriptOptions& options,
                       const ScriptProgram& program);

// The same, printing as it goes: reports to out, complaints (bad lines, a failed `until`)
// to err. Returns the exit status. Exceptions of the program other than its end pass through.
int runScript(std::string_view script, const ScriptOptions& options, const ScriptProgram& program,
              std::ostream& out, std::ostream& err);

} // namespace trainer
