/*
 * Serves the program's clock, keys, screen and tones through the browser's signal_ calls. Key
 * events gather in a queue that each wait refills first, and a queued key ends the wait. A
 * presented framebuffer is only remembered: it goes to the canvas when a wait or the program's end
 * calls show(). Times are PIT units here and milliseconds in the browser's calls.
 */
#include "backends/web/WebPlatform.h"

#include "backends/web/BrowserCalls.h"
#include "backends/web/BrowserKeyOffer.h"
#include "backends/web/BrowserKeyboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trainer {
namespace {

double pitToMilliseconds(PitTime t) {
    return static_cast<double>(t) * 1000.0 / PitUnitsPerSecond;
}

} // namespace

WebPlatform::WebPlatform() {
    signal_attach();
}

PitTime WebPlatform::now() {
    return static_cast<PitTime>(signal_clock_ms() * PitUnitsPerSecond / 1000.0);
}

std::optional<KeyEvent> WebPlatform::takeKeyEvent() {
    takeBrowserKeys();
    if (keys_.empty()) {
        return std::nullopt;
    }
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

// Returns at the deadline or once a key is queued, whichever comes first; the key stays in keys_
// for takeKeyEvent(). The clock is read again after each signal_wait, so one that returns early
// just goes round again.
void WebPlatform::sleepUntil(PitTime deadline) {
    for (;;) {
        takeBrowserKeys();
        if (!keys_.empty()) {
            break;
        }
        show();
        const PitTime t = now();
        if (t >= deadline) {
            break;
        }
        // Rounded up to the millisecond, so that the wait never ends just short and spins.
        signal_wait(std::ceil(pitToMilliseconds(deadline - t)));
    }
    // A key leaves the loop before its show(), so the latest picture is drawn here.
    show();
}

void WebPlatform::sleepUntilKey(PitTime) {
    for (;;) {
        takeBrowserKeys();
        if (!keys_.empty()) {
            break;
        }
        show();
        signal_wait(std::numeric_limits<double>::infinity());
    }
    show();
}

void WebPlatform::sleepUntilDue(PitTime due, PitTime) {
    sleepUntil(due);
}

void WebPlatform::present(const Framebuffer& screen) {
    // Only the address is kept and show() reads it later, so the framebuffer must outlive the
    // waits that follow.
    shown_ = &screen;
}

void WebPlatform::scheduleTone(const ToneRecord& tone) {
    // Waves other than sine pass an edge of 0, so a sine tone passes at least 0.001: its edge of 0
    // becomes 0.001, while 5 stays 5.
    signal_tone(pitToMilliseconds(tone.startsAt), pitToMilliseconds(tone.length()), tone.hertz,
                tone.wave == ToneWave::Sine ? std::max(tone.edgeMilliseconds, 0.001f) : 0.0);
}

void WebPlatform::endToneAt(PitTime at) {
    signal_end_tone(pitToMilliseconds(at));
}

void WebPlatform::offerKeys(const KeyOffer& offer) {
    signal_offer_keys(browserOfferText(offer).c_str(), offer.everyKeyWanted() ? 1 : 0,
                      offer.typedLineWanted() ? 1 : 0);
}

void WebPlatform::programEnded() {
    show();
    signal_ended();
}

void WebPlatform::takeBrowserKeys() {
    char code[64];
    char key[64];
    for (;;) {
        const int state = signal_take_key(code, sizeof code, key, sizeof key);
        if (state < 0) {
            return;
        }
        const BrowserKey browserKey{code, key, static_cast<std::uint32_t>(state)};
        const auto event = (browserKey.state & BrowserKey::Released)
                               ? BrowserKeyboard::release(browserKey)
                               : BrowserKeyboard::press(browserKey);
        if (event) {
            keys_.push_back(*event);
        }
    }
}

// Only what changed is drawn: the canvas keeps the rest.
void WebPlatform::show() {
    // drawn_ lets the first picture through: drawnGeneration_ starts at 0, so a first framebuffer
    // of generation 0 would otherwise count as already drawn.
    if (!shown_ || (drawn_ && shown_->generation == drawnGeneration_)) {
        return;
    }
    const Framebuffer& screen = *shown_;
    drawnGeneration_ = screen.generation;
    drawn_ = true;
    if (const auto area = canvas_.update(screen)) {
        signal_show(canvas_.rgba().data(), screen.width, screen.height, area->x, area->y,
                    area->width, area->height);
    }
}

} // namespace trainer
