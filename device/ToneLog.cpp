#include "device/ToneLog.h"

namespace trainer {

void ToneLog::add(const ToneRecord& tone) {
    if (recent_.size() == Capacity) {
        recent_.pop_front();
        ++dropped_;
    }
    recent_.push_back(tone);
}

} // namespace trainer
