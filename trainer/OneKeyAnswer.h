#pragma once

#include <functional>

namespace trainer {

class DeviceLayer;

// One-key answers, read without echo. An extended key is one key too: its scan code is read
// and dropped, so it never passes for a letter or a digit.
void waitForAnyKey(DeviceLayer& device);
// How an extended key answers a yes/no question: as one wrong key, or as two (its zero, then
// its scan code), as the PC's one-character reads took it. Its scan code never passes for the
// letter of the same code (Del, 83, for "S").
enum class ExtendedKeyAnswers { One, Two };

// Asks until "s" or "n" (in either case) is pressed; true for "s". Any other key asks again,
// with askAgain where one is given.
bool askYesNo(DeviceLayer& device, const std::function<void()>& ask,
              const std::function<void()>& askAgain = {},
              ExtendedKeyAnswers extended = ExtendedKeyAnswers::One);
int readDigitKey(DeviceLayer& device); // "0" to "9" give 0 to 9, any other key 0

} // namespace trainer
