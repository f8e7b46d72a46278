#include "backends/sdl/SdlPlatform.h"

#include "backends/sdl/NoDisplay.h"
#include "backends/sdl/SdlScreen.h"
#include "backends/sdl/Speaker.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace trainer {
namespace {

bool haveDisplaySession() {
    // Without X or Wayland, SDL would try to take over the console itself; that is not a
    // desktop to open a window on. An explicitly chosen SDL video driver is respected.
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("SDL_VIDEODRIVER");
}

// When the session's display does not answer, SDL falls back to a driver that draws nowhere:
// the program would run with a window no one sees and no one can close.
bool drawsNowhere() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !std::getenv("SDL_VIDEODRIVER") && driver &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string sessionDisplay() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display) {
        display = std::getenv("DISPLAY");
    }
    return display ? display : "";
}

} // namespace

SdlPlatform::Subsystems::Subsystems(const ScreenProfile& profile) {
    // Without a session bus the D-Bus library under SDL would start a helper process
    // (dbus-launch) to make one. The trainer starts no process: it goes without the bus then,
    // and loses nothing but the screen saver's inhibition.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (!haveDisplaySession() || SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw NoDisplay(commandName(profile) +
                        ": no display found (no X or Wayland session); use signalscript to run "
                        "the trainer without a display");
    }
    if (drawsNowhere()) {
        SDL_Quit();
        throw NoDisplay(commandName(profile) + ": no display found (the display " +
                        sessionDisplay() +
                        " does not answer); use signalscript to run the trainer without a "
                        "display");
    }
}

SdlPlatform::Subsystems::~Subsystems() {
    SDL_Quit();
}

SdlPlatform::SdlPlatform(const ScreenProfile& profile)
    : subsystems_(profile), screen_(std::make_unique<SdlScreen>(profile)),
      eventWait_(screen_->window()),
      frameLength_(PitUnitsPerSecond / std::max(1, screen_->refreshRate())) {
    std::string whyNot;
    speaker_ = Speaker::open(clock_, PitUnitsPerSecond * profile.soundLatencyMs / 1000, whyNot);
    if (!speaker_) {
        std::fprintf(stderr, "%s: no audio device (%s); running without sound\n",
                     commandName(profile).c_str(), whyNot.c_str());
    } else if (!speaker_->hasOutput()) {
        std::fprintf(stderr, "%s: %s; running without sound until it does\n",
                     commandName(profile).c_str(), whyNot.c_str());
    }
    SDL_StartTextInput();
    lastRenderAt_ = now() - frameLength_;
}

SdlPlatform::~SdlPlatform() {
    speaker_.reset();
    screen_.reset();
}

PitTime SdlPlatform::now() {
    return clock_.now();
}

std::optional<KeyEvent> SdlPlatform::takeKeyEvent() {
    pumpEvents();
    auto press = keyboard_.take();
    if (!press) {
        return std::nullopt;
    }
    if (!press->key.released) {
        keysAwaitingScreen_.push_back(press->arrivedAt);
    }
    return press->key;
}

void SdlPlatform::sleepUntil(PitTime deadline) {
    bool woke = false; // from a wait, with nothing done since
    for (;;) {
        pumpEvents();
        if (keyboard_.hasPress() || quit_) {
            break;
        }
        const PitTime t = now();
        if (dirty() && t >= nextFrameAt()) {
            render();
            woke = false;
            continue; // drawing talks to the display, whose answers are pumped before a wait
        }
        if (t >= deadline) {
            if (woke && measurements_.wakeLateness.size() < SdlMeasurements::KeysKept) {
                measurements_.wakeLateness.push_back(t - deadline);
            }
            break;
        }
        waitForEvent(t, wakeFor(deadline));
        woke = true;
    }
    // Whatever the program showed before this sleep is seen before it goes on; a repaint of
    // the window alone waits for its frame in a later sleep rather than hold the program.
    if (pictureDue_) {
        render();
    }
}

// Between keys the window needs no tick: it sleeps until a key or its own next errand.
void SdlPlatform::sleepUntilKey(PitTime) {
    sleepUntil(now() + LongestKeyWait);
}

// Nothing but a key changes anything before `due`: the window sleeps through the ticks.
void SdlPlatform::sleepUntilDue(PitTime due, PitTime) {
    sleepUntil(due);
}

// The deadline, or sooner when a picture is due or the speaker has something to do.
PitTime SdlPlatform::wakeFor(PitTime deadline) const {
    PitTime wake = dirty() ? std::min(deadline, nextFrameAt()) : deadline;
    return speaker_ ? std::min(wake, speaker_->nextErrandAt()) : wake;
}

void SdlPlatform::present(const Framebuffer& screen) {
    shown_ = &screen;
    if (uploaded_ && screen.generation == uploadedGeneration_ && !pictureDue_) {
        return;
    }
    pictureDue_ = true;
    if (now() >= nextFrameAt()) {
        render();
    }
}

void SdlPlatform::scheduleTone(const ToneRecord& tone) {
    if (measurements_.tones.size() < SdlMeasurements::TonesKept) {
        measurements_.tones.push_back(tone);
    }
    if (speaker_) {
        speaker_->schedule(tone);
    }
}

void SdlPlatform::expectTone(PitTime at) {
    if (speaker_) {
        speaker_->expectToneAt(at);
    }
}

void SdlPlatform::endToneAt(PitTime at) {
    if (speaker_) {
        speaker_->endToneAt(at);
    }
}

bool SdlPlatform::quitRequested() {
    return quit_;
}

SdlMeasurements SdlPlatform::measurements() const {
    SdlMeasurements result = measurements_;
    result.fullScreen = screen_->fullScreen();
    result.frameLength = frameLength_;
    result.clockZero = clock_.zero();
    if (speaker_) {
        result.toneStarts = speaker_->startStats();
        result.audioFrames = speaker_->bufferFrames();
        result.audioRate = speaker_->sampleRate();
        result.audioOutput = speaker_->outputName();
        result.audioStarts = speaker_->starts();
        result.audioStartTimes = speaker_->startTimes();
        result.audioDryRuns = speaker_->dryRuns();
        result.audioReconnects = speaker_->reconnects();
    }
    return result;
}

void SdlPlatform::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
    PitTime t = now();
    keyboard_.expire(t);
    if (speaker_) {
        speaker_->restIfIdle(t);
    }
}

void SdlPlatform::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            screen_->invalidate();
            repaintDue_ = true;
        }
        break;
    case SDL_KEYDOWN:
        if (SdlKeyboard::isFullScreenToggle(event.key)) {
            if (!event.key.repeat) {
                screen_->toggleFullScreen();
            }
        } else {
            keyboard_.keyDown(event.key, now());
        }
        break;
    case SDL_KEYUP:
        keyboard_.keyUp(event.key, now());
        break;
    case SDL_TEXTINPUT:
        keyboard_.textInput(event.text.text, static_cast<Uint16>(SDL_GetModState()), now());
        break;
    default:
        break;
    }
}

// Where the display connection cannot be waited on, SDL waits for events in whole
// milliseconds: it waits the whole ones, rounded down so that the rounding never makes a wake
// late, and the clock sleeps the rest to the moment itself.
void SdlPlatform::waitForEvent(PitTime from, PitTime until) {
    if (eventWait_.available()) {
        eventWait_.sleepUntil(clock_, until);
        return;
    }
    const PitTime ms = (until - from) * 1000 / PitUnitsPerSecond;
    if (ms < 1) {
        clock_.sleepUntil(until);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<PitTime>(ms, 1 << 30)))) {
        handle(event);
    }
}

void SdlPlatform::render() {
    PitTime started = now();
    bool changed = false;
    if (shown_ && (!uploaded_ || shown_->generation != uploadedGeneration_)) {
        screen_->upload(*shown_);
        uploadedGeneration_ = shown_->generation;
        uploaded_ = true;
        changed = true;
    }
    screen_->render();
    measurements_.windowPixels = static_cast<std::uint64_t>(screen_->outputPixels());
    pictureDue_ = false;
    repaintDue_ = false;
    lastRenderAt_ = now();
    ++measurements_.frames;
    measurements_.worstRender = std::max(measurements_.worstRender, lastRenderAt_ - started);
    if (changed) {
        if (measurements_.changedPictures.size() < SdlMeasurements::KeysKept) {
            measurements_.changedPictures.push_back(lastRenderAt_);
            const SDL_Rect put = screen_->lastPut();
            measurements_.changedPuts.push_back(static_cast<std::uint64_t>(put.w) * put.h);
        }
        for (PitTime arrived : keysAwaitingScreen_) {
            if (measurements_.keyToScreen.size() < SdlMeasurements::KeysKept) {
                measurements_.keyToScreen.push_back(lastRenderAt_ - arrived);
            }
        }
        keysAwaitingScreen_.clear();
    }
}

} // namespace trainer
