#pragma once

namespace trainer {

struct Trainer;

namespace MeToYouMode {

[[noreturn]] void run(Trainer& trainer);

} // namespace MeToYouMode

} // namespace trainer
