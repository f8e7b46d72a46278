// Placeholder until this flow is built: it fails loudly if reached.
#include "picture/SignalDisplay.h"

#include <stdexcept>

namespace trainer {
void SignalDisplay::showDot(Trainer&) { throw std::logic_error("not built yet"); }
void SignalDisplay::showDash(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
