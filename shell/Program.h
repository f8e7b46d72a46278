#pragma once

#include "device/Platform.h"
#include "device/ScreenProfile.h"

#include <filesystem>

namespace trainer {

struct Trainer;

// The program: start-up, then the loop that owns the entry points (docs/design.md).
namespace Program {

// Start-up steps, title page included.
void startUp(Trainer& trainer);
// Runs start-up and then the entry points until the program ends (ProgramEnded).
void run(Trainer& trainer);

} // namespace Program

// Builds the device and the trainer of an edition on a platform and runs it to its end.
// Returns the process exit status (0 when the program ended through entry 5 or a closed window).
int runEdition(const ScreenProfile& profile, Platform& platform,
               const std::filesystem::path& directory);

} // namespace trainer
