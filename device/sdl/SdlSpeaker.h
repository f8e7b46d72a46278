#pragma once

#include "device/ToneRecord.h"
#include "device/sdl/SteadyPitClock.h"
#include "device/sdl/ToneSynth.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace trainer {

// The speaker on SDL audio. Each buffer the device asks for is put on the program's clock at
// the moment it will sound (the time of the request plus the buffer still playing before it),
// so a tone starts in the first buffer that sounds after its start.
class SdlSpeaker {
  public:
    // Null when there is no audio device; the reason is in SDL_GetError().
    static std::unique_ptr<SdlSpeaker> open(const SteadyPitClock& clock);
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void schedule(const ToneRecord& tone) { synth_->schedule(tone); }
    ToneSynth::StartStats startStats() const { return synth_->startStats(); }
    int bufferFrames() const { return frames_; }
    int sampleRate() const { return rate_; }

    static constexpr int RequestedRate = 48000;
    static constexpr int RequestedFrames = 256;

  private:
    explicit SdlSpeaker(const SteadyPitClock& clock);
    void configure(const SDL_AudioSpec& granted);
    static void callback(void* self, Uint8* stream, int bytes);
    void fill(float* out, int bytes);

    const SteadyPitClock& clock_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = RequestedRate;
    int channels_ = 1;
    int frames_ = RequestedFrames;
    PitTime bufferLength_ = 0;
    std::unique_ptr<ToneSynth> synth_;
    std::vector<float> mono_;
    PitTime streamTime_ = 0;
    bool started_ = false;
};

} // namespace trainer
