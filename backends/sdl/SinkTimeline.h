#pragma once

#include <cstdint>
#include <limits>

namespace trainer {

// When each frame of a sound stream sounds, on the machine's monotonic clock in microseconds,
// from the server's reports: a report says that the frame the sink reads next sounds the
// sink's latency later. A report is made a little after the sink's state it tells of, never
// before, so it puts the frame late by that much: the timeline follows the earliest the
// reports allow. One that finds the frames earlier than the timeline moves the timeline there
// at once; later ones only show a drift once the least of a window of them is late too, and
// then move it part of the way. The frames follow one another at the sink's own rate, which
// runs a little off the machine's clock: it is the rate between the earliest reports of the
// stream's first window and of its latest, and a new stream starts from the rate learned. A
// window of reports all far later than the timeline (the stream stalled) moves it there in
// whole; one such report alone only tells of a server that was slow to make it.
class SinkTimeline {
  public:
    explicit SinkTimeline(int sampleRate);

    bool known() const { return known_; }
    void forget() { known_ = false; }
    // A report: frame `frame` sounds at `heardUsec`, or a little earlier.
    void observe(std::int64_t frame, long long heardUsec);
    long long heardAt(std::int64_t frame) const;
    // The first frame that sounds at or after `usec`.
    std::int64_t frameHeardFrom(long long usec) const;
    // Microseconds per frame, as learned.
    double frameUsec() const { return frameUsec_; }

    static constexpr long long FarOffUsec = 2'000;
    static constexpr int WindowReports = 8;
    static constexpr double TakeUp = 0.3;
    static constexpr double LearnAfterUsec = 1'000'000;
    // No sink's clock is further off than this.
    static constexpr double MaxSkew = 1e-3;

  private:
    struct Report {
        std::int64_t frame = 0;
        double heardUsec = 0;
        bool taken = false;
    };
    void closeWindow();
    void openWindow();
    void move(std::int64_t frame, double byUsec);

    const double nominalUsec_;
    bool known_ = false;
    double frameUsec_;
    std::int64_t anchorFrame_ = 0;
    double anchorUsec_ = 0;
    Report first_; // the earliest of the stream's first window
    Report windowBest_;
    int windowReports_ = 0;
    double windowLeast_ = std::numeric_limits<double>::max();
};

} // namespace trainer
