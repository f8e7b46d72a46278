/*
 * Turns a timeline's milliseconds into tones, either as samples rendered block by block or as
 * records for the speaker. Both paths clamp the tone first and round each edge from its own time,
 * so rounding errors do not add up along the text.
 */
#include "course/ToneRender.h"

#include <algorithm>
#include <cmath>

namespace trainer {

CourseTone CourseTone::clamped() const {
    return {std::clamp(hertz, MinHertz, MaxHertz), std::clamp(edgeMs, MinEdgeMs, MaxEdgeMs)};
}

std::int64_t sampleOfMs(double ms, int sampleRate) {
    return std::llround(ms * sampleRate / 1000);
}

PitTime pitOfMs(double ms) {
    return std::llround(ms * PitUnitsPerSecond / 1000);
}

ToneRender::ToneRender(const SignalTimeline& timeline, CourseTone tone, int sampleRate)
    : tone_(tone.clamped()), sampleRate_(sampleRate),
      total_(sampleOfMs(timeline.lengthMs, sampleRate)) {
    spans_.reserve(timeline.elements.size());
    for (const SignalElement& element : timeline.elements) {
        spans_.push_back(
            {sampleOfMs(element.startMs, sampleRate), sampleOfMs(element.endMs(), sampleRate)});
    }
}

SineTone& ToneRender::toneOfLength(std::int64_t samples) {
    // Tones are kept by their length in samples and used again, so one is built only for a length
    // not met before.
    auto found = tones_.find(samples);
    if (found == tones_.end()) {
        found = tones_
                    .try_emplace(samples, sampleRate_, tone_.hertz, samples,
                                 SineTone::edgeSamplesOf(sampleRate_, tone_.edgeMs, samples), Peak)
                    .first;
    }
    return found->second;
}

void ToneRender::render(float* out, std::int64_t from, std::int64_t count) {
    std::fill(out, out + count, 0.0f);
    const std::int64_t to = from + count;
    // The spans are in time order, so this finds the first one not yet over at from.
    auto span = std::upper_bound(spans_.begin(), spans_.end(), from,
                                 [](std::int64_t at, const Span& s) { return at < s.end; });
    for (; span != spans_.end() && span->start < to; ++span) {
        const std::int64_t begin = std::max(span->start, from);
        const std::int64_t end = std::min(span->end, to);
        // A tone cut by the block's edge goes on at the right sample: with a span of 100 to 300
        // and a block of 150 to 250, 100 samples are written from out on, starting 50 into the
        // tone.
        toneOfLength(span->end - span->start)
            .render(out + (begin - from), begin - span->start, end - begin);
    }
}

std::vector<ToneRecord> speakerTones(const SignalTimeline& timeline, CourseTone tone,
                                     PitTime start) {
    const CourseTone t = tone.clamped();
    std::vector<ToneRecord> tones;
    tones.reserve(timeline.elements.size());
    for (const SignalElement& element : timeline.elements) {
        const PitTime begins = start + pitOfMs(element.startMs);
        // The length is taken between two rounded edges, so the tone ends exactly on the rounded
        // end.
        const PitTime ends = start + pitOfMs(element.endMs());
        tones.push_back(sineTone(begins, ends - begins, static_cast<float>(t.hertz),
                                 static_cast<float>(t.edgeMs)));
    }
    return tones;
}

} // namespace trainer
