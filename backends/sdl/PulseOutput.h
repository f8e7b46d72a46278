#pragma once

#include "backends/sdl/AudioOutput.h"

#include <cstdint>
#include <memory>
#include <string>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace trainer {

// The speaker as one mono stream on a PulseAudio server (PipeWire's too). The server keeps
// QueueFrames of sound queued and asks for RequestFrames at a time, so a request may come
// almost a whole queue late before the sound breaks. Between tones the stream is taken off
// the server: it asks for nothing, the stream's thread sleeps, and the sink can rest.
//
// When each frame will sound is taken from the server's own timing reports, asked for every
// TimingEveryUsec while the stream runs and at each start: a report says when the next frame
// written will sound, and until the next one the frames after it follow at the stream's
// rate. (The library's own interpolation between reports smooths them, and ran a few
// hundred ppm off the sink's clock.) A new stream is written to once its first report has
// come.
class PulseOutput final : public AudioOutput {
  public:
    // Null when no server answers within ConnectTimeoutUsec (none is ever started for it);
    // the reason in `whyNot`, NoAnswer for a server that is there but silent.
    static std::unique_ptr<PulseOutput> connect(SampleSource& source, std::string& whyNot);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    bool start() override;
    void stop() override;
    int sampleRate() const override { return Rate; }
    int bufferFrames() const override { return RequestFrames; }
    PitTime latency() const override { return Latency; }
    const char* name() const override { return "pulseaudio"; }
    bool lost() const override;

    static constexpr int Rate = 48000;
    static constexpr int QueueFrames = Rate / 50;    // 20 ms
    static constexpr int RequestFrames = Rate / 200; // 5 ms
    static constexpr PitTime Latency = QueueFrames * PitUnitsPerSecond / Rate;
    static constexpr unsigned long long ConnectTimeoutUsec = 1'000'000;
    static constexpr unsigned long long TimingEveryUsec = 50'000;
    // More than the sink's and the machine's clocks drift apart.
    static constexpr unsigned long long DriftPpm = 300;
    static constexpr const char* NoAnswer = "the PulseAudio server does not answer";

  private:
    class Deadline;
    enum class Progress { Waiting, Ready, Failed };
    explicit PulseOutput(SampleSource& source);
    bool open(std::string& whyNot);
    bool openStream(const Deadline& deadline, std::string& whyNot);
    template <typename ProgressOf>
    bool waitUntilReady(ProgressOf progress, const Deadline& deadline, std::string& whyNot);
    void closeStream();
    void write(std::size_t bytes);
    void askTiming();
    // A timing report: at `atUsec`, the next frame to be written sounded `aheadUsec` later.
    struct Report {
        unsigned long long atUsec = 0;
        long long aheadUsec = 0;
        unsigned long long doubtUsec = 0;
    };
    void take(const Report& report);
    void use(const Report& report);
    long long ahead(unsigned long long now) const;

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onTiming(pa_stream* stream, int success, void* self);

    SampleSource& source_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Guarded by the loop's lock, like the stream.
    std::int64_t written_ = 0;       // bytes written since the stream was made
    pa_operation* timing_ = nullptr; // the report asked for, until it comes
    unsigned long long timingAskedAt_ = 0;
    bool observed_ = false; // the report in use holds for the stream as it runs now
    Report used_;
    std::int64_t usedWritten_ = 0; // written_ when the report came
};

} // namespace trainer
