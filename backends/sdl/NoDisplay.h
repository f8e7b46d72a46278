#pragma once

#include "device/ScreenProfile.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace trainer {

// There is no screen to open a window on (no X or Wayland session).
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The program's name as it is typed, for the lines it writes to standard error.
inline std::string commandName(const ScreenProfile& profile) {
    std::string name = profile.programName;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return name;
}

} // namespace trainer
