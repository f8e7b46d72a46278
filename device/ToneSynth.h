#pragma once

#include "device/Pit.h"
#include "device/SineTone.h"
#include "device/ToneRecord.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace trainer {

// The PC speaker as a square wave that follows the tone schedule on the program's clock, or,
// for a tone that asks for it, a sine with raised-cosine edges (SineTone).
// The audio thread renders; the program thread schedules. A tone plays for its whole length
// from the first sample at or after its start, and a tone due while another still sounds
// follows it directly, so queued tones join without a gap.
class ToneSynth {
  public:
    struct StartStats {
        int count = 0;
        PitTime worstDelay = 0; // latest sounding of a first sample after its tone's start
        PitTime totalDelay = 0;
    };

    explicit ToneSynth(int sampleRate);

    void schedule(const ToneRecord& tone);
    // The latest sine tone, queued or sounding, ends at `at` when that is sooner, its falling
    // edge moved to end there.
    void endToneAt(PitTime at);
    // Fills `frames` mono samples, the first of which is due at program time `start` and
    // sounds `latency` after that.
    void render(float* out, int frames, PitTime start, PitTime latency = 0);
    // The same for frames counted from program time 0: frame n is due at n / sampleRate
    // seconds exactly, however the frames are split into calls.
    void renderFrames(float* out, int frames, std::int64_t firstFrame);
    StartStats startStats() const;
    // Until when the sound from program time `now` on is settled: the end of the last tone
    // queued or sounding when all are square (a square tone plays out), `now` itself while a
    // sine tone sounds or waits (it may yet be ended sooner), none when all is quiet.
    std::optional<PitTime> settledUntil(PitTime now) const;

    static constexpr float Amplitude = 0.2f;
    // A sine's peak: as loud to the ear as the square wave.
    static constexpr float SineAmplitude = 0.25f;
    // A tone that should have ended this long ago (the sound device stalled) is dropped.
    static constexpr PitTime StaleAfter = PitUnitsPerSecond / 10;

  private:
    template <typename TimeOfFrame>
    void renderEach(float* out, int frames, TimeOfFrame timeOf, PitTime latency);
    template <typename TimeOfFrame>
    int firstFrameAtOrAfter(TimeOfFrame timeOf, int from, int frames) const;
    bool startNextTone(PitTime at, PitTime latency);
    float nextSample();

    const int sampleRate_;
    const float smoothing_;
    mutable std::mutex mutex_;
    std::deque<ToneRecord> queue_;
    StartStats stats_;
    long long remaining_ = 0; // samples left of the sounding tone
    double phase_ = 0;
    double step_ = 0;
    float level_ = 0;
    std::optional<SineTone> sine_; // the sounding tone, when it is a sine
    std::int64_t sineSample_ = 0;
    ToneRecord sounding_; // the tone the sine was made for
    PitTime soundingEndsAt_ = 0;
};

} // namespace trainer
