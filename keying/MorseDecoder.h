/*
 * Offers the review of keyed Morse and prints each code as its character.
 */
#pragma once

#include <string>

namespace trainer {

struct Trainer;

namespace MorseDecoder {

void askAndReview(Trainer& trainer, const std::string& keyedCode);
void decodeCharacter(Trainer& trainer, std::string& currentCode);

} // namespace MorseDecoder

} // namespace trainer
