#pragma once

namespace trainer {

struct Trainer;

enum class SignalWait { DotHold, DashHold, Recovery, CharacterGap, WordGap };
enum class SignalKind { Dot, Dash };

// Lengths of the parts of a transmission from the current speed, the waits on the clock,
// and the tones of the signals.
namespace SignalTiming {

float duration(const Trainer& trainer, SignalWait wait);
void wait(Trainer& trainer, SignalWait wait);
void playTone(Trainer& trainer, SignalKind kind);
// Waits out a hold and then plays the signal's tone; the device learns ahead when that tone
// is due.
void holdThenTone(Trainer& trainer, SignalWait hold, SignalKind kind);

} // namespace SignalTiming

} // namespace trainer
