#pragma once

#include "backends/sdl/SteadyPitClock.h"
#include "device/Pit.h"

#include <SDL.h>

namespace trainer {

// One sleep that ends on its moment or at once when the window has something to say: a key,
// a window event, or an event pushed from another thread (the speaker's). SDL's own wait counts
// in whole milliseconds, so ending on the moment with it takes a second sleep; this one waits
// on the display connection, a wake-up counter of its own and a timer set to the moment
// itself. Where the display connection cannot be reached (not X11), it is not `available()`.
class EventWait {
  public:
    explicit EventWait(SDL_Window* window);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    bool available() const { return connection_ >= 0 && wakeUp_ >= 0 && timer_ >= 0; }
    // Ends at once, without a wait, when SDL holds events: they are taken by the caller.
    void sleepUntil(const SteadyPitClock& clock, PitTime moment);

  private:
    static int onEvent(void* self, SDL_Event* event);
    void wake() const;

    int connection_ = -1;
    int wakeUp_ = -1;
    int timer_ = -1;
    SDL_threadID mainThread_;
};

} // namespace trainer
