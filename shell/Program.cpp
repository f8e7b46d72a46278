// Placeholder until this flow is built: it fails loudly if reached.
#include "shell/Program.h"

#include <stdexcept>

namespace trainer {
void Program::startUp(Trainer&) { throw std::logic_error("not built yet"); }
void Program::run(Trainer&) { throw std::logic_error("not built yet"); }
int runEdition(Edition, Platform&, const std::filesystem::path&) { throw std::logic_error("not built yet"); }
} // namespace trainer
