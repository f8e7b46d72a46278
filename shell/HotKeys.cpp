// Placeholder until this flow is built: it fails loudly if reached.
#include "shell/HotKeys.h"

#include <stdexcept>

namespace trainer {
// The exception matches neither the JumpTo handler in Program::run nor the ProgramEnded handler in
// runEdition. A call made below them therefore passes through both, unwinding the running screen,
// and ends the process unless a caller further out catches it.
int HotKeys::digitKey(int) { throw std::logic_error("not built yet"); }
void HotKeys::define(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::enableDigits(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::disableDigits(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::enableTransmissionKeys(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::disableTransmissionKeys(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::speedKey(Trainer&, int) { throw std::logic_error("not built yet"); }
void HotKeys::showSpeed(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::endTransmission(Trainer&) { throw std::logic_error("not built yet"); }
void HotKeys::restartPhrase(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
