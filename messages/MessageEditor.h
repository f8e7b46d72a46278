#pragma once

namespace trainer {

struct Trainer;

class MessageEditor {
  public:
    [[noreturn]] static void run(Trainer& trainer); // "5" ends it at the main menu
};

} // namespace trainer
