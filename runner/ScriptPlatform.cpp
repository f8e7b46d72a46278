#include "runner/ScriptPlatform.h"

#include <algorithm>
#include <thread>

namespace trainer {

namespace {

// A sleep never reaches further than this, whatever deadline the program gives.
constexpr PitTime LongestSleep = PitUnitsPerSecond * 3600;

std::chrono::steady_clock::duration pitToDuration(PitTime t) {
    using namespace std::chrono;
    return duration_cast<steady_clock::duration>(
        duration<std::int64_t, std::ratio<1, PitUnitsPerSecond>>(t));
}

} // namespace

ScriptPlatform::ScriptPlatform(bool realtime)
    : realtime_(realtime), start_(std::chrono::steady_clock::now()) {}

PitTime ScriptPlatform::now() {
    if (realtime_) {
        using namespace std::chrono;
        auto elapsed = steady_clock::now() - start_;
        auto units =
            duration_cast<duration<std::int64_t, std::ratio<1, PitUnitsPerSecond>>>(elapsed);
        now_ = std::max(now_, static_cast<PitTime>(units.count()));
    }
    return now_;
}

// One key per wake-up, as keys typed one after the other arrive: the program deals with each
// before it sleeps again, and the script runs on only when it has had them all.
std::optional<KeyEvent> ScriptPlatform::takeKeyEvent() {
    if (keys_.empty() || keysTakenSinceSleep_ > 0) {
        return std::nullopt;
    }
    KeyEvent key = keys_.front();
    keys_.pop_front();
    ++keysTakenSinceSleep_;
    return key;
}

void ScriptPlatform::sleepUntil(PitTime deadline) {
    // A program that has just taken a key gets the next one at once, without time passing;
    // one that is not taking keys just now sleeps on and lets the script go on.
    bool takingKeys = keysTakenSinceSleep_ > 0;
    keysTakenSinceSleep_ = 0;
    if (takingKeys && !keys_.empty()) {
        return;
    }
    PitTime limit = driver_ != nullptr ? driver_->step(now()) : deadline;
    advanceTo(std::min(deadline, limit));
}

void ScriptPlatform::scheduleTone(const ToneRecord& tone) {
    if (onTone) {
        onTone(tone);
    }
}

void ScriptPlatform::advanceTo(PitTime target) {
    PitTime current = now();
    target = std::min(target, current + LongestSleep);
    if (target <= current) {
        return;
    }
    if (realtime_) {
        std::this_thread::sleep_until(start_ + pitToDuration(target));
        now();
    } else {
        now_ = target;
    }
}

} // namespace trainer
