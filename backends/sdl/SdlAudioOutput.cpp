#include "backends/sdl/SdlAudioOutput.h"

namespace trainer {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(SampleSource& source) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(source));
    SDL_AudioSpec want{};
    want.freq = RequestedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = RequestedFrames;
    // The device opens paused: it is played once the speaker knows what it grants.
    output->device_ = output->openDevice(want, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                                   SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (output->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->mono_.resize(output->granted_.samples);
    return output;
}

SdlAudioOutput::SdlAudioOutput(SampleSource& source) : source_(source) {}

SdlAudioOutput::~SdlAudioOutput() {
    stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID SdlAudioOutput::openDevice(const SDL_AudioSpec& want, int allowedChanges) {
    SDL_AudioSpec request = want;
    request.callback = &SdlAudioOutput::callback;
    request.userdata = this;
    return SDL_OpenAudioDevice(nullptr, 0, &request, &granted_, allowedChanges);
}

bool SdlAudioOutput::start() {
    if (device_ == 0) {
        // The same format as the first time, so the samples keep their rate.
        device_ = openDevice(granted_, 0);
    }
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 0);
    }
    return device_ != 0;
}

void SdlAudioOutput::stop() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

const char* SdlAudioOutput::name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "SDL";
}

void SdlAudioOutput::callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioOutput*>(self)->fill(reinterpret_cast<float*>(stream), bytes);
}

void SdlAudioOutput::fill(float* out, int bytes) {
    int channels = granted_.channels;
    int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    if (static_cast<int>(mono_.size()) < frames) {
        mono_.resize(frames); // not expected: SDL asks for the buffer size it granted
    }
    // These samples sound once the buffer handed over before them has played.
    source_.fill(mono_.data(), frames, bufferLength());
    for (int k = 0; k < frames; ++k) {
        for (int c = 0; c < channels; ++c) {
            out[k * channels + c] = mono_[k];
        }
    }
}

} // namespace trainer
