#pragma once

#include "PulseServer.h"
#include "support/ChildProcess.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trainer::testing {

// A tone as the program scheduled it, on the machine's monotonic clock.
struct DueTone {
    std::int64_t dueNs = 0;
    std::int64_t lengthNs = 0;
};

// How a scheduled tone came out of the sound server.
struct HeardTone {
    bool found = false;
    bool joined = false;     // sounding on from the tone before it: where it began cannot be heard
    double startMs = 0;      // first loud sample after the tone was due
    double lengthMs = 0;     // to the last loud sample before the sound stops
    double endMs = 0;        // the end of that sample after the tone's due end
    double longestGapMs = 0; // the longest quiet run inside the tone: a hole
};

// Sound recorded from a sink's monitor: its samples, and for each read the sample count it
// ended at and when it came, on the machine's monotonic clock. The sink passes its samples on
// at its own steady rate, so they are put on one line for the whole recording: its slope that
// rate, from the soonest read of the first third to the soonest of the last, and the line as
// early as the reads allow (a read can come late, never early). The times are those at which
// the server passed the sound on. Put by the reads within a second of each alone, the samples
// moved with how soon the server happened to hand each stretch on: tones whole ticks apart
// on the sink came up to 0.17 ms off.
struct Recording {
    static constexpr int Rate = 48000;
    struct Read {
        std::int64_t endSample;
        std::int64_t atNs;
    };
    struct SampleClock {
        double firstNs = 0;
        double nsPerSample = 1e9 / Rate;
        std::int64_t timeOfNs(std::int64_t sample) const;
    };
    std::vector<std::int16_t> samples;
    std::vector<Read> reads;

    // Each due tone as heard; one that never sounded is not found.
    std::vector<HeardTone> hear(const std::vector<DueTone>& tones) const;
    SampleClock clock() const;
    bool loud(std::int64_t sample) const;
};

// The sound of a PulseServer's null sink as parec records it from the monitor.
class MonitorRecorder {
  public:
    explicit MonitorRecorder(const PulseServer& server);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool recording() const { return parec_ && parec_->started(); }
    void stop();
    std::size_t samples() const;
    // Each due tone as heard; one that never sounded is not found.
    std::vector<HeardTone> hear(const std::vector<DueTone>& tones) const;

    static constexpr int Rate = Recording::Rate;

  private:
    void readLoop(int fd);

    std::unique_ptr<ChildProcess> parec_;
    std::thread reader_;
    mutable std::mutex mutex_;
    Recording recording_;
};

// The rhythm as heard: for each two tones one after the other, both heard and neither joined,
// how far the time between their first sounds lies from a whole number of clock ticks, in
// ms, on the machine's clock as the recording's line puts the samples.
std::vector<double> tickRhythmErrorsMs(const std::vector<DueTone>& due,
                                       const std::vector<HeardTone>& heard);

// The tones in a probe's output ("toneDueNs N lengthNs M" lines).
std::vector<DueTone> dueTones(const std::string& probeOutput);

} // namespace trainer::testing
