#pragma once

#include "device/Pit.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace trainer {

// The machine's monotonic clock, counted in PIT units from the moment it was made.
class SteadyPitClock {
  public:
    PitTime now() const {
        using namespace std::chrono;
        return sinceStart(duration_cast<nanoseconds>(steady_clock::now() - start_).count());
    }

    // A moment given on CLOCK_MONOTONIC in microseconds, as the sound server's client counts.
    PitTime atMonotonicUsec(long long usec) const {
        using namespace std::chrono;
        return sinceStart(usec * 1000 -
                          duration_cast<nanoseconds>(start_.time_since_epoch()).count());
    }

    // Sleeps until now() reaches the moment, on the machine's absolute clock: no rounding to
    // a coarser unit, and no drift from the time taken to start the sleep.
    void sleepUntil(PitTime moment) const {
        const timespec wake = machineTimeAt(moment);
        // steady_clock is CLOCK_MONOTONIC; a signal's interruption only ends the sleep early.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }

    // The moment on CLOCK_MONOTONIC, rounded up to its next nanosecond: the first at which
    // now() reaches it.
    timespec machineTimeAt(PitTime moment) const {
        using namespace std::chrono;
        const std::int64_t sinceStart =
            moment / PitUnitsPerSecond * NsPerSecond +
            (moment % PitUnitsPerSecond * NsPerSecond + PitUnitsPerSecond - 1) / PitUnitsPerSecond;
        const auto at = duration_cast<nanoseconds>(start_.time_since_epoch()).count() + sinceStart;
        return {static_cast<std::time_t>(at / NsPerSecond), static_cast<long>(at % NsPerSecond)};
    }

    std::chrono::steady_clock::time_point zero() const { return start_; }

  private:
    static constexpr std::int64_t NsPerSecond = 1'000'000'000;

    static PitTime sinceStart(std::int64_t ns) {
        return ns / NsPerSecond * PitUnitsPerSecond +
               ns % NsPerSecond * PitUnitsPerSecond / NsPerSecond;
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace trainer
