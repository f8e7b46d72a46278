#include "backends/sdl/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace trainer {
namespace {

// The server's lock, held for the scope: every call on the context or stream needs it.
class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

void forget(pa_operation* operation) {
    if (operation) {
        pa_operation_unref(operation);
    }
}

} // namespace

// The end of the time a connection may take, as a timer on the loop: the thread that waits
// for the server is woken when it has passed, whether the server answered or not.
class PulseOutput::Deadline {
  public:
    Deadline(pa_threaded_mainloop* loop, pa_context* context, pa_usec_t after)
        : loop_(loop), at_(pa_rtclock_now() + after),
          event_(pa_context_rttime_new(context, at_, &Deadline::wake, loop)) {}
    ~Deadline() {
        if (event_) {
            pa_threaded_mainloop_get_api(loop_)->time_free(event_);
        }
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool passed() const { return pa_rtclock_now() >= at_; }

  private:
    static void wake(pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }

    pa_threaded_mainloop* loop_;
    pa_usec_t at_;
    pa_time_event* event_;
};

std::unique_ptr<PulseOutput> PulseOutput::connect(SampleSource& source, std::string& whyNot) {
    std::unique_ptr<PulseOutput> output(new PulseOutput(source));
    if (!output->open(whyNot)) {
        return nullptr;
    }
    return output;
}

PulseOutput::PulseOutput(SampleSource& source) : source_(source) {}

PulseOutput::~PulseOutput() {
    if (!loop_) {
        return;
    }
    {
        LoopLock lock(loop_);
        closeStream();
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::open(std::string& whyNot) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
        whyNot = "no PulseAudio main loop";
        return false;
    }
    LoopLock lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Signal trainer");
    if (!context_) {
        whyNot = "no PulseAudio context";
        return false;
    }
    pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    // The trainer starts no process: without a running server it goes without this one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        whyNot = pa_strerror(pa_context_errno(context_));
        return false;
    }
    // A server that is there but does not answer (stopped, or hung) would keep the program
    // waiting for ever.
    Deadline deadline(loop_, context_, ConnectTimeoutUsec);
    auto contextProgress = [this] {
        pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY   ? Progress::Ready
               : PA_CONTEXT_IS_GOOD(state) ? Progress::Waiting
                                           : Progress::Failed;
    };
    return waitUntilReady(contextProgress, deadline, whyNot) && openStream(deadline, whyNot);
}

// Waits, the loop's lock held, until `progress` says Ready; false, with the reason, when it
// says Failed or the deadline passes first.
template <typename ProgressOf>
bool PulseOutput::waitUntilReady(ProgressOf progress, const Deadline& deadline,
                                 std::string& whyNot) {
    for (;;) {
        switch (progress()) {
        case Progress::Ready:
            return true;
        case Progress::Failed:
            whyNot = pa_strerror(pa_context_errno(context_));
            return false;
        case Progress::Waiting:
            break;
        }
        if (deadline.passed()) {
            whyNot = NoAnswer;
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
}

bool PulseOutput::openStream(const Deadline& deadline, std::string& whyNot) {
    pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, Rate, 1};
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    stream_ =
        pa_stream_new_with_proplist(context_, "Morse tones", &sampleFormat, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream_) {
        whyNot = pa_strerror(pa_context_errno(context_));
        return false;
    }
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWrite, this);
    pa_stream_set_underflow_callback(stream_, &PulseOutput::onUnderflow, this);
    const auto bytes = [](int frames) { return static_cast<uint32_t>(frames * sizeof(float)); };
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = bytes(QueueFrames);
    attributes.prebuf = static_cast<uint32_t>(-1);
    attributes.minreq = bytes(RequestFrames);
    attributes.fragsize = static_cast<uint32_t>(-1);
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        whyNot = pa_strerror(pa_context_errno(context_));
        return false;
    }
    auto streamProgress = [this] {
        pa_stream_state_t state = pa_stream_get_state(stream_);
        return state == PA_STREAM_READY   ? Progress::Ready
               : PA_STREAM_IS_GOOD(state) ? Progress::Waiting
                                          : Progress::Failed;
    };
    return waitUntilReady(streamProgress, deadline, whyNot);
}

// A stream that rests is taken off the server: even corked, a connected stream keeps the
// sink working at the stream's short latency. The context stays, so the stream is back within
// a few round trips.
bool PulseOutput::start() {
    LoopLock lock(loop_);
    if (!stream_) {
        std::string whyNot;
        Deadline deadline(loop_, context_, ConnectTimeoutUsec);
        if (!openStream(deadline, whyNot)) {
            closeStream();
            return false;
        }
    }
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return false;
    }
    forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
    askTiming();
    return true;
}

void PulseOutput::stop() {
    LoopLock lock(loop_);
    closeStream();
}

void PulseOutput::closeStream() {
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (timing_) {
        pa_operation_cancel(timing_);
        pa_operation_unref(timing_);
        timing_ = nullptr;
    }
    written_ = 0;
    observed_ = false;
}

void PulseOutput::askTiming() {
    if (!timing_) {
        timingAskedAt_ = pa_rtclock_now();
        timing_ = pa_stream_update_timing_info(stream_, &PulseOutput::onTiming, this);
    }
}

void PulseOutput::write(std::size_t bytes) {
    if (!observed_) {
        askTiming(); // written when the report comes
        return;
    }
    if (pa_rtclock_now() - timingAskedAt_ >= TimingEveryUsec) {
        askTiming();
    }
    while (bytes >= sizeof(float)) {
        void* data = nullptr;
        std::size_t chunk = bytes;
        if (pa_stream_begin_write(stream_, &data, &chunk) < 0 || !data) {
            return;
        }
        int frames = static_cast<int>(chunk / sizeof(float));
        const long long aheadUsec = std::max(0LL, ahead(pa_rtclock_now()));
        source_.fill(static_cast<float*>(data), frames,
                     static_cast<PitTime>(aheadUsec) * PitUnitsPerSecond / 1'000'000);
        if (pa_stream_write(stream_, data, frames * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) <
            0) {
            return;
        }
        bytes -= frames * sizeof(float);
        written_ += frames * static_cast<std::int64_t>(sizeof(float));
    }
}

bool PulseOutput::lost() const {
    LoopLock lock(loop_);
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
           (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)));
}

// From the report in use: the frames written since then follow the one it was about.
long long PulseOutput::ahead(unsigned long long now) const {
    const long long writtenUsec =
        (written_ - usedWritten_) / static_cast<std::int64_t>(sizeof(float)) * 1'000'000 / Rate;
    return used_.aheadUsec + writtenUsec - static_cast<long long>(now - used_.atUsec);
}

// A report is as sure as the time its answer took to come back (it takes half of that to
// have been each way); it stays in use until a surer one comes, counting the drift since as
// doubt. A stream just made or run dry is written to once its first report has come.
void PulseOutput::onTiming(pa_stream* stream, int success, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->timing_) {
        pa_operation_unref(output->timing_);
        output->timing_ = nullptr;
    }
    pa_usec_t latency = 0;
    int negative = 0;
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (!success || !timing || pa_stream_get_latency(stream, &latency, &negative) < 0) {
        return;
    }
    output->take({pa_rtclock_now(),
                  negative ? -static_cast<long long>(latency) : static_cast<long long>(latency),
                  static_cast<unsigned long long>(timing->transport_usec)});
}

void PulseOutput::take(const Report& report) {
    if (!observed_) {
        use(report);
        observed_ = true;
        write(pa_stream_writable_size(stream_));
        return;
    }
    const unsigned long long held =
        used_.doubtUsec + (report.atUsec - used_.atUsec) * DriftPpm / 1'000'000;
    if (report.doubtUsec <= held) {
        use(report);
    }
}

void PulseOutput::use(const Report& report) {
    used_ = report;
    usedWritten_ = written_;
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_threaded_mainloop_signal(output->loop_, 0);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        output->source_.outputLost();
    }
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_threaded_mainloop_signal(output->loop_, 0);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        output->source_.outputLost();
    }
}

void PulseOutput::onWrite(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseOutput*>(self)->write(bytes);
}

void PulseOutput::onUnderflow(pa_stream*, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    output->observed_ = false; // the stream waits to be filled again before it plays on
    output->source_.streamRestarts();
}

} // namespace trainer
