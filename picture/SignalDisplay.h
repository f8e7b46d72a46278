#pragma once

namespace trainer {

struct Trainer;

// One dot or dash in the picture (flags by day, the lamp by night), with tone and pauses.
class SignalDisplay {
  public:
    static void showDot(Trainer& trainer);
    static void showDash(Trainer& trainer);
};

} // namespace trainer
