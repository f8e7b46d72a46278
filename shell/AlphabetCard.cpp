// Placeholder until this flow is built: it fails loudly if reached.
#include "shell/AlphabetCard.h"

#include <stdexcept>

namespace trainer {
void AlphabetCard::show(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
