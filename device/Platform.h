#pragma once

#include "device/Framebuffer.h"
#include "device/KeyEvent.h"
#include "device/KeyOffer.h"
#include "device/Pit.h"
#include "device/ToneRecord.h"

#include <cstdint>
#include <optional>

namespace trainer {

// What the emulated PC needs from the machine it runs on. Each backend under backends/ (the
// headless one on a virtual clock, the SDL window, the browser page) implements these few
// calls and nothing else; the device layer never sees how.
class Platform {
  public:
    virtual ~Platform() = default;

    // Monotonic program time since start-up, in PIT units.
    virtual PitTime now() = 0;

    // The next key press that has happened by now(), if any. Never waits.
    virtual std::optional<KeyEvent> takeKeyEvent() = 0;

    // Sleep until the deadline, or until a key press arrives, whichever is first.
    virtual void sleepUntil(PitTime deadline) = 0;

    // Sleep until a key press arrives: the program waits for nothing else, and its clock is
    // read afresh when it wakes. A backend for which waking at every tick is as cheap, or
    // whose callers count ticks, sleeps to tickEnds as any wait does.
    virtual void sleepUntilKey(PitTime tickEnds) { sleepUntil(tickEnds); }

    // Sleep until `due` or a key press: nothing but a key changes anything before then. A
    // backend whose callers count ticks sleeps to tickEnds, as any wait does.
    virtual void sleepUntilDue(PitTime /*due*/, PitTime tickEnds) { sleepUntil(tickEnds); }

    // The screen has changed (or may have); show it.
    virtual void present(const Framebuffer& screen) = 0;

    // A tone has been put on the speaker's schedule (its start may lie in the future).
    virtual void scheduleTone(const ToneRecord& tone) = 0;
    // The next tone is likely to be scheduled for `at`: a backend whose sound output rests
    // between tones may make it ready by then. A hint only: the program runs the same
    // whatever a backend does with it.
    virtual void expectTone(PitTime at) { static_cast<void>(at); }
    // The latest sine tone scheduled ends at `at` instead (when that is sooner), falling over
    // its edge up to then: a tone held for as long as a key is.
    virtual void endToneAt(PitTime at) = 0;

    // The keys the program's waits take from now on, for a backend that shows keys to touch.
    // Told only when it changes; the program runs the same whatever a backend does with it.
    virtual void offerKeys(const KeyOffer& offer) { static_cast<void>(offer); }

    // True once the user has asked the program to end (the window was closed).
    virtual bool quitRequested() { return false; }

    // The local date and time, as seconds since 1970-01-01 00:00 of the local clock: the
    // machine's own, unless a backend keeps a calendar of its own.
    virtual std::int64_t localTime();
};

// Thrown by the device when the program ends (menu entry 5, or the window closed).
struct ProgramEnded {};

} // namespace trainer
