#include "backends/sdl/SinkTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace trainer {
namespace {

constexpr int Rate = 48000;

// A sink whose frames sound `drift` faster than nominal on the machine's clock, reported on in
// bursts of three every 100 ms; a report tells of the sink's state a little before it is
// made, by a delay drawn up to `mostDelayUsec` (the first of a burst up to twice that).
struct Sink {
    const char* name;
    double drift;
    long long mostDelayUsec;
};

struct Followed {
    double worstAfterSettling = 0; // the timeline off the truth, from 6 s on
    // The most the timeline's error changed between two reports 0.4 s apart, from 6 s on: what
    // two tones that far apart lie off their span as heard.
    double worstSpanChange = 0;
};

Followed follow(const Sink& sink, double seconds) {
    SinkTimeline timeline(Rate);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const double frameUsec = 1e6 / Rate / (1 + sink.drift);
    const double startUsec = 5e6;
    auto truth = [&](std::int64_t frame) {
        return startUsec + static_cast<double>(frame) * frameUsec;
    };
    struct Sample {
        double at;
        double error;
    };
    std::vector<Sample> errors;
    Followed run;
    for (double t = startUsec + 2000; t < startUsec + seconds * 1e6; t += 100'000) {
        for (int burst = 0; burst < 3; ++burst) {
            const double now = t + burst * 300;
            const auto frame = static_cast<std::int64_t>((now + 2000 - startUsec) / frameUsec);
            const double delay =
                unit(random) * static_cast<double>(sink.mostDelayUsec) * (burst == 0 ? 2 : 1);
            timeline.observe(frame, std::llround(truth(frame) + delay));
        }
        // Where a frame written now, 10 ms ahead, would be placed.
        const auto written = static_cast<std::int64_t>((t + 10'000 - startUsec) / frameUsec);
        const double error = static_cast<double>(timeline.heardAt(written)) - truth(written);
        if (t - startUsec >= 6e6) {
            run.worstAfterSettling = std::max(run.worstAfterSettling, std::fabs(error));
            errors.push_back({t, error});
        }
    }
    for (std::size_t i = 0, j = 0; i < errors.size(); ++i) {
        while (j < errors.size() && errors[j].at < errors[i].at + 400'000) {
            ++j;
        }
        if (j < errors.size()) {
            run.worstSpanChange =
                std::max(run.worstSpanChange, std::fabs(errors[j].error - errors[i].error));
        }
    }
    return run;
}

TEST(SinkTimelineTest, FollowsTheEarliestReportsAndTheSinksRate) {
    const Sink sinks[] = {
        {"exact reports, nominal rate", 0, 0},
        {"late reports, nominal rate", 0, 150},
        {"late reports, sink 150 ppm fast", 150e-6, 150},
        {"late reports, sink 150 ppm slow", -150e-6, 150},
        {"late reports, sink 500 ppm fast", 500e-6, 100},
    };
    for (const Sink& sink : sinks) {
        Followed run = follow(sink, 30);
        // Within a few tens of microseconds of the truth, and tones 0.4 s apart well within
        // a tenth of a millisecond of their span.
        EXPECT_LT(run.worstAfterSettling, 60) << sink.name;
        EXPECT_LT(run.worstSpanChange, 40) << sink.name;
    }
}

TEST(SinkTimelineTest, AnEarlierReportMovesItAtOnceALaterOneOnlyInAWindowOfThem) {
    SinkTimeline timeline(Rate);
    EXPECT_FALSE(timeline.known());
    timeline.observe(48'000, 2'000'000);
    ASSERT_TRUE(timeline.known());
    EXPECT_EQ(timeline.heardAt(96'000), 3'000'000);
    EXPECT_EQ(timeline.frameHeardFrom(2'500'000), 72'000);
    // A report 50 us earlier than the timeline: it was late by at least that much.
    std::int64_t frame = 48'000;
    long long heard = 2'000'000;
    auto next = [&](long long late) {
        frame += 480;
        heard += 10'000;
        timeline.observe(frame, heard + late);
    };
    next(-50);
    heard -= 50;
    EXPECT_EQ(timeline.heardAt(frame), heard);
    for (int i = 1; i < SinkTimeline::WindowReports; ++i) {
        next(0);
    }
    // One late report alone moves nothing; a window of them all late moves it a part of the
    // way, by the least of them.
    next(200);
    EXPECT_EQ(timeline.heardAt(frame), heard);
    for (int i = 1; i < SinkTimeline::WindowReports; ++i) {
        next(100 + 10 * i);
    }
    EXPECT_NEAR(static_cast<double>(timeline.heardAt(frame)),
                static_cast<double>(heard) + SinkTimeline::TakeUp * 110, 1);
}

TEST(SinkTimelineTest, AStallIsTakenUpByAWindowOfReportsNotByOne) {
    SinkTimeline timeline(Rate);
    const double frameUsec = 1e6 / Rate / (1 + 200e-6);
    for (std::int64_t frame = 0; frame < 20 * Rate; frame += Rate / 10) {
        timeline.observe(frame, std::llround(1e6 + static_cast<double>(frame) * frameUsec));
    }
    EXPECT_NEAR(timeline.frameUsec(), frameUsec, frameUsec * 20e-6) << "the rate learned";
    // The stream stalled 30 ms: a report alone that says so is taken for a slow one; a
    // window of them moves the timeline there.
    auto stalled = [&](std::int64_t frame) {
        return std::llround(1e6 + static_cast<double>(frame) * frameUsec + 30'000);
    };
    std::int64_t frame = 20 * Rate;
    timeline.observe(frame, stalled(frame));
    EXPECT_NEAR(static_cast<double>(timeline.heardAt(frame)), static_cast<double>(stalled(frame)),
                30'000 + 5);
    // Within the window that holds the first of them and the next.
    for (int i = 1; i < 2 * SinkTimeline::WindowReports; ++i) {
        frame += Rate / 10;
        timeline.observe(frame, stalled(frame));
    }
    EXPECT_NEAR(static_cast<double>(timeline.heardAt(frame)), static_cast<double>(stalled(frame)),
                5);
    EXPECT_NEAR(timeline.frameUsec(), frameUsec, frameUsec * 20e-6) << "the rate kept";
}

} // namespace
} // namespace trainer
