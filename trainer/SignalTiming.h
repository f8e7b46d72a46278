#pragma once

namespace trainer {

struct Trainer;

enum class SignalWait { DotHold, DashHold, Recovery, CharacterGap, WordGap };
enum class SignalKind { Dot, Dash };

// Lengths of the parts of a transmission from the current speed, the waits on the clock,
// and the tones of the signals.
class SignalTiming {
  public:
    static float duration(const Trainer& trainer, SignalWait wait);
    static void wait(Trainer& trainer, SignalWait wait);
    static void playTone(Trainer& trainer, SignalKind kind);
};

} // namespace trainer
