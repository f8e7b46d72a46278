#pragma once

#include <cstdint>

namespace trainer {

struct Trainer;

// The twelve trapped keys and their actions.
namespace HotKeys {

inline constexpr int F1 = 1;
inline constexpr int Esc = 16;
inline constexpr int R = 17;
inline constexpr int Digit9 = 15;
int digitKey(int digit); // hot-key number of digit 1..9 (18..25, then 15)

void define(Trainer& trainer); // all defined off, actions attached
void enableDigits(Trainer& trainer);
void disableDigits(Trainer& trainer);
void enableTransmissionKeys(Trainer& trainer); // Esc, R, digits
void disableTransmissionKeys(Trainer& trainer);

void speedKey(Trainer& trainer, int speed);
void showSpeed(Trainer& trainer);
[[noreturn]] void endTransmission(Trainer& trainer);
[[noreturn]] void restartPhrase(Trainer& trainer); // throws RestartPhrase

} // namespace HotKeys

} // namespace trainer
