// Placeholder until this flow is built: it fails loudly if reached.
#include "keying/MorseDecoder.h"

#include <stdexcept>

namespace trainer {
void MorseDecoder::askAndReview(Trainer&, const std::string&) { throw std::logic_error("not built yet"); }
void MorseDecoder::decodeCharacter(Trainer&, std::string&) { throw std::logic_error("not built yet"); }
} // namespace trainer
