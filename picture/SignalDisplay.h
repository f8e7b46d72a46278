#pragma once

namespace trainer {

struct Trainer;

// One dot or dash in the picture (flags by day, the lamp by night), with tone and pauses.
namespace SignalDisplay {

void showDot(Trainer& trainer);
void showDash(Trainer& trainer);

} // namespace SignalDisplay

} // namespace trainer
