#pragma once

#include <functional>

namespace trainer {

class DeviceLayer;

enum class YesNo { Yes, No, Other };

// One-key answers, read without echo. An extended key is one key too: its scan code is read
// and dropped, so it never passes for a letter or a digit.
void waitForAnyKey(DeviceLayer& device);
YesNo readYesNo(DeviceLayer& device);
// Asks until "s" or "n" (in either case) is pressed; true for "s". Any other key asks again,
// with askAgain where one is given.
bool askYesNo(DeviceLayer& device, const std::function<void()>& ask,
              const std::function<void()>& askAgain = {});
int readDigitKey(DeviceLayer& device); // "0" to "9" give 0 to 9, any other key 0

} // namespace trainer
