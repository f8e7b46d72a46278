#pragma once

namespace trainer {

struct Trainer;

enum class KeyingCaller { MeToYou, AmongYou };

// Keying Morse on the keyboard into trainer.keyedCode, ended by Return and the review.
namespace KeyingInput {

void run(Trainer& trainer, KeyingCaller caller);

} // namespace KeyingInput

} // namespace trainer
