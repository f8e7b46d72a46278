#pragma once

#include "course/SignalTimeline.h"
#include "device/Pit.h"
#include "device/SineTone.h"
#include "device/ToneRecord.h"

#include <cstdint>
#include <map>
#include <vector>

namespace trainer {

// The course's tone: a sine of 400 to 1000 Hz whose edges rise and fall over 1 to 10 ms.
struct CourseTone {
    static constexpr double MinHertz = 400;
    static constexpr double MaxHertz = 1000;
    static constexpr double MinEdgeMs = 1;
    static constexpr double MaxEdgeMs = 10;

    double hertz = 700;
    double edgeMs = 5;

    CourseTone clamped() const; // each value brought into its range
};

inline constexpr int CourseSampleRate = 44100;

// The sample at which a moment of the timeline falls: the nearest one.
std::int64_t sampleOfMs(double ms, int sampleRate);

// A timeline as sound: each element a sine tone (SineTone) from the sample of its start up to
// the sample of its end, silence elsewhere, exactly zero. Rendered in pieces of any size, in
// any order, with the same samples.
class ToneRender {
  public:
    static constexpr float Peak = 0.5f; // of full scale

    ToneRender(const SignalTimeline& timeline, CourseTone tone, int sampleRate = CourseSampleRate);

    int sampleRate() const { return sampleRate_; }
    std::int64_t totalSamples() const { return total_; }
    void render(float* out, std::int64_t from, std::int64_t count);

  private:
    struct Span {
        std::int64_t start;
        std::int64_t end;
    };
    SineTone& toneOfLength(std::int64_t samples);

    CourseTone tone_;
    int sampleRate_;
    std::vector<Span> spans_;
    std::int64_t total_;
    std::map<std::int64_t, SineTone> tones_; // by length: a dot or a dash, give or take a sample
};

// The timeline's elements as speaker tones, the first due at program time `start`.
std::vector<ToneRecord> speakerTones(const SignalTimeline& timeline, CourseTone tone,
                                     PitTime start);
PitTime pitOfMs(double ms);

} // namespace trainer
