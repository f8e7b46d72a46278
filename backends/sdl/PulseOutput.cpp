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

// Every write begins and ends on a millisecond's frame, and none crosses a multiple of
// ChunkFrames: the sink mixes the stream in pieces that end where the blocks written end, and
// with pieces of every length a tone's first sound came up to a fifth of a millisecond sooner
// or later than the others.
std::int64_t onGrid(std::int64_t frame) {
    return (frame + PulseOutput::GridFrames - 1) / PulseOutput::GridFrames *
           PulseOutput::GridFrames;
}

bool isSound(float sample) {
    return sample != 0.0f;
}

// The frames of the next write from `from` on toward `until`.
int stepFrom(std::int64_t from, std::int64_t until) {
    return static_cast<int>(std::min<std::int64_t>(
        std::max<std::int64_t>(onGrid(until - from), PulseOutput::GridFrames),
        PulseOutput::ChunkFrames - from % PulseOutput::ChunkFrames));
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

std::unique_ptr<PulseOutput> PulseOutput::connect(SampleSource& source, PitTime latency,
                                                  std::string& whyNot) {
    std::unique_ptr<PulseOutput> output(new PulseOutput(source, latency));
    if (!output->open(whyNot)) {
        return nullptr;
    }
    return output;
}

PulseOutput::PulseOutput(SampleSource& source, PitTime latency)
    : source_(source), targetUsec_(latency * 1'000'000 / PitUnitsPerSecond) {}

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
    openedUsec_ = static_cast<long long>(pa_rtclock_now());
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWrite, this);
    const auto bytes = [](int frames) { return static_cast<uint32_t>(frames * sizeof(float)); };
    // Without the flag to adjust the latency the server has the sink read what is queued
    // beyond two requests ahead of its sound; the stream plays without waiting to be filled.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength =
        bytes(2 * RequestFrames + static_cast<int>(SinkAheadUsec * Rate / 1'000'000));
    attributes.prebuf = 0;
    attributes.minreq = bytes(RequestFrames);
    attributes.fragsize = static_cast<uint32_t>(-1);
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_NOFLAGS);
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

// A stream that rests is taken off the server: even silent, a connected stream keeps the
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
    return pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseOutput::stop() {
    LoopLock lock(loop_);
    closeStream();
}

void PulseOutput::closeStream() {
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (timing_) {
        pa_operation_cancel(timing_);
        pa_operation_unref(timing_);
        timing_ = nullptr;
    }
    for (pa_time_event** timer : {&timer_, &reportTimer_}) {
        if (*timer) {
            pa_threaded_mainloop_get_api(loop_)->time_free(*timer);
            *timer = nullptr;
        }
    }
    timeline_.forget();
    placed_ = false;
    burst_ = 0;
    sinkAheadUsec_ = SinkAheadUsec;
    latencyUsec_ = targetUsec_;
    next_ = 0;
    pendingFrom_ = 0;
    pending_.clear();
    sounding_ = false;
    written_ = 0;
    filled_ = 0;
}

bool PulseOutput::playing(int) const {
    LoopLock lock(loop_);
    return placed_;
}

void PulseOutput::wake() {
    LoopLock lock(loop_);
    writeSettled();
}

void PulseOutput::askTiming() {
    if (!timing_ && stream_) {
        timing_ = pa_stream_update_timing_info(stream_, &PulseOutput::onTiming, this);
    }
}

// Draws and writes the frames that are settled, from the first the sink can still take: the
// square tones scheduled in whole, and all else as it comes due. The stream is kept filled
// with silence a while ahead, so that a tone is written over frames the server holds already:
// one written past the end of what it holds would have the sink go back over what it has read,
// in case some of it was meant to be heard before.
void PulseOutput::writeSettled() {
    if (!stream_ || !placed_) {
        return;
    }
    const auto now = static_cast<long long>(pa_rtclock_now());
    const long long readAhead = sinkAheadUsec_ + GuardUsec;
    const std::int64_t earliest = firstWritable(now);
    if (next_ < earliest) {
        skipTo(onGrid(earliest));
    }
    const auto settled = source_.settledAhead();
    const std::int64_t ahead = earliest + AheadFrames;
    const long long lead = latencyUsec_ - readAhead - GuardUsec;
    std::int64_t until = timeline_.frameHeardFrom(now + readAhead + lead);
    if (!settled) {
        until = onGrid(next_); // all is quiet: only the last drawn millisecond is completed
    } else if (*settled > 0) {
        const long long settledUsec = *settled * 1'000'000 / PitUnitsPerSecond;
        until = std::max(
            until, std::min(ahead, timeline_.frameHeardFrom(now + settledUsec + latencyUsec_)));
    }
    draw(until);
    sounding_ = source_.settledAhead().has_value();
    if (!sounding_) {
        fillWithSilence(std::max(filled_, ahead)); // until then each draw follows on
    } else {
        wakeIn(static_cast<unsigned long long>(
            std::max(lead / 2, timeline_.heardAt(next_) - readAhead - lead - now)));
    }
}

// The first frame the sink has not read yet, nor will before a write made now reaches it.
std::int64_t PulseOutput::firstWritable(long long now) const {
    return timeline_.frameHeardFrom(now + sinkAheadUsec_ + GuardUsec);
}

// The program was late: what was not written in time is not heard.
void PulseOutput::skipTo(std::int64_t frame) {
    if (sounding_ || std::any_of(pending_.begin(), pending_.end(), isSound)) {
        source_.streamRestarts();
    }
    pending_.clear();
    next_ = pendingFrom_ = frame;
}

// Draws the frames up to `until` and writes them in whole milliseconds; the rest of a
// millisecond waits for the next draw.
void PulseOutput::draw(std::int64_t until) {
    const PitTime latency = latencyUsec_ * PitUnitsPerSecond / 1'000'000;
    while (next_ < until) {
        const auto frames = static_cast<int>(std::min<std::int64_t>(until - next_, ChunkFrames));
        const std::size_t from = pending_.size();
        pending_.resize(from + frames);
        source_.fillDue(pending_.data() + from, frames, timeline_.heardAt(next_) - latencyUsec_,
                        latency);
        next_ += frames;
        writePending();
    }
}

void PulseOutput::writePending() {
    const std::int64_t whole = (next_ - pendingFrom_) / GridFrames * GridFrames;
    std::int64_t done = 0;
    while (done < whole) {
        const int frames = stepFrom(pendingFrom_ + done, pendingFrom_ + whole);
        writeAt(pendingFrom_ + done, pending_.data() + done, frames);
        done += frames;
    }
    pending_.erase(pending_.begin(), pending_.begin() + done);
    pendingFrom_ += done;
}

// Silence from the end of the last write up to `until`: what the server holds then ends there.
void PulseOutput::fillWithSilence(std::int64_t until) {
    if (written_ >= until) {
        return;
    }
    silence_.resize(ChunkFrames);
    while (written_ < until) {
        writeAt(written_, silence_.data(), stepFrom(written_, until));
    }
    filled_ = until;
}

void PulseOutput::writeAt(std::int64_t frame, const float* samples, int frames) {
    pa_stream_write(stream_, samples, frames * sizeof(float), nullptr,
                    frame * static_cast<std::int64_t>(sizeof(float)), PA_SEEK_ABSOLUTE);
    written_ = frame + frames;
}

void PulseOutput::wakeIn(unsigned long long usec) {
    const pa_usec_t at = pa_rtclock_now() + usec;
    if (timer_) {
        pa_context_rttime_restart(context_, timer_, at);
    } else {
        timer_ = pa_context_rttime_new(context_, at, &PulseOutput::onTimer, this);
    }
}

void PulseOutput::onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    output->source_.onFeedingThread();
    output->writeSettled();
    if (!output->placed_) {
        output->askTiming();
    }
}

bool PulseOutput::lost() const {
    LoopLock lock(loop_);
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
           (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)));
}

void PulseOutput::onTiming(pa_stream* stream, int success, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->timing_) {
        pa_operation_unref(output->timing_);
        output->timing_ = nullptr;
    }
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (success && timing) {
        output->take(*timing);
    }
}

// A report says when the frame the sink reads next will sound: the sink's latency after the
// moment the server made the report (on this machine's clock: the server's own time stamp,
// of the wall clock, taken back by as much as the wall clock has gone on since). Until the
// sink has read from a new stream its reports say nothing of when the stream sounds.
void PulseOutput::take(const pa_timing_info& timing) {
    source_.onFeedingThread();
    if (timing.read_index_corrupt || (!timeline_.known() && timing.read_index <= 0)) {
        const bool soon =
            static_cast<long long>(pa_rtclock_now()) - openedUsec_ < StartingSoonForUsec;
        wakeIn(soon ? StartingTimingUsec : StartingLateTimingUsec);
        return;
    }
    timeval wall{};
    pa_gettimeofday(&wall);
    const auto now = static_cast<long long>(pa_rtclock_now());
    const long long madeAt =
        now - static_cast<long long>(pa_timeval_diff(&wall, &timing.timestamp)) *
                  (pa_timeval_cmp(&wall, &timing.timestamp) >= 0 ? 1 : -1);
    const auto sinkUsec = static_cast<long long>(timing.sink_usec);
    timeline_.observe(timing.read_index / static_cast<std::int64_t>(sizeof(float)),
                      madeAt + sinkUsec);
    sinkAheadUsec_ = std::max(sinkAheadUsec_, sinkUsec);
    // Reports come a few in a row: the server answers those after the first at once, where
    // the first may find it asleep. A new stream is placed from the earliest of a few.
    if (++burst_ < (placed_ ? BurstReports : StartingReports)) {
        askTiming();
        return;
    }
    burst_ = 0;
    if (placed_) {
        return;
    }
    placed_ = true;
    reportTimer_ = pa_context_rttime_new(context_, pa_rtclock_now() + TimingEveryUsec,
                                         &PulseOutput::onReportTimer, this);
    // The latency is kept for the stream's life: every tone the same time after it is due.
    latencyUsec_ = std::max(targetUsec_, sinkAheadUsec_ + 4 * GuardUsec);
    next_ = pendingFrom_ = onGrid(firstWritable(now));
    writeSettled();
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_threaded_mainloop_signal(output->loop_, 0);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        output->source_.outputLost();
    }
}

// A new stream is asked for its reports as soon as it is ready, here on the loop's thread: the
// tone it starts for is due already, and the program's thread, which waits for the stream, may
// be slow to wake on a busy machine.
void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_threaded_mainloop_signal(output->loop_, 0);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        output->askTiming();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        output->source_.outputLost();
    }
}

// The server asks as the sink reads on; what is settled is written by then already, but a long
// tone may have more to write.
void PulseOutput::onWrite(pa_stream*, std::size_t, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    output->source_.onFeedingThread();
    output->writeSettled();
}

// While the stream runs it is reported on every TimingEveryUsec, so that the timeline keeps
// to the sink's clock.
void PulseOutput::onReportTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                                void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    output->askTiming();
    pa_context_rttime_restart(output->context_, output->reportTimer_,
                              pa_rtclock_now() + TimingEveryUsec);
}

} // namespace trainer
