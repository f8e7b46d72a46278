#pragma once

#include "device/Platform.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace trainer {

// The null backend: nothing shown and nothing sounded, keys only from whoever drives it. The
// tests, the benchmarks, the icon generator and the scripted runner (signalscript) all run
// the program on it. Its clock is virtual, jumping straight to the next deadline or key, or,
// for the runner's --realtime, the steady clock with real sleeps.
//
// Keys reach the program one per wake-up, as keys typed one after the other do in the
// window: once the program has taken a key, the next one waits until the program goes back
// to sleep, and that sleep then ends at once. A key pressed for a later time ends a sleep at
// its time.
class HeadlessPlatform : public Platform {
  public:
    enum class Clock { Virtual, Steady };
    explicit HeadlessPlatform(Clock clock = Clock::Virtual);

    PitTime now() override;
    std::optional<KeyEvent> takeKeyEvent() override;
    void sleepUntil(PitTime deadline) override;
    // Sleeps to the next tick as any wait does, so that a script's times mean the same here
    // as in the window.
    void sleepUntilKey(PitTime tickEnds) override;
    void present(const Framebuffer& screen) override;
    void scheduleTone(const ToneRecord& tone) override;
    void endToneAt(PitTime at) override;
    void expectTone(PitTime at) override;
    // The calendar moves with the program's clock from calendarStart, so that a run is the
    // same on any day.
    std::int64_t localTime() override;
    std::int64_t calendarStart = 1798189200; // 2026-12-25 09:00

    // A key press that arrives at the given program time (now, when not given).
    void pressKey(const KeyEvent& key, std::optional<PitTime> at = {});
    bool keysPending() const;

    // Called when the program goes to sleep with no key left to take, before time moves, with
    // the deadline it sleeps to; it returns how far the program may sleep before it is called
    // again (at most the deadline counts). It may press keys (one pressed for now ends the
    // sleep at once), look at the screen, or stop the program by throwing: the runner runs
    // its script here. Without it, a sleep with no key queued that would take the program
    // more than idleLimit past the moment its key queue ran dry throws HeadlessIdle.
    std::function<PitTime(PitTime deadline)> onSleep;
    PitTime idleLimit = PitTime{1} << 62;

    // Called with every tone the program puts on the speaker's schedule, as it does.
    std::function<void(const ToneRecord&)> onTone;
    std::function<void(PitTime)> onToneEnd;      // the latest tone cut short to end then
    std::function<void(PitTime)> onToneExpected; // the program expects its next tone then

    // Moves the virtual clock forward by itself, as time passing outside the program.
    void advance(PitTime by);

    std::uint64_t presentCount() const { return presents_; }

    // How the program went to sleep last: to a deadline, or until a key comes (the tests
    // look, so that a backend that sleeps through the ticks never waits where time matters).
    enum class Sleep { ToDeadline, ForKey };
    Sleep lastSleep() const { return lastSleep_; }

  private:
    struct QueuedKey {
        PitTime at;
        KeyEvent key;
    };
    void sleep(PitTime deadline, Sleep kind);
    bool keyDue();
    PitTime nextKeyBefore(PitTime limit); // when the first key not yet due comes, or limit
    void passTimeTo(PitTime target);

    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    PitTime now_ = 0;
    PitTime idleSince_ = 0; // when the key queue last ran dry
    std::deque<QueuedKey> keys_;
    std::uint64_t keysPressed_ = 0;
    bool keyTakenSinceSleep_ = false;
    std::uint64_t presents_ = 0;
    Sleep lastSleep_ = Sleep::ToDeadline;
};

// Thrown when a headless program would sleep for ever: nothing queued, nothing due.
struct HeadlessIdle {};

} // namespace trainer
