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
// the device's clock, smoothly: every Window the least difference seen between the latency
// reported and the latency kept (late requests only make it larger) sets the frames' length
// on the program's clock for the next Window, as a loop that learns the device's rate and
// takes up what is left of the difference a part at a time. The mapping never jumps (but for
// a start found wrong by more than DriftRoom), so tones a few seconds apart lie their program
// span apart on the device's clock to a fraction of a frame, while a drift between the clocks
// never grows. The rate learned is kept when a stream starts again.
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
    static constexpr int WindowsPerSecond = 4;
    // The loop's gains on the difference of a window: the part of it taken up over the next
    // window, and the part that goes into the rate. With these two it is critically damped:
    // a device whose rate is 180 ppm off is followed to within 25 ppm in four seconds.
    static constexpr double TakeUp = 0.4;
    static constexpr double Learn = 0.04;
    // A stream's start is placed from one report, less sure than the many that follow: what
    // its first windows find is taken up, but not learned as a rate.
    static constexpr int SettlingWindows = 4;

  private:
    PitTime timeOf(std::int64_t frame) const;
    void anchor(PitTime now, int frames, PitTime ahead);
    void follow(PitTime error);
    void openWindow();

    const int sampleRate_;
    const PitTime target_;
    const double nominal_; // a frame's length, in clock units
    PitTime latency_;
    std::int64_t next_ = 0; // the stream's next frame
    // The mapping since the last window: frame `from_` is due at `fromTime_`, each later one
    // `frameLength_` after the one before.
    std::int64_t from_ = 0;
    PitTime fromTime_ = 0;
    double frameLength_;
    double skew_ = 0; // the device's frames are this much longer than nominal on our clock
    bool fresh_ = true;
    int settling_ = 0; // windows left before the rate is learned again
    std::int64_t windowStart_ = 0;
    std::int64_t windowEnd_ = 0;
    PitTime windowLeast_ = 0;
};

} // namespace trainer
