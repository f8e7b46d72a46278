/*
 * Turns the system clock's UTC seconds into local ones by adding the zone's current offset.
 */
#include "device/Platform.h"

#include <ctime>

namespace trainer {

std::int64_t Platform::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

} // namespace trainer
