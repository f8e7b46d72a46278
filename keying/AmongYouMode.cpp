// Placeholder until this flow is built: it fails loudly if reached.
#include "keying/AmongYouMode.h"

#include <stdexcept>

namespace trainer {
void AmongYouMode::run(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
