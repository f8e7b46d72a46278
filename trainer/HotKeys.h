#pragma once

#include <cstdint>

namespace trainer {

struct Trainer;

// The twelve trapped keys and their actions.
class HotKeys {
  public:
    static constexpr int F1 = 1;
    static constexpr int Esc = 16;
    static constexpr int R = 17;
    static constexpr int Digit9 = 15;
    static int digitKey(int digit); // hot-key number of digit 1..9 (18..25, then 15)

    static void define(Trainer& trainer); // all defined off, actions attached
    static void enableDigits(Trainer& trainer);
    static void disableDigits(Trainer& trainer);
    static void enableTransmissionKeys(Trainer& trainer); // Esc, R, digits
    static void disableTransmissionKeys(Trainer& trainer);

    static void speedKey(Trainer& trainer, int speed);
    static void showSpeed(Trainer& trainer);
    [[noreturn]] static void endTransmission(Trainer& trainer);
    [[noreturn]] static void restartPhrase(Trainer& trainer); // throws RestartPhrase
};

} // namespace trainer
