#include "backends/sdl/EventWait.h"

#include <SDL_syswm.h>

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace trainer {
namespace {

int displayConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return -1;
    }
    return ConnectionNumber(info.info.x11.display);
}

} // namespace

EventWait::EventWait(SDL_Window* window)
    : connection_(displayConnectionOf(window)), mainThread_(SDL_ThreadID()) {
    if (connection_ < 0) {
        return;
    }
    wakeUp_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // A timer on the absolute moment: a timed poll would be given a slack of a thousandth of
    // its length, and a wait of a second could end a millisecond late.
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wakeUp_ >= 0) {
        SDL_AddEventWatch(&EventWait::onEvent, this);
    }
}

EventWait::~EventWait() {
    if (wakeUp_ >= 0) {
        SDL_DelEventWatch(&EventWait::onEvent, this);
        close(wakeUp_);
    }
    if (timer_ >= 0) {
        close(timer_);
    }
}

// SDL calls its watchers in the thread that adds the event. An event from the display is
// added by the main thread itself while it pumps; one from any other thread must wake it.
int EventWait::onEvent(void* self, SDL_Event*) {
    const auto* wait = static_cast<const EventWait*>(self);
    if (SDL_ThreadID() != wait->mainThread_) {
        wait->wake();
    }
    return 1;
}

void EventWait::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp_, &one, sizeof one);
}

void EventWait::sleepUntil(const SteadyPitClock& clock, PitTime moment) {
    const itimerspec at{{0, 0}, clock.machineTimeAt(moment)};
    if (timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr) != 0) {
        return;
    }
    // Only what is still unread wakes the poll on the connection. SDL reads the display's
    // answers off it inside its own calls (a resize waits for the new size, putting a picture
    // syncs) and leaves the events among them in the display's queue; and what was done for
    // the events just taken (a resize again) may have queued more of SDL's own. Both queues
    // are looked at here, last of all.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        return;
    }
    pollfd fds[] = {{connection_, POLLIN, 0}, {wakeUp_, POLLIN, 0}, {timer_, POLLIN, 0}};
    if (poll(fds, 3, -1) > 0 && (fds[1].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeUp_, &count, sizeof count);
    }
}

} // namespace trainer
