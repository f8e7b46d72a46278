#pragma once

#include "device/Pit.h"

#include <optional>

namespace trainer {

// What a sound output plays: asked on the output's own thread for each chunk it needs.
class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Fills `frames` mono samples, the first of which sounds `ahead` after now.
    virtual void fill(float* out, int frames, PitTime ahead) = 0;
    // For an output that places the sound itself: fills `frames` mono samples, one frame
    // apart, the first of which is due at `dueUsec` on the machine's monotonic clock and sounds
    // `latency` after it is due. A moment, not a span from now: the feeding thread may be held
    // up at any point, and where a frame lies must not depend on when it is drawn.
    virtual void fillDue(float* out, int frames, long long dueUsec, PitTime latency) = 0;
    // Called on the output's own thread before it feeds the sound.
    virtual void onFeedingThread() {}
    // How far past now the sound is settled and may be drawn already; none while all is quiet.
    virtual std::optional<PitTime> settledAhead() const = 0;
    // The next chunk begins a stream afresh: the output ran dry and starts over.
    virtual void streamRestarts() = 0;
    // The server or device has just gone (lost() holds from now on); called on the output's
    // thread.
    virtual void outputLost() {}
};

// A sound device or server that plays a SampleSource. It asks for nothing, and costs nothing,
// between stop() and the next start().
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts asking for chunks; false when the device is gone.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual int sampleRate() const = 0;
    virtual int bufferFrames() const = 0; // the chunk the output asks for in the steady state
    // From a frame's due time to its sound, as the output is laid out to keep it.
    virtual PitTime latency() const = 0;
    virtual const char* name() const = 0;
    // The server or device has gone for good: start() can no longer succeed.
    virtual bool lost() const { return false; }
    // Tones were scheduled: an output that places the sound itself writes what is settled.
    virtual void wake() {}
    // The output plays, after `fills` chunks asked for since it started: one stopped before
    // that may be slow to start the next time.
    virtual bool playing(int fills) const { return fills >= 2; }
};

} // namespace trainer
