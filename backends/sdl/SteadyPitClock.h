#pragma once

#include "device/Pit.h"

#include <chrono>
#include <ctime>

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

    // Sleeps until now() reaches the moment, on the machine's absolute clock: no rounding to
    // a coarser unit, and no drift from the time taken to start the sleep.
    void sleepUntil(PitTime moment) const {
        using namespace std::chrono;
        constexpr std::int64_t NsPerSecond = 1'000'000'000;
        const std::int64_t sinceStart =
            moment / PitUnitsPerSecond * NsPerSecond +
            (moment % PitUnitsPerSecond * NsPerSecond + PitUnitsPerSecond - 1) / PitUnitsPerSecond;
        const auto at = duration_cast<nanoseconds>(start_.time_since_epoch()).count() + sinceStart;
        const timespec wake{static_cast<std::time_t>(at / NsPerSecond),
                            static_cast<long>(at % NsPerSecond)};
        // steady_clock is CLOCK_MONOTONIC; a signal's interruption only ends the sleep early.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }

    std::chrono::steady_clock::time_point zero() const { return start_; }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace trainer
