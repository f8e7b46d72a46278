#include "backends/sdl/SinkTimeline.h"

#include <algorithm>
#include <cmath>

namespace trainer {

SinkTimeline::SinkTimeline(int sampleRate)
    : nominalUsec_(1e6 / sampleRate), frameUsec_(nominalUsec_) {}

void SinkTimeline::observe(std::int64_t frame, long long heardUsec) {
    const auto heard = static_cast<double>(heardUsec);
    if (!known_ || std::fabs(heard - static_cast<double>(heardAt(frame))) > FarOffUsec) {
        known_ = true;
        anchorFrame_ = learnFrom_ = frame;
        anchorUsec_ = heard;
        moved_ = 0;
        windowReports_ = 0;
        windowLeast_ = std::numeric_limits<double>::max();
        return;
    }
    const double error = heard - static_cast<double>(heardAt(frame));
    if (error < 0) {
        move(frame, error);
    }
    windowLeast_ = std::min(windowLeast_, std::max(error, 0.0));
    if (++windowReports_ == WindowReports) {
        if (windowLeast_ > 0) {
            move(frame, TakeUp * windowLeast_);
        }
        windowReports_ = 0;
        windowLeast_ = std::numeric_limits<double>::max();
    }
    learnRate(frame);
}

void SinkTimeline::move(std::int64_t frame, double byUsec) {
    anchorUsec_ = static_cast<double>(heardAt(frame)) + byUsec;
    anchorFrame_ = frame;
    moved_ += byUsec;
}

// What the timeline was moved by over a long span is the rate's part; over a short one it
// would be mostly the reports' own error.
void SinkTimeline::learnRate(std::int64_t frame) {
    const auto frames = static_cast<double>(frame - learnFrom_);
    if (frames * frameUsec_ < LearnAfterUsec) {
        return;
    }
    skew_ = std::clamp(skew_ + Learn * moved_ / frames, -MaxSkew * nominalUsec_,
                       MaxSkew * nominalUsec_);
    frameUsec_ = nominalUsec_ + skew_;
    learnFrom_ = frame;
    moved_ = 0;
}

long long SinkTimeline::heardAt(std::int64_t frame) const {
    return std::llround(anchorUsec_ + static_cast<double>(frame - anchorFrame_) * frameUsec_);
}

std::int64_t SinkTimeline::frameHeardFrom(long long usec) const {
    const double frames = (static_cast<double>(usec) - anchorUsec_) / frameUsec_;
    return anchorFrame_ + static_cast<std::int64_t>(std::ceil(frames - 1e-6));
}

} // namespace trainer
