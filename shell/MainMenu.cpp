// Placeholder until this flow is built: it fails loudly if reached.
#include "shell/MainMenu.h"

#include <stdexcept>

namespace trainer {
void MainMenu::show(Trainer&) { throw std::logic_error("not built yet"); }
void MainMenu::redrawAndShow(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
