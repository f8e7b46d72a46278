#pragma once

#include "device/Pit.h"

#include <cstdint>

namespace trainer {

// Puts the frames of a sound stream on the program's clock, so that every tone sounds the
// same constant time after it is due. A chunk is rendered when the device asks for it and
// sounds a while later; its frames are mapped to due times that lie that latency before
// they sound, and never after the moment the chunk is rendered. A tone scheduled by its due
// time is then always drawn from its exact frame, however late the device's requests come,
// and the rhythm of the tones is the rhythm of the program.
//
// The mapping is taken afresh at the first chunk of a stream. After that it only follows
// the device's clock: once every half second, the smallest difference of the window between
// the latency seen and the latency kept (late requests only make it larger) is taken up by
// half, so a drift between the clocks never grows.
class StreamClock {
  public:
    // `latency`: from a frame's due time to its sound, unless the device asks further ahead.
    StreamClock(int sampleRate, PitTime latency);

    // The next chunk begins a stream (the device started, or ran dry).
    void restart() { fresh_ = true; }
    // A chunk of `frames` frames is rendered at program time `now`, and its first frame will
    // sound `ahead` after now: the due time of that first frame. Frame k of the chunk is due
    // k frames later.
    PitTime place(PitTime now, int frames, PitTime ahead);
    PitTime latency() const { return latency_; }

    // A stream that strays this far from its latency has stalled, and starts over.
    static constexpr PitTime StallLimit = PitUnitsPerSecond / 20;
    // What a 300 ppm drift adds up to before it is taken up, and more.
    static constexpr PitTime DriftRoom = PitUnitsPerSecond / 1000;

  private:
    PitTime timeOf(std::int64_t frame) const {
        return anchor_ + frame * PitUnitsPerSecond / sampleRate_;
    }
    void anchor(PitTime now, int frames, PitTime ahead);
    void follow(PitTime error);
    void openWindow();

    const int sampleRate_;
    const PitTime target_;
    PitTime latency_;
    std::int64_t next_ = 0; // the stream's next frame
    PitTime anchor_ = 0;    // the due time of frame 0
    bool fresh_ = true;
    std::int64_t windowEnd_ = 0;
    PitTime windowLeast_ = 0;
};

} // namespace trainer
