#pragma once

namespace trainer {

struct Trainer;

class AlphabetCard {
  public:
    static void show(Trainer& trainer);
};

} // namespace trainer
