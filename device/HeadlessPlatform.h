#pragma once

#include "device/Platform.h"

#include <deque>
#include <functional>
#include <vector>

namespace trainer {

// The null backend: a virtual clock that jumps straight to the next deadline or the next
// queued key, nothing shown and nothing sounded (tones are only recorded). Tests and the
// scripted runner drive the program through it.
class HeadlessPlatform : public Platform {
  public:
    PitTime now() override;
    std::optional<KeyEvent> takeKeyEvent() override;
    void sleepUntil(PitTime deadline) override;
    void present(const Framebuffer& screen) override;
    void scheduleTone(const ToneRecord& tone) override;

    // A key press that arrives at the given program time (now, when not given).
    void pressKey(const KeyEvent& key, std::optional<PitTime> at = {});
    bool keysPending() const;

    // Called on every sleep before time moves, with the deadline the program sleeps to.
    // Tests and the runner act here (inject keys, look at the screen, stop the program by
    // throwing). Without a hook, a sleep with no key queued that would take the program more
    // than idleLimit past the moment its key queue ran dry throws HeadlessIdle.
    std::function<void(PitTime deadline)> onSleep;
    PitTime idleLimit = PitTime{1} << 62;

    // Moves the clock forward by itself, as time passing outside the program.
    void advance(PitTime by);

    const std::vector<ToneRecord>& scheduledTones() const { return tones_; }
    std::uint64_t presentCount() const { return presents_; }

  private:
    struct QueuedKey {
        PitTime at;
        KeyEvent key;
    };
    PitTime now_ = 0;
    PitTime idleSince_ = 0; // when the key queue last ran dry
    std::deque<QueuedKey> keys_;
    std::vector<ToneRecord> tones_;
    std::uint64_t presents_ = 0;
};

// Thrown when a headless program would sleep for ever: nothing queued, nothing due.
struct HeadlessIdle {};

} // namespace trainer
