#pragma once

#include "device/Platform.h"
#include "device/ScreenProfile.h"

#include <filesystem>
#include <functional>

namespace trainer {

using WindowedProgram = std::function<int(Platform&, const std::filesystem::path&)>;

// Runs a program in a window of the profile's screen on this machine, in the current
// directory; returns the exit status (1 with a line on standard error when there is no
// display).
int runWindowed(const ScreenProfile& profile, const WindowedProgram& program);
// An edition of the trainer.
int runWindowed(Edition edition);

} // namespace trainer
