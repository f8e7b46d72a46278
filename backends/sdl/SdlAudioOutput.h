#pragma once

#include "backends/sdl/AudioOutput.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace trainer {

// The speaker on an SDL audio device, for machines without a PulseAudio server. SDL streams
// silence for as long as a device is open, paused or not, so the device is opened for each
// stretch of tones and closed again after them.
class SdlAudioOutput final : public AudioOutput {
  public:
    // Null when SDL has no audio device; the reason in SDL_GetError().
    static std::unique_ptr<SdlAudioOutput> open(SampleSource& source);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool start() override;
    void stop() override;
    int sampleRate() const override { return granted_.freq; }
    int bufferFrames() const override { return granted_.samples; }
    // A buffer is asked for while the one before it plays.
    PitTime latency() const override { return 2 * bufferLength(); }
    const char* name() const override;

    static constexpr int RequestedRate = 48000;
    static constexpr int RequestedFrames = 256;

  private:
    explicit SdlAudioOutput(SampleSource& source);
    SDL_AudioDeviceID openDevice(const SDL_AudioSpec& want, int allowedChanges);
    PitTime bufferLength() const {
        return static_cast<PitTime>(granted_.samples) * PitUnitsPerSecond / granted_.freq;
    }
    static void callback(void* self, Uint8* stream, int bytes);
    void fill(float* out, int bytes);

    SampleSource& source_;
    SDL_AudioSpec granted_{};
    SDL_AudioDeviceID device_ = 0;
    std::vector<float> mono_;
};

} // namespace trainer
