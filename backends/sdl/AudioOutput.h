#pragma once

#include "device/Pit.h"

namespace trainer {

// What a sound output plays: asked on the output's own thread for each chunk it needs.
class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Fills `frames` mono samples, the first of which sounds `ahead` after now.
    virtual void fill(float* out, int frames, PitTime ahead) = 0;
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
};

} // namespace trainer
