/*
 * Keeps program time in a counter that moves only in sleepUntil() and advance(), so waiting takes
 * no real time. pressKey() files presses by arrival time, sleepUntil() stops the clock at the
 * earliest one, and takeKeyEvent() releases a press once the clock has reached it.
 */
#include "device/HeadlessPlatform.h"

#include <algorithm>

namespace trainer {

PitTime HeadlessPlatform::now() {
    return now_;
}

std::optional<KeyEvent> HeadlessPlatform::takeKeyEvent() {
    if (keys_.empty() || keys_.front().at > now_) {
        return std::nullopt;
    }
    KeyEvent key = keys_.front().key;
    keys_.pop_front();
    if (keys_.empty()) {
        idleSince_ = now_;
    }
    return key;
}

void HeadlessPlatform::sleepUntil(PitTime deadline) {
    if (onSleep) {
        onSleep(deadline);
    }
    if (!keys_.empty() && keys_.front().at <= now_) {
        return; // a key is already waiting to be taken
    }
    PitTime target = deadline;
    if (!keys_.empty()) {
        // With the clock at 100, a deadline of 500 and a key due at 300, the sleep ends at 300.
        target = std::min(target, keys_.front().at);
    } else if (!onSleep && target - idleSince_ > idleLimit) {
        throw HeadlessIdle{};
    }
    // A deadline already past leaves the clock alone, so time never runs backwards.
    now_ = std::max(now_, target);
}

void HeadlessPlatform::present(const Framebuffer&) {
    ++presents_;
}

void HeadlessPlatform::scheduleTone(const ToneRecord& tone) {
    tones_.push_back(tone);
}

void HeadlessPlatform::pressKey(const KeyEvent& key, std::optional<PitTime> at) {
    PitTime when = std::max(at.value_or(now_), now_);
    // Searching for the first later entry puts a press behind those of equal time, which keeps
    // them in calling order.
    auto later = std::upper_bound(keys_.begin(), keys_.end(), when,
                                  [](PitTime t, const QueuedKey& q) { return t < q.at; });
    keys_.insert(later, QueuedKey{when, key});
}

bool HeadlessPlatform::keysPending() const {
    return !keys_.empty();
}

void HeadlessPlatform::advance(PitTime by) {
    now_ += std::max<PitTime>(by, 0);
}

} // namespace trainer
