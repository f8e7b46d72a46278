#pragma once

#include "runner/ScriptRunner.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trainer {

struct CommandLine {
    ScriptOptions options;
    std::optional<std::filesystem::path> scriptFile; // none: the script comes on standard input
    bool help = false;
    bool version = false;
};

inline constexpr const char* SignalscriptUsage =
    "usage: signalscript [--edition hi|lo|corso] [--dir DIR] [--realtime] [--wav FILE] [SCRIPT]\n"
    "       signalscript --version | --help\n";

// The options of signalscript, without the program name; nullopt and a message when one is bad.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

} // namespace trainer
