/*
 * Keeps a bounded queue of tones, dropping and counting the oldest when full, and shortens only
 * the newest.
 */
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
    if (!recent_.empty()) {
        recent_.back().endAt(at);
    }
}

} // namespace trainer
