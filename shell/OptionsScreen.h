#pragma once

namespace trainer {

struct Trainer;

class OptionsScreen {
  public:
    [[noreturn]] static void run(Trainer& trainer); // ends at the main menu
};

} // namespace trainer
