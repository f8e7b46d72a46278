#pragma once

#include "device/ToneRecord.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace trainer {

// The speaker's latest tones, oldest first. A program that sends for days must not keep
// every tone it ever played: beyond the capacity the oldest are dropped and only counted.
// Whoever needs every tone (the scripted runner) takes each from the platform as it comes.
class ToneLog {
  public:
    static constexpr std::size_t Capacity = 4096;

    void add(const ToneRecord& tone);
    // The latest sine tone is cut short to end at `at`.
    void endLastAt(PitTime at);

    std::size_t size() const { return recent_.size(); }
    bool empty() const { return recent_.empty(); }
    const ToneRecord& operator[](std::size_t index) const { return recent_[index]; }
    const ToneRecord& back() const { return recent_.back(); }
    auto begin() const { return recent_.begin(); }
    auto end() const { return recent_.end(); }

    std::uint64_t dropped() const { return dropped_; }
    std::uint64_t total() const { return dropped_ + recent_.size(); } // every tone added

  private:
    std::deque<ToneRecord> recent_;
    std::uint64_t dropped_ = 0;
};

} // namespace trainer
