#pragma once

#include <chrono>

namespace trainer::testing {

// Seconds of the machine's steady clock since `start`.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace trainer::testing
