#include "backends/sdl/StreamClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace trainer {
namespace {

constexpr int Rate = 48000;
constexpr PitTime Ms = PitUnitsPerSecond / 1000;
constexpr PitTime Target = 20 * Ms;

// A sound device asking for chunks of `request` frames, each `queue` before its first frame
// plays, answered up to `lateBy` late. A server reports how far ahead the chunk sounds; a
// plain device is taken to sound one chunk after the request, however late it was answered.
struct Device {
    const char* name;
    int request;
    PitTime queue;
    PitTime lateBy;
    double drift; // the device's clock runs this much faster than the program's
    bool reportsAhead;
};

struct Played {
    PitTime leastLatency = 0, mostLatency = 0; // from a frame's due time to its sound
    PitTime worstEarly = 0;                    // a frame rendered before it was due, by this much
    // The most the latency changed between two chunks Span apart: what two tones that far
    // apart in the program lie off their span as heard.
    PitTime worstSpanError = 0;
};

// 35 clock ticks, the span of two signals at speed 6.
constexpr PitTime Span = 35 * PitUnitsPerTick;

// Plays `seconds` of the device through the clock, with figures from `from` seconds on. From
// `stallAt` on, the device sounds everything `stall` later.
Played play(const Device& device, double seconds, double from = 1, PitTime stallAt = -1,
            PitTime stall = 0) {
    StreamClock clock(Rate, Target);
    std::mt19937 random(7);
    std::uniform_int_distribution<PitTime> late(0, device.lateBy);
    Played run{PitUnitsPerSecond, -PitUnitsPerSecond, 0};
    PitTime firstSound = PitUnitsPerSecond;
    std::vector<PitTime> latencies; // of each chunk, from `from` on
    for (std::int64_t frame = 0; frame < seconds * Rate; frame += device.request) {
        auto sounds = static_cast<PitTime>(std::llround(
            static_cast<double>(frame) * PitUnitsPerSecond / Rate / (1 + device.drift)));
        sounds += firstSound + (stallAt >= 0 && sounds >= stallAt ? stall : 0);
        PitTime asked = sounds - device.queue;
        PitTime now = asked + late(random);
        PitTime ahead = device.reportsAhead ? sounds - now : device.queue;
        PitTime due = clock.place(now, device.request, ahead);
        if (frame < from * Rate) {
            continue;
        }
        PitTime chunk = static_cast<PitTime>(device.request) * PitUnitsPerSecond / Rate;
        run.leastLatency = std::min(run.leastLatency, sounds - due);
        run.mostLatency = std::max(run.mostLatency, sounds - due);
        run.worstEarly = std::max(run.worstEarly, due + chunk - now);
        latencies.push_back(sounds - due);
    }
    const auto span = static_cast<std::size_t>(Span * Rate / PitUnitsPerSecond / device.request);
    for (std::size_t i = span; i < latencies.size(); ++i) {
        run.worstSpanError =
            std::max<PitTime>(run.worstSpanError, std::llabs(latencies[i] - latencies[i - span]));
    }
    return run;
}

TEST(StreamClockTest, EveryFrameSoundsTheSameTimeAfterItIsDueAndIsRenderedByThen) {
    const Device devices[] = {
        {"server, prompt", 240, 15 * Ms, 0, 0, true},
        {"server, answered up to 10 ms late", 240, 15 * Ms, 10 * Ms, 0, true},
        {"plain device, answered up to 4 ms late", 256, 5 * Ms, 4 * Ms, 0, false},
        {"server, its clock 300 ppm fast", 240, 15 * Ms, 2 * Ms, 300e-6, true},
        {"server, its clock 300 ppm slow", 240, 15 * Ms, 2 * Ms, -300e-6, true},
        {"plain device, its clock 300 ppm fast", 256, 5 * Ms, 2 * Ms, 300e-6, false},
    };
    for (const Device& device : devices) {
        Played run = play(device, 120);
        // Two minutes of 300 ppm are 36 ms; what is left of it is a third of a millisecond.
        EXPECT_LT(run.mostLatency - run.leastLatency, Ms / 2) << device.name;
        EXPECT_GE(run.leastLatency, Target - Ms / 2) << device.name;
        EXPECT_LE(run.worstEarly, 0) << device.name << ": a frame rendered before it was due";
    }
}

// Following the device's clock moves the tones against each other: in steps, a drift of a
// few hundred ppm put tones two seconds apart up to 0.1 ms off their span. (A plain device reports
// no latency: what is followed there is the lateness of its requests, no finer than that.)
TEST(StreamClockTest, TonesSecondsApartKeepTheirSpanOnADeviceWhoseClockDrifts) {
    const Device devices[] = {
        {"server, its clock 180 ppm fast", 240, 15 * Ms, 2 * Ms, 180e-6, true},
        {"server, its clock 300 ppm slow", 240, 15 * Ms, 2 * Ms, -300e-6, true},
        {"server on the program's clock", 240, 15 * Ms, 2 * Ms, 0, true},
    };
    for (const Device& device : devices) {
        // From the eighth second on: the clock has learned the device's rate by then.
        Played run = play(device, 60, 8);
        // One frame is 0.021 ms.
        EXPECT_LE(run.worstSpanError, Ms / 50) << device.name;
    }
}

TEST(StreamClockTest, ADeviceThatAsksFurtherAheadThanTheLatencyKeepsItsFramesDueByRendering) {
    StreamClock clock(Rate, Target);
    PitTime now = PitUnitsPerSecond;
    PitTime chunk = 1440 * PitUnitsPerSecond / Rate; // 30 ms, asked 25 ms before it sounds
    PitTime due = clock.place(now, 1440, 25 * Ms);
    EXPECT_EQ(clock.latency(), 25 * Ms + chunk + StreamClock::DriftRoom);
    EXPECT_LE(due + chunk, now);
}

TEST(StreamClockTest, AStalledDeviceIsTakenAfreshInsteadOfFollowedSlowly) {
    Device plain{"plain device", 256, 5 * Ms, 0, 0, false};
    // From its fifth second on, every frame sounds 200 ms later than before; a second later
    // the frames are due at the latency again.
    Played run = play(plain, 10, 6, 5 * PitUnitsPerSecond, 200 * Ms);
    EXPECT_NEAR(static_cast<double>(run.leastLatency), static_cast<double>(Target),
                static_cast<double>(Ms) / 5);
    EXPECT_NEAR(static_cast<double>(run.mostLatency), static_cast<double>(Target),
                static_cast<double>(Ms) / 5);
}

TEST(StreamClockTest, ARestartedStreamIsDueAtTheLatencyAgain) {
    StreamClock clock(Rate, Target);
    PitTime now = PitUnitsPerSecond;
    for (int i = 0; i < 100; ++i, now += 5 * Ms) {
        clock.place(now, 240, 10 * Ms);
    }
    clock.restart();
    now += 3 * PitUnitsPerSecond + 3 * Ms; // the device rested, and started anew
    PitTime due = clock.place(now, 240, 10 * Ms);
    EXPECT_EQ(now + 10 * Ms - due, Target);
}

} // namespace
} // namespace trainer
