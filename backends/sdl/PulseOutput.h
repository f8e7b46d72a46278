#pragma once

#include "backends/sdl/AudioOutput.h"
#include "backends/sdl/SinkTimeline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_timing_info;
struct pa_mainloop_api;
struct pa_time_event;
struct timeval;

namespace trainer {

// The speaker as one mono stream on a PulseAudio server (PipeWire's too), written where each
// frame is to sound rather than as the server asks. The stream plays from the moment it is
// made; where nothing is written the server plays silence. Every frame is placed by the
// server's own timing reports (SinkTimeline) to sound a constant latency after it is due, and
// is written once it is settled: a square tone in whole as soon as it is scheduled; what is
// not settled ahead (a sine tone, which may yet be ended sooner, the fading of a tone's last
// edge) as it comes due, a few milliseconds at a time, up to a millisecond short of the
// latency ahead of what the sink reads. While tones sound the stream's
// thread thus wakes only for the server's rare requests and reports, and a busy machine can
// hold it up a long way before a tone breaks. Between stretches of tones the stream is taken
// off the server: it asks for nothing, the stream's thread sleeps, and the sink can rest.
class PulseOutput final : public AudioOutput {
  public:
    // Null when no server answers within ConnectTimeoutUsec (none is ever started for it);
    // the reason in `whyNot`, NoAnswer for a server that is there but silent.
    // Each frame sounds `latency` after it is due, unless the server reads further ahead.
    static std::unique_ptr<PulseOutput> connect(SampleSource& source, PitTime latency,
                                                std::string& whyNot);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    bool start() override;
    void stop() override;
    int sampleRate() const override { return Rate; }
    int bufferFrames() const override { return RequestFrames; }
    PitTime latency() const override { return targetUsec_ * PitUnitsPerSecond / 1'000'000; }
    void wake() override;
    bool playing(int fills) const override;
    const char* name() const override { return "pulseaudio"; }
    bool lost() const override;

    static constexpr int Rate = 48000;
    // How far ahead of the sound the sink is asked to read, and the time a write may take to
    // reach it; the rest of the latency is what the program may be late by.
    static constexpr long long SinkAheadUsec = 3'000;
    static constexpr long long GuardUsec = 1'000;
    // The server asks for this much at a time (nothing is written for it but what is settled),
    // and may be given this much ahead of what it reads.
    static constexpr int RequestFrames = Rate / 10;
    static constexpr int AheadFrames = Rate / 4;
    static constexpr int GridFrames = Rate / 1000;
    static constexpr int ChunkFrames = 80 * GridFrames;
    static constexpr unsigned long long ConnectTimeoutUsec = 1'000'000;
    static constexpr unsigned long long TimingEveryUsec = 250'000;
    // A new stream is asked again this soon until the sink has read from it, for as long as
    // a tone due as it started could still be placed in time; from then on less often: an
    // idle sink may read from a new stream only after hundreds of milliseconds.
    static constexpr unsigned long long StartingTimingUsec = 250;
    static constexpr long long StartingSoonForUsec = 10'000;
    static constexpr unsigned long long StartingLateTimingUsec = 2'000;
    static constexpr int StartingReports = 3;
    static constexpr int BurstReports = 3;
    static constexpr const char* NoAnswer = "the PulseAudio server does not answer";

  private:
    class Deadline;
    enum class Progress { Waiting, Ready, Failed };
    PulseOutput(SampleSource& source, PitTime latency);
    bool open(std::string& whyNot);
    bool openStream(const Deadline& deadline, std::string& whyNot);
    template <typename ProgressOf>
    bool waitUntilReady(ProgressOf progress, const Deadline& deadline, std::string& whyNot);
    void closeStream();
    void writeSettled();
    std::int64_t firstWritable(long long now) const;
    void skipTo(std::int64_t frame);
    void draw(std::int64_t until);
    void writePending();
    void fillWithSilence(std::int64_t until);
    void writeAt(std::int64_t frame, const float* samples, int frames);
    void wakeIn(unsigned long long usec);
    void askTiming();
    void take(const pa_timing_info& timing);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onTiming(pa_stream* stream, int success, void* self);
    static void onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onReportTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    SampleSource& source_;
    const long long targetUsec_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* timer_ = nullptr;       // the next draw
    pa_time_event* reportTimer_ = nullptr; // the next report
    // Guarded by the loop's lock, like the stream.
    SinkTimeline timeline_{Rate};
    pa_operation* timing_ = nullptr; // the report asked for, until it comes
    long long sinkAheadUsec_ = 0;    // how far ahead of its sound the sink reads, at most
    long long latencyUsec_ = targetUsec_;
    long long openedUsec_ = 0;   // when the stream was made
    std::int64_t next_ = 0;      // the next frame to draw
    std::int64_t written_ = 0;   // the end of the last write: what the server holds ends there
    std::int64_t filled_ = 0;    // silence is written up to here
    bool placed_ = false;        // the stream's start is placed on the timeline
    int burst_ = 0;              // reports in a row so far
    std::vector<float> pending_; // drawn from pendingFrom_ up to next_, not yet written
    std::int64_t pendingFrom_ = 0;
    bool sounding_ = false; // the sound went on past the last frame drawn
    std::vector<float> silence_;
};

} // namespace trainer
