#pragma once

#include "device/Framebuffer.h"
#include "device/ScreenProfile.h"

namespace trainer {

// An edition's flag image, prepared as at start-up, as a square picture of size x size in the
// edition's colours: stretched as the display stretches its pixels, scaled to fit, centred on
// attribute 0.
Framebuffer flagIcon(Edition edition, int size);

} // namespace trainer
