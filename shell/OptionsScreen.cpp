// Placeholder until this flow is built: it fails loudly if reached.
#include "shell/OptionsScreen.h"

#include <stdexcept>

namespace trainer {
void OptionsScreen::run(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
