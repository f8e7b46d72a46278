#pragma once

#include "device/Pit.h"

#include <chrono>

namespace trainer {

// The machine's monotonic clock, counted in PIT units from the moment it was made.
class SteadyPitClock {
  public:
    PitTime now() const {
        using namespace std::chrono;
        constexpr std::int64_t NsPerSecond = 1'000'000'000;
        auto ns = duration_cast<nanoseconds>(steady_clock::now() - start_).count();
        return ns / NsPerSecond * PitUnitsPerSecond +
               ns % NsPerSecond * PitUnitsPerSecond / NsPerSecond;
    }

    std::chrono::steady_clock::time_point zero() const { return start_; }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace trainer
