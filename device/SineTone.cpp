/*
 * Computes a tone block by block from a phasor and a table of the rising edge, which also serves
 * the falling edge read backwards. The constructor fixes length and edge; render carries the
 * phasor's state from call to call, so blocks asked for in order cost no new sine.
 */
#include "device/SineTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trainer {
namespace {

// How often the phasor is set again from the exact sine, against its slow drift in amplitude.
constexpr std::int64_t RenewEvery = 4096;

} // namespace

// The edge is held to half the length, so rise and fall cannot overlap; a negative length gives an
// empty tone.
SineTone::SineTone(int sampleRate, double hertz, std::int64_t samples, std::int64_t edgeSamples,
                   float peak)
    : step_(2 * std::numbers::pi * hertz / sampleRate),
      samples_(std::max<std::int64_t>(0, samples)),
      edge_(std::clamp<std::int64_t>(edgeSamples, 0, samples_ / 2)), peak_(peak) {
    rise_.resize(static_cast<std::size_t>(edge_));
    // With an edge of 2 samples the table holds about 0.146 and 0.854.
    for (std::int64_t k = 0; k < edge_; ++k) {
        rise_[static_cast<std::size_t>(k)] =
            0.5 * (1 - std::cos(std::numbers::pi * (static_cast<double>(k) + 0.5) /
                                static_cast<double>(edge_)));
    }
}

std::int64_t SineTone::edgeSamplesOf(int sampleRate, double edgeMilliseconds,
                                     std::int64_t samples) {
    const auto edge = static_cast<std::int64_t>(std::llround(edgeMilliseconds * sampleRate / 1000));
    return std::clamp<std::int64_t>(edge, 0, samples / 2);
}

double SineTone::envelope(std::int64_t k) const {
    if (k < 0 || k >= samples_) {
        return 0;
    }
    if (k < edge_) {
        return rise_[static_cast<std::size_t>(k)];
    }
    // In a tone of 10 samples with an edge of 2, sample 8 takes rise_[1] and sample 9 rise_[0].
    if (k >= samples_ - edge_) {
        return rise_[static_cast<std::size_t>(samples_ - 1 - k)];
    }
    return 1;
}

void SineTone::seek(std::int64_t k) {
    cosine_ = std::cos(step_ * static_cast<double>(k));
    sine_ = std::sin(step_ * static_cast<double>(k));
    next_ = k;
}

void SineTone::render(float* out, std::int64_t from, std::int64_t count) {
    const double turnCos = std::cos(step_);
    const double turnSin = std::sin(step_);
    const std::int64_t end = from + count;
    for (std::int64_t k = from; k < end;) {
        // next_ starts at -1, so the first block seeks, as does one that doesn't follow on from
        // the last.
        if (k != next_ || k % RenewEvery == 0) {
            seek(k);
        }
        // Up to the next renewal the phasor only turns.
        const std::int64_t runEnd = std::min(end, (k / RenewEvery + 1) * RenewEvery);
        for (; k < runEnd; ++k) {
            *out++ = static_cast<float>(peak_ * envelope(k) * sine_);
            // The new cosine waits in c because the sine's turn still needs the old one.
            const double c = cosine_ * turnCos - sine_ * turnSin;
            sine_ = sine_ * turnCos + cosine_ * turnSin;
            cosine_ = c;
        }
        next_ = runEnd;
    }
}

} // namespace trainer
