#include "backends/sdl/StreamClock.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace trainer {

StreamClock::StreamClock(int sampleRate, PitTime latency)
    : sampleRate_(sampleRate), target_(latency), latency_(latency) {}

PitTime StreamClock::place(PitTime now, int frames, PitTime ahead) {
    if (!fresh_) {
        follow(now + ahead - timeOf(next_) - latency_);
    }
    if (fresh_) {
        anchor(now, frames, ahead);
    }
    PitTime start = timeOf(next_);
    next_ += frames;
    return start;
}

void StreamClock::anchor(PitTime now, int frames, PitTime ahead) {
    // Every frame of the chunk must be due by now, when it is rendered, with room for the
    // clocks to drift apart before the drift is taken up.
    PitTime chunk = static_cast<PitTime>(frames) * PitUnitsPerSecond / sampleRate_;
    latency_ = std::max(target_, ahead + chunk + DriftRoom);
    anchor_ = now + ahead - latency_ - next_ * PitUnitsPerSecond / sampleRate_;
    fresh_ = false;
    openWindow();
}

void StreamClock::follow(PitTime error) {
    windowLeast_ = std::min(windowLeast_, error);
    if (next_ < windowEnd_) {
        return;
    }
    if (std::llabs(windowLeast_) > StallLimit) {
        fresh_ = true;
        return;
    }
    anchor_ += windowLeast_ / 2;
    openWindow();
}

void StreamClock::openWindow() {
    windowEnd_ = next_ + sampleRate_ / 2;
    windowLeast_ = std::numeric_limits<PitTime>::max();
}

} // namespace trainer
