#pragma once

namespace trainer {

struct Trainer;

class AmongYouMode {
  public:
    static constexpr int ScoutsPerPass = 2;
    [[noreturn]] static void run(Trainer& trainer);
};

} // namespace trainer
