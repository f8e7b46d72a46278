/*
 * Runs the program with no screen or speaker, handing it queued keys and moving its clock only as
 * far as the next thing to happen. Both kinds of sleep share one path: a key already due may end
 * the sleep, then onSleep may press keys or shorten it, and only then does time pass, up to the
 * target or the next future key. The key queue stays sorted by time, which the due check and the
 * search for the next key rely on.
 */
#include "backends/headless/HeadlessPlatform.h"

#include <algorithm>
#include <thread>

namespace trainer {

namespace {

// A sleep never reaches further than this, whatever deadline the program gives; the program
// sleeps again for the rest.
constexpr PitTime LongestSleep = PitUnitsPerSecond * 3600;

std::chrono::steady_clock::duration pitToDuration(PitTime t) {
    using namespace std::chrono;
    return duration_cast<steady_clock::duration>(
        duration<std::int64_t, std::ratio<1, PitUnitsPerSecond>>(t));
}

} // namespace

HeadlessPlatform::HeadlessPlatform(Clock clock)
    : clock_(clock), start_(std::chrono::steady_clock::now()) {}

PitTime HeadlessPlatform::now() {
    if (clock_ == Clock::Steady) {
        using namespace std::chrono;
        auto elapsed = steady_clock::now() - start_;
        auto units =
            duration_cast<duration<std::int64_t, std::ratio<1, PitUnitsPerSecond>>>(elapsed);
        // The maximum keeps time from running back: after advance() has pushed now_ ahead, it
        // stands still until the steady clock catches up.
        now_ = std::max(now_, static_cast<PitTime>(units.count()));
    }
    return now_;
}

std::optional<KeyEvent> HeadlessPlatform::takeKeyEvent() {
    if (keyTakenSinceSleep_ || !keyDue()) {
        return std::nullopt;
    }
    KeyEvent key = keys_.front().key;
    keys_.pop_front();
    keyTakenSinceSleep_ = true;
    if (keys_.empty()) {
        // now_ is fresh here, since keyDue() has just read the clock.
        idleSince_ = now_;
    }
    return key;
}

// A program that has just taken a key gets the next one at once, without time passing; one
// that is not taking keys just now sleeps on, so that it cannot spin on a key it never takes.
void HeadlessPlatform::sleepUntil(PitTime deadline) {
    sleep(deadline, Sleep::ToDeadline);
}

void HeadlessPlatform::sleepUntilKey(PitTime tickEnds) {
    sleep(tickEnds, Sleep::ForKey);
}

void HeadlessPlatform::sleep(PitTime deadline, Sleep kind) {
    lastSleep_ = kind;
    // Read before it is cleared, as the clearing is what lets the next key be taken.
    const bool takingKeys = keyTakenSinceSleep_;
    keyTakenSinceSleep_ = false;
    if (takingKeys && keyDue()) {
        return;
    }
    PitTime target = deadline;
    if (onSleep) {
        // A count of presses, not the queue's length, tells whether onSleep added a key.
        const std::uint64_t pressedBefore = keysPressed_;
        target = std::min(target, onSleep(deadline));
        if (keysPressed_ != pressedBefore && keyDue()) {
            return;
        }
    } else if (keys_.empty() && target - idleSince_ > idleLimit) {
        // Judged by the deadline before time moves: with idleSince_ 1000 and idleLimit 500, a
        // sleep to 1500 passes and one to 1501 throws.
        throw HeadlessIdle{};
    }
    passTimeTo(nextKeyBefore(target));
}

void HeadlessPlatform::present(const Framebuffer&) {
    ++presents_;
}

void HeadlessPlatform::scheduleTone(const ToneRecord& tone) {
    if (onTone) {
        onTone(tone);
    }
}

void HeadlessPlatform::endToneAt(PitTime at) {
    if (onToneEnd) {
        onToneEnd(at);
    }
}

void HeadlessPlatform::expectTone(PitTime at) {
    if (onToneExpected) {
        onToneExpected(at);
    }
}

std::int64_t HeadlessPlatform::localTime() {
    return calendarStart + now() / PitUnitsPerSecond;
}

void HeadlessPlatform::pressKey(const KeyEvent& key, std::optional<PitTime> at) {
    // A time already past becomes now: 300 asked for at 500 is queued at 500.
    const PitTime when = std::max(at.value_or(now()), now());
    // Searching for the first strictly later key keeps keys of equal time in the order pressed.
    auto later = std::upper_bound(keys_.begin(), keys_.end(), when,
                                  [](PitTime t, const QueuedKey& q) { return t < q.at; });
    keys_.insert(later, QueuedKey{when, key});
    ++keysPressed_;
}

bool HeadlessPlatform::keysPending() const {
    return !keys_.empty();
}

void HeadlessPlatform::advance(PitTime by) {
    now_ += std::max<PitTime>(by, 0);
}

bool HeadlessPlatform::keyDue() {
    return !keys_.empty() && keys_.front().at <= now();
}

PitTime HeadlessPlatform::nextKeyBefore(PitTime limit) {
    // Keys already due are skipped, so an untaken one cannot hold time still: with keys at 100 and
    // 250, now 100 and limit 400, the result is 250.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), now(),
                                 [](PitTime t, const QueuedKey& q) { return t < q.at; });
    return next != keys_.end() ? std::min(limit, next->at) : limit;
}

void HeadlessPlatform::passTimeTo(PitTime target) {
    const PitTime current = now();
    target = std::min(target, current + LongestSleep);
    if (target <= current) {
        return;
    }
    if (clock_ == Clock::Steady) {
        std::this_thread::sleep_until(start_ + pitToDuration(target));
        // Called for its effect of storing the time reached in now_.
        now();
    } else {
        now_ = target;
    }
}

} // namespace trainer
