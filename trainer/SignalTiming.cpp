#include "trainer/SignalTiming.h"

#include "device/DeviceLayer.h"
#include "device/Pit.h"
#include "trainer/Trainer.h"

namespace trainer {

namespace {

constexpr float ToneHertz = 1000.0f;
constexpr float DotToneTicks = 2.0f;
constexpr float DashToneTicks = 7.0f;

} // namespace

// Single-precision throughout, as the lengths were always computed.
float SignalTiming::duration(const Trainer& trainer, SignalWait wait) {
    const float v = trainer.settings.speed;
    const float unit = 5.0f - 0.55f * v;
    const bool night = trainer.night();
    switch (wait) {
    case SignalWait::DotHold:
        return unit;
    case SignalWait::DashHold:
        return night ? 2.7f * unit : unit;
    case SignalWait::Recovery:
        return 0.6f - 0.066f * v;
    case SignalWait::CharacterGap:
        return 6.0f - 0.66f * v;
    case SignalWait::WordGap:
        return night ? 3.0f * unit : 6.0f - 0.66f * v;
    }
    return 0.0f;
}

// The length is taken afresh on every pass, so a speed key pressed during the wait changes
// this very wait; the start stays where it was. The clock counts hundredths from its ticks, so
// the wait ends on a tick up to one after start + length: a platform may sleep through the
// ticks until two before that, and the last ones are counted as ever.
void SignalTiming::wait(Trainer& trainer, SignalWait wait) {
    DeviceLayer& device = trainer.device;
    const double start = device.clockSeconds();
    const PitTime startedAt = device.now();
    for (;;) {
        device.pollHotKeys();
        const float length = duration(trainer, wait);
        const float elapsed = static_cast<float>(device.clockSeconds() - start);
        if (elapsed >= length) {
            return;
        }
        device.idleUntilDue(startedAt + secondsToPit(length) - 2 * PitUnitsPerTick);
    }
}

void SignalTiming::playTone(Trainer& trainer, SignalKind kind) {
    if (trainer.settings.soundOn()) {
        trainer.device.tone(ToneHertz, kind == SignalKind::Dot ? DotToneTicks : DashToneTicks);
    }
}

void SignalTiming::holdThenTone(Trainer& trainer, SignalWait hold, SignalKind kind) {
    if (trainer.settings.soundOn()) {
        DeviceLayer& device = trainer.device;
        device.expectTone(device.now() + secondsToPit(duration(trainer, hold)));
    }
    wait(trainer, hold);
    playTone(trainer, kind);
}

} // namespace trainer
