#pragma once

#include <string>

namespace trainer {

struct Trainer;

class MorseDecoder {
  public:
    static void askAndReview(Trainer& trainer, const std::string& keyedCode);
    static void decodeCharacter(Trainer& trainer, std::string& currentCode);
};

} // namespace trainer
