// Placeholder until this flow is built: it fails loudly if reached.
#include "morse/MeToYouMode.h"

#include <stdexcept>

namespace trainer {
void MeToYouMode::run(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
