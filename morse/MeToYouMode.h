#pragma once

namespace trainer {

struct Trainer;

class MeToYouMode {
  public:
    [[noreturn]] static void run(Trainer& trainer);
};

} // namespace trainer
