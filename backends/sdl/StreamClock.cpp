#include "backends/sdl/StreamClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace trainer {

StreamClock::StreamClock(int sampleRate, PitTime latency)
    : sampleRate_(sampleRate), target_(latency),
      nominal_(static_cast<double>(PitUnitsPerSecond) / sampleRate), latency_(latency),
      frameLength_(nominal_) {}

PitTime StreamClock::timeOf(std::int64_t frame) const {
    return fromTime_ + std::llround(static_cast<double>(frame - from_) * frameLength_);
}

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
    from_ = next_;
    fromTime_ = now + ahead - latency_;
    frameLength_ = nominal_ * (1 + skew_);
    fresh_ = false;
    settling_ = SettlingWindows;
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
    // The mapping goes on from where it stands, so no frame's due time jumps, unless it was
    // taken wrongly at the start: that is no drift to learn, and is put right at once.
    fromTime_ = timeOf(next_);
    from_ = next_;
    if (std::llabs(windowLeast_) > DriftRoom) {
        fromTime_ += windowLeast_;
        openWindow();
        return;
    }
    const auto least = static_cast<double>(windowLeast_);
    const auto frames = static_cast<double>(next_ - windowStart_);
    if (settling_ > 0) {
        --settling_;
    } else {
        skew_ += Learn * least / (frames * nominal_);
    }
    frameLength_ = nominal_ * (1 + skew_) + TakeUp * least / frames;
    openWindow();
}

void StreamClock::openWindow() {
    windowStart_ = next_;
    windowEnd_ = next_ + sampleRate_ / WindowsPerSecond;
    windowLeast_ = std::numeric_limits<PitTime>::max();
}

} // namespace trainer
