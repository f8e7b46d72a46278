#pragma once

#include <cstdint>
#include <vector>

namespace trainer {

// One sine tone of a whole number of samples whose loudness rises over its first edge samples
// and falls over its last ones along a raised cosine, so that it starts and stops without a
// click. Sample k of n is peak · envelope(k) · sin(2π · hertz · k / rate), with the envelope
// ½ (1 − cos(π (k + ½) / edge)) on the rising edge and its mirror image on the falling one:
// the first and last samples are the quietest but not silent, and none lies outside the tone.
// The carrier is drawn by a rotating phasor, renewed from the exact sine now and then, so an
// hour of tones costs a few multiplications a sample.
class SineTone {
  public:
    SineTone(int sampleRate, double hertz, std::int64_t samples, std::int64_t edgeSamples,
             float peak);

    std::int64_t samples() const { return samples_; }
    std::int64_t edgeSamples() const { return edge_; }
    // Adds nothing, writes: out[i] is sample `from + i` of the tone, for `count` samples
    // within the tone.
    void render(float* out, std::int64_t from, std::int64_t count);
    double envelope(std::int64_t k) const;

    static std::int64_t edgeSamplesOf(int sampleRate, double edgeMilliseconds,
                                      std::int64_t samples);

  private:
    void seek(std::int64_t k);

    double step_;
    std::int64_t samples_;
    std::int64_t edge_;
    float peak_;
    std::vector<double> rise_; // the envelope over the rising edge
    std::int64_t next_ = -1;   // the sample the phasor stands at
    double cosine_ = 1;
    double sine_ = 0;
};

} // namespace trainer
