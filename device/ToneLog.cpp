#include "device/ToneLog.h"

#include <algorithm>

namespace trainer {

void ToneLog::add(const ToneRecord& tone) {
    if (recent_.size() == Capacity) {
        recent_.pop_front();
        ++dropped_;
    }
    recent_.push_back(tone);
}

void ToneLog::endLastAt(PitTime at) {
    if (recent_.empty() || recent_.back().wave != ToneWave::Sine) {
        return;
    }
    ToneRecord& last = recent_.back();
    last.pitLength = std::clamp<PitTime>(at - last.startsAt, 0, last.pitLength);
}

} // namespace trainer
