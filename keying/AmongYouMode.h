#pragma once

namespace trainer {

struct Trainer;

namespace AmongYouMode {

inline constexpr int ScoutsPerPass = 2;
[[noreturn]] void run(Trainer& trainer);

} // namespace AmongYouMode

} // namespace trainer
