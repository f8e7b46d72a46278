#pragma once

namespace trainer {

struct Trainer;

namespace AlphabetCard {

void show(Trainer& trainer);

} // namespace AlphabetCard

} // namespace trainer
