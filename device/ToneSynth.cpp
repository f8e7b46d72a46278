#include "device/ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trainer {
namespace {

// A gentle low-pass at about 9 kHz rounds each edge over a few samples, so that a tone's
// start and end do not click, while the wave stays square to the ear.
float edgeSmoothing(int sampleRate) {
    return 1.0f -
           std::exp(-2.0f * std::numbers::pi_v<float> * 9000.0f / static_cast<float>(sampleRate));
}

} // namespace

ToneSynth::ToneSynth(int sampleRate)
    : sampleRate_(sampleRate), smoothing_(edgeSmoothing(sampleRate)) {}

void ToneSynth::schedule(const ToneRecord& tone) {
    if (tone.length() <= 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    auto later = [&](const ToneRecord& queued) { return queued.startsAt > tone.startsAt; };
    queue_.insert(std::find_if(queue_.begin(), queue_.end(), later), tone);
}

void ToneSynth::endToneAt(PitTime at) {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() && queue_.back().wave == ToneWave::Sine) {
        ToneRecord& queued = queue_.back();
        queued.pitLength = std::clamp<PitTime>(at - queued.startsAt, 0, queued.pitLength);
        if (queued.pitLength <= 0) {
            queue_.pop_back();
        }
        return;
    }
    if (!sine_ || remaining_ <= 0) {
        return;
    }
    const std::int64_t samples = std::max<std::int64_t>(
        sineSample_ + 1, std::llround(static_cast<double>(at - sounding_.startsAt) * sampleRate_ /
                                      PitUnitsPerSecond));
    if (samples >= sine_->samples()) {
        return;
    }
    // The same carrier and rising edge, the falling edge ending at the new length.
    sine_.emplace(sampleRate_, sounding_.hertz, samples,
                  std::min(sine_->edgeSamples(), samples / 2), SineAmplitude);
    remaining_ = samples - sineSample_;
}

ToneSynth::StartStats ToneSynth::startStats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

std::optional<PitTime> ToneSynth::settledUntil(PitTime now) const {
    std::lock_guard lock(mutex_);
    const bool sounding = remaining_ > 0 || level_ != 0.0f;
    if (!sounding && queue_.empty()) {
        return std::nullopt;
    }
    auto isSine = [](const ToneRecord& tone) { return tone.wave == ToneWave::Sine; };
    if ((remaining_ > 0 && sine_) || std::any_of(queue_.begin(), queue_.end(), isSine)) {
        return now;
    }
    PitTime until = std::max(now, sounding ? soundingEndsAt_ : now);
    for (const ToneRecord& tone : queue_) {
        until = std::max(until, tone.endsAt());
    }
    return until;
}

void ToneSynth::render(float* out, int frames, PitTime start, PitTime latency) {
    renderEach(
        out, frames,
        [&](int k) { return start + static_cast<PitTime>(k) * PitUnitsPerSecond / sampleRate_; },
        latency);
}

void ToneSynth::renderFrames(float* out, int frames, std::int64_t firstFrame) {
    renderEach(
        out, frames, [&](int k) { return (firstFrame + k) * PitUnitsPerSecond / sampleRate_; }, 0);
}

template <typename TimeOfFrame>
void ToneSynth::renderEach(float* out, int frames, TimeOfFrame timeOf, PitTime latency) {
    std::lock_guard lock(mutex_);
    for (int k = 0; k < frames; ++k) {
        if (remaining_ == 0 && !startNextTone(timeOf(k), latency)) {
            phase_ = 0;
            if (level_ == 0.0f) {
                // Silence until the next tone is due: written at once, not sample by sample.
                const int silentTo = firstFrameAtOrAfter(timeOf, k, frames);
                std::fill(out + k, out + silentTo, 0.0f);
                k = silentTo - 1;
                continue;
            }
        }
        out[k] = nextSample();
    }
}

// The first frame from `from` on that is due at or after the next queued tone's start; all
// of them when none is queued. The frames' times grow with k, so a bisection finds it.
template <typename TimeOfFrame>
int ToneSynth::firstFrameAtOrAfter(TimeOfFrame timeOf, int from, int frames) const {
    if (queue_.empty()) {
        return frames;
    }
    const PitTime due = queue_.front().startsAt;
    int low = from;
    int high = frames;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (timeOf(middle) >= due) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return std::max(low, from + 1);
}

float ToneSynth::nextSample() {
    if (remaining_ > 0 && sine_) {
        float value = 0;
        sine_->render(&value, sineSample_++, 1);
        --remaining_;
        // The sine's own edges end it: the square wave's smoothing has nothing to round off.
        level_ = remaining_ > 0 ? value : 0;
        return value;
    }
    float target = 0;
    if (remaining_ > 0) {
        if (step_ > 0) {
            target = phase_ < 0.5 ? Amplitude : -Amplitude;
        }
        phase_ += step_;
        phase_ -= std::floor(phase_);
        --remaining_;
    }
    level_ += (target - level_) * smoothing_;
    return level_;
}

bool ToneSynth::startNextTone(PitTime at, PitTime latency) {
    while (!queue_.empty() && queue_.front().endsAt() + StaleAfter <= at) {
        queue_.pop_front();
    }
    if (queue_.empty() || queue_.front().startsAt > at) {
        return false;
    }
    ToneRecord tone = queue_.front();
    queue_.pop_front();
    remaining_ = std::max<long long>(
        1, std::llround(static_cast<double>(tone.length()) * sampleRate_ / PitUnitsPerSecond));
    // Above half the sample rate a square wave cannot be drawn; such a tone is silent.
    double hertz = tone.hertz * 2 < static_cast<float>(sampleRate_) ? tone.hertz : 0;
    step_ = std::max(0.0, hertz) / sampleRate_;
    sine_.reset();
    if (tone.wave == ToneWave::Sine) {
        sine_.emplace(sampleRate_, std::max(0.0, hertz), remaining_,
                      SineTone::edgeSamplesOf(sampleRate_, tone.edgeMilliseconds, remaining_),
                      SineAmplitude);
        sineSample_ = 0;
        sounding_ = tone;
        sounding_.hertz = static_cast<float>(std::max(0.0, hertz));
    }
    soundingEndsAt_ = at + tone.length();
    PitTime delay = at + latency - tone.startsAt;
    ++stats_.count;
    stats_.totalDelay += delay;
    stats_.worstDelay = std::max(stats_.worstDelay, delay);
    return true;
}

} // namespace trainer
