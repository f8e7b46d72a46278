#include "backends/sdl/PulseOutput.h"

#include <pulse/pulseaudio.h>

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
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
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
    auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                       PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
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

bool PulseOutput::start() {
    return cork(false);
}

void PulseOutput::stop() {
    cork(true);
}

bool PulseOutput::cork(bool corked) {
    LoopLock lock(loop_);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return false;
    }
    forget(pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr));
    return true;
}

void PulseOutput::write(std::size_t bytes) {
    while (bytes >= sizeof(float)) {
        void* data = nullptr;
        std::size_t chunk = bytes;
        if (pa_stream_begin_write(stream_, &data, &chunk) < 0 || !data) {
            return;
        }
        int frames = static_cast<int>(chunk / sizeof(float));
        source_.fill(static_cast<float*>(data), frames, ahead());
        if (pa_stream_write(stream_, data, frames * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) <
            0) {
            return;
        }
        bytes -= frames * sizeof(float);
    }
}

bool PulseOutput::lost() const {
    LoopLock lock(loop_);
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
           !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
}

PitTime PulseOutput::ahead() const {
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latency, &negative) < 0 || negative) {
        latency = 0;
    }
    return static_cast<PitTime>(latency) * PitUnitsPerSecond / 1'000'000;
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
    static_cast<PulseOutput*>(self)->source_.streamRestarts();
}

} // namespace trainer
