#pragma once

namespace trainer {

struct Trainer;

namespace OptionsScreen {

[[noreturn]] void run(Trainer& trainer); // ends at the main menu

} // namespace OptionsScreen

} // namespace trainer
