#pragma once

#include "backends/sdl/AudioOutput.h"
#include "backends/sdl/SteadyPitClock.h"
#include "backends/sdl/StreamClock.h"
#include "device/ToneRecord.h"
#include "device/ToneSynth.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trainer {

// The PC speaker on the machine's sound: a PulseAudio stream where a server runs, else an
// SDL audio device. The output runs only while tones are due: it starts with the first tone
// of a stretch and rests again once IdleAfter has passed without one.
class Speaker final : private SampleSource {
  public:
    // Null when there is no sound output; the reason in `whyNot`. Through a sound server each
    // tone sounds `serverLatency` after it is due.
    static std::unique_ptr<Speaker> open(const SteadyPitClock& clock, PitTime serverLatency,
                                         std::string& whyNot);
    ~Speaker() override;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void schedule(const ToneRecord& tone);
    // The next tone is likely due at `at`: an output that rests then starts at the program's
    // first wake from ReadyAhead before it (the wait before a signal's tone wakes two ticks
    // ahead of it), so that it plays by then rather than race the tone, and rests again when
    // none has come by ExpectedToneWait after `at`. The program does not wake for it alone.
    void expectToneAt(PitTime at) { expectedAt_ = at; }
    void endToneAt(PitTime at) { synth_->endToneAt(at); }
    // Rests the output when nothing has been due for a while, and connects anew to a sound
    // server that went away; called whenever the program wakes. A server that goes away
    // wakes the program with an SDL event.
    void restIfIdle(PitTime now);
    // When restIfIdle has its next errand (resting the output, or asking the server again),
    // so that a program asleep until a key wakes for it.
    PitTime nextErrandAt() const;

    ToneSynth::StartStats startStats() const { return synth_->startStats(); }
    int bufferFrames() const { return output_ ? output_->bufferFrames() : 0; }
    int sampleRate() const { return output_ ? output_->sampleRate() : 0; }
    const char* outputName() const { return output_ ? output_->name() : ""; }
    bool hasOutput() const { return output_ != nullptr; }
    int starts() const { return starts_; } // how often the output was started
    const std::vector<PitTime>& startTimes() const { return startTimes_; } // the first ones
    int dryRuns() const { return dryRuns_; }       // how often the output ran dry while playing
    int reconnects() const { return reconnects_; } // to a sound server that had gone away

    static constexpr PitTime IdleAfter = 2 * PitUnitsPerSecond;
    // A new stream is placed on the sink's clock within a few milliseconds, or tens of them on
    // a busy machine.
    static constexpr PitTime ReadyAhead = PitUnitsPerSecond / 5;
    static constexpr PitTime ExpectedToneWait = PitUnitsPerSecond / 2;
    static constexpr std::size_t StartTimesKept = 4096;
    static constexpr PitTime ReconnectEvery = 2 * PitUnitsPerSecond;
    static constexpr PitTime AskSilentServerEvery = 30 * PitUnitsPerSecond;
    // A stream not yet asked for its second chunk is looked at again this soon.
    static constexpr PitTime StartingLookEvery = PitUnitsPerSecond / 50;
    static constexpr PitTime NoErrand = PitTime{1} << 60;

  private:
    Speaker(const SteadyPitClock& clock, PitTime serverLatency);
    void prepare(int sampleRate, PitTime latency);
    void play(PitTime until);
    void runUntil(PitTime idleFrom);
    void readyForExpectedTone(PitTime now);
    void reconnectIfLost(PitTime now);
    void fill(float* out, int frames, PitTime ahead) override;
    void fillDue(float* out, int frames, long long dueUsec, PitTime latency) override;
    void onFeedingThread() override { raisePriority(); }
    std::optional<PitTime> settledAhead() const override;
    void raisePriority();
    bool outputPlays() const { return output_->playing(fills_); }
    void outputLost() override;
    void streamRestarts() override {
        restart_ = true;
        ++dryRuns_;
    }

    const SteadyPitClock& clock_;
    const PitTime serverLatency_;
    std::unique_ptr<ToneSynth> synth_;
    std::unique_ptr<StreamClock> streamClock_;
    std::unique_ptr<AudioOutput> output_; // none while a sound server does not answer
    std::atomic<bool> restart_{true};
    std::atomic<int> fills_{0}; // chunks asked for since the output started
    std::atomic<int> dryRuns_{0};
    std::atomic<bool> raised_{false};
    bool running_ = false;
    PitTime idleFrom_ = 0;
    int starts_ = 0;
    std::vector<PitTime> startTimes_;
    std::optional<PitTime> expectedAt_; // the next tone, as the program expects it
    bool throughServer_ = false;        // through a PulseAudio server, which can be connected anew
    PitTime nextReconnect_ = 0;
    PitTime lookedAt_ = 0; // the last call of restIfIdle
    int reconnects_ = 0;
};

} // namespace trainer
