#include "backends/sdl/SinkTimeline.h"

#include <algorithm>
#include <cmath>

namespace trainer {

SinkTimeline::SinkTimeline(int sampleRate)
    : nominalUsec_(1e6 / sampleRate), frameUsec_(nominalUsec_) {}

void SinkTimeline::observe(std::int64_t frame, long long heardUsec) {
    const auto heard = static_cast<double>(heardUsec);
    if (!known_) {
        known_ = true;
        anchorFrame_ = frame;
        anchorUsec_ = heard;
        first_ = {};
        openWindow();
        return;
    }
    const double error = heard - static_cast<double>(heardAt(frame));
    if (error < 0) {
        move(frame, error);
    }
    if (error < -FarOffUsec) {
        first_ = {}; // the stream jumped ahead: no rate to learn across that
    }
    if (error < windowLeast_) {
        windowLeast_ = error;
        windowBest_ = {frame, heard, true};
    }
    if (++windowReports_ == WindowReports) {
        closeWindow();
    }
}

// The earliest report of each window is the sink's clock as near as the reports tell it: the
// rate is the one between the stream's first such report and the latest, once they lie far
// enough apart that their own errors weigh little in it.
void SinkTimeline::closeWindow() {
    const double least = windowBest_.heardUsec - static_cast<double>(heardAt(windowBest_.frame));
    if (least > FarOffUsec) {
        move(windowBest_.frame, least); // the stream stalled: no rate to learn across that
        first_ = {};
        openWindow();
        return;
    }
    if (!first_.taken) {
        first_ = windowBest_;
    } else {
        const double span = windowBest_.heardUsec - first_.heardUsec;
        if (span >= LearnAfterUsec && windowBest_.frame > first_.frame) {
            const double rate = span / static_cast<double>(windowBest_.frame - first_.frame);
            frameUsec_ =
                std::clamp(rate, nominalUsec_ * (1 - MaxSkew), nominalUsec_ * (1 + MaxSkew));
        }
    }
    if (least > 0) {
        move(windowBest_.frame, TakeUp * least);
    }
    openWindow();
}

void SinkTimeline::openWindow() {
    windowReports_ = 0;
    windowLeast_ = std::numeric_limits<double>::max();
}

void SinkTimeline::move(std::int64_t frame, double byUsec) {
    anchorUsec_ = static_cast<double>(heardAt(frame)) + byUsec;
    anchorFrame_ = frame;
}

long long SinkTimeline::heardAt(std::int64_t frame) const {
    return std::llround(anchorUsec_ + static_cast<double>(frame - anchorFrame_) * frameUsec_);
}

std::int64_t SinkTimeline::frameHeardFrom(long long usec) const {
    const double frames = (static_cast<double>(usec) - anchorUsec_) / frameUsec_;
    return anchorFrame_ + static_cast<std::int64_t>(std::ceil(frames - 1e-6));
}

} // namespace trainer
