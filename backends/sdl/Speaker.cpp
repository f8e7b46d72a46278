#include "backends/sdl/Speaker.h"

#include "backends/sdl/PulseOutput.h"
#include "backends/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trainer {
namespace {

// SDL's own choice of sound driver is respected: only without one, or with its PulseAudio
// driver chosen, does the speaker talk to the server itself.
bool sdlDriverChosen() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && *driver && std::strcmp(driver, "pulseaudio") != 0;
}

} // namespace

std::unique_ptr<Speaker> Speaker::open(const SteadyPitClock& clock, PitTime serverLatency,
                                       std::string& whyNot) {
    std::unique_ptr<Speaker> speaker(new Speaker(clock, serverLatency));
    if (!sdlDriverChosen()) {
        speaker->prepare(PulseOutput::Rate, serverLatency);
        speaker->output_ = PulseOutput::connect(*speaker, serverLatency, whyNot);
        if (speaker->output_) {
            // The program's own thread writes each tone as it comes due, a few milliseconds
            // before it is to sound: it is raised, so that a busy machine holds it up least.
            SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
        }
        // A server that is there but silent would hold SDL's own PulseAudio driver for ever:
        // the speaker goes without sound until the server answers.
        speaker->throughServer_ = speaker->output_ || whyNot == PulseOutput::NoAnswer;
        if (!speaker->output_ && speaker->throughServer_) {
            speaker->nextReconnect_ = clock.now() + AskSilentServerEvery;
        }
    }
    if (!speaker->throughServer_) {
        auto sdl = SdlAudioOutput::open(*speaker);
        if (!sdl && sdlDriverChosen()) {
            whyNot = SDL_GetError();
            return nullptr;
        }
        if (!sdl) {
            // Neither a server nor a device: a server may still start, as after a login, and
            // is asked for as one that went away.
            whyNot = std::string("no sound server answers yet (") + SDL_GetError() + ")";
            speaker->throughServer_ = true;
            speaker->nextReconnect_ = clock.now() + ReconnectEvery;
            return speaker;
        }
        speaker->prepare(sdl->sampleRate(), sdl->latency());
        speaker->output_ = std::move(sdl);
    }
    // A new stream can take a second before the server plays it; it does so now, while the
    // title page is silent, and rests before the first tone can come.
    speaker->play(clock.now());
    return speaker;
}

Speaker::Speaker(const SteadyPitClock& clock, PitTime serverLatency)
    : clock_(clock), serverLatency_(serverLatency) {}

Speaker::~Speaker() {
    output_.reset(); // its thread is done with the synthesizer before that goes
}

void Speaker::prepare(int sampleRate, PitTime latency) {
    synth_ = std::make_unique<ToneSynth>(sampleRate);
    streamClock_ = std::make_unique<StreamClock>(sampleRate, latency);
}

void Speaker::schedule(const ToneRecord& tone) {
    expectedAt_.reset();
    synth_->schedule(tone);
    reconnectIfLost(clock_.now());
    play(tone.endsAt());
    if (running_) {
        output_->wake();
    }
}

void Speaker::play(PitTime until) {
    runUntil(until + IdleAfter);
}

void Speaker::runUntil(PitTime idleFrom) {
    idleFrom_ = std::max(idleFrom_, idleFrom);
    if (!running_ && output_) {
        restart_ = true;
        fills_ = 0;
        running_ = output_->start();
        starts_ += running_;
        if (running_ && startTimes_.size() < StartTimesKept) {
            startTimes_.push_back(clock_.now());
        }
    }
}

// A sound server that goes away (restarted, or its session ended) takes the stream with it.
// The speaker then connects anew, at most once every ReconnectEvery, so the tones come back
// with the server and a missing server costs next to nothing; a server that is there but
// silent holds the program for up to PulseOutput's time-out, so it is asked far less often.
// The new stream is started at once, as at start-up, so that it plays by the time the next
// tone comes.
void Speaker::reconnectIfLost(PitTime now) {
    if (!throughServer_ || now < nextReconnect_ || (output_ && !output_->lost())) {
        return;
    }
    raised_ = false; // the new stream has a thread of its own
    std::string whyNot;
    auto output = PulseOutput::connect(*this, serverLatency_, whyNot);
    nextReconnect_ =
        clock_.now() + (whyNot == PulseOutput::NoAnswer ? AskSilentServerEvery : ReconnectEvery);
    if (!output) {
        return;
    }
    output_ = std::move(output); // the lost stream's thread has nothing more to ask for
    running_ = false;
    ++reconnects_;
    play(now);
}

void Speaker::restIfIdle(PitTime now) {
    lookedAt_ = now;
    reconnectIfLost(now);
    readyForExpectedTone(now);
    // Until the output plays (a device has asked again after its first chunk, a stream is
    // placed on the sink's clock) a stream rested then could be slow to start the next time.
    if (running_ && now >= idleFrom_ && outputPlays()) {
        output_->stop();
        running_ = false;
    }
}

// A wait cut short (a hot key leaving the signal) leaves its tone expected: once that tone
// could no longer come, the expectation is dropped rather than start a stream for nothing.
void Speaker::readyForExpectedTone(PitTime now) {
    if (!expectedAt_ || now < *expectedAt_ - ReadyAhead) {
        return;
    }
    if (now < *expectedAt_ + ExpectedToneWait) {
        runUntil(*expectedAt_ + ExpectedToneWait);
    }
    expectedAt_.reset();
}

PitTime Speaker::nextErrandAt() const {
    PitTime at = NoErrand;
    if (throughServer_ && (!output_ || output_->lost())) {
        at = nextReconnect_;
    }
    if (running_) {
        at = std::min(at, outputPlays() ? idleFrom_ : lookedAt_ + StartingLookEvery);
    }
    return at;
}

// The program may be asleep until a key: an event wakes it to connect anew.
void Speaker::outputLost() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

// The thread that feeds the sound is raised above the program's, as SDL raises its own audio
// thread: a busy machine then delays it least.
void Speaker::raisePriority() {
    if (!raised_.exchange(true)) {
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    }
}

void Speaker::fill(float* out, int frames, PitTime ahead) {
    raisePriority();
    PitTime now = clock_.now();
    ++fills_;
    if (restart_.exchange(false)) {
        streamClock_->restart();
    }
    PitTime start = streamClock_->place(now, frames, ahead);
    synth_->render(out, frames, start, now + ahead - start);
}

void Speaker::fillDue(float* out, int frames, long long dueUsec, PitTime latency) {
    synth_->render(out, frames, clock_.atMonotonicUsec(dueUsec), latency);
}

std::optional<PitTime> Speaker::settledAhead() const {
    const PitTime now = clock_.now();
    auto until = synth_->settledUntil(now);
    if (!until) {
        return std::nullopt;
    }
    return *until - now;
}

} // namespace trainer
