#pragma once

#include "device/ScreenProfile.h"

namespace trainer {

// Runs an edition in a window on this machine, in the current directory; returns the exit
// status (1 with a line on standard error when there is no display).
int runWindowed(Edition edition);

} // namespace trainer
