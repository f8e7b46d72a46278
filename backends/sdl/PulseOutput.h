#pragma once

#include "backends/sdl/AudioOutput.h"

#include <memory>
#include <string>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace trainer {

// The speaker as one mono stream on a PulseAudio server (PipeWire's too). The server keeps
// QueueFrames of sound queued and asks for RequestFrames at a time, so a request may come
// almost a whole queue late before the sound breaks. Between tones the stream is corked:
// the server asks for nothing and the stream's thread sleeps.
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
    static constexpr const char* NoAnswer = "the PulseAudio server does not answer";

  private:
    class Deadline;
    enum class Progress { Waiting, Ready, Failed };
    explicit PulseOutput(SampleSource& source);
    bool open(std::string& whyNot);
    bool openStream(const Deadline& deadline, std::string& whyNot);
    template <typename ProgressOf>
    bool waitUntilReady(ProgressOf progress, const Deadline& deadline, std::string& whyNot);
    bool cork(bool corked);
    void write(std::size_t bytes);
    PitTime ahead() const;

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);

    SampleSource& source_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
};

} // namespace trainer
