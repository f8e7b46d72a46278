#pragma once

#include <stdexcept>
#include <string>

namespace trainer {

// There is no screen to open a window on (no X or Wayland session).
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace trainer
