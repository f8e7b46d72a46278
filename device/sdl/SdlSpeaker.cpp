#include "device/sdl/SdlSpeaker.h"

#include <cstdlib>

namespace trainer {

std::unique_ptr<SdlSpeaker> SdlSpeaker::open(const SteadyPitClock& clock) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker(clock));
    SDL_AudioSpec want{};
    want.freq = RequestedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = RequestedFrames;
    want.callback = &SdlSpeaker::callback;
    want.userdata = speaker.get();
    SDL_AudioSpec have{};
    speaker->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (speaker->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device opens paused, so the callback first runs once the speaker is complete.
    speaker->configure(have);
    SDL_PauseAudioDevice(speaker->device_, 0);
    return speaker;
}

SdlSpeaker::SdlSpeaker(const SteadyPitClock& clock) : clock_(clock) {}

void SdlSpeaker::configure(const SDL_AudioSpec& granted) {
    rate_ = granted.freq;
    channels_ = granted.channels;
    frames_ = granted.samples;
    bufferLength_ = static_cast<PitTime>(granted.samples) * PitUnitsPerSecond / granted.freq;
    synth_ = std::make_unique<ToneSynth>(granted.freq);
    mono_.resize(granted.samples);
}

SdlSpeaker::~SdlSpeaker() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSpeaker::callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlSpeaker*>(self)->fill(reinterpret_cast<float*>(stream), bytes);
}

void SdlSpeaker::fill(float* out, int bytes) {
    int frames = bytes / static_cast<int>(sizeof(float)) / channels_;
    if (static_cast<int>(mono_.size()) < frames) {
        mono_.resize(frames); // not expected: SDL asks for the buffer size it granted
    }
    // These samples sound once the buffer handed over before them has played.
    PitTime soundsAt = clock_.now() + bufferLength_;
    if (!started_ || std::llabs(streamTime_ - soundsAt) > 2 * bufferLength_) {
        streamTime_ = soundsAt; // first buffer, or the device stalled: take the clock as it is
        started_ = true;
    } else {
        streamTime_ += (soundsAt - streamTime_) / 8; // follow the clock's drift gently
    }
    synth_->render(mono_.data(), frames, streamTime_);
    streamTime_ += static_cast<PitTime>(frames) * PitUnitsPerSecond / rate_;
    for (int k = 0; k < frames; ++k) {
        for (int c = 0; c < channels_; ++c) {
            out[k * channels_ + c] = mono_[k];
        }
    }
}

} // namespace trainer
