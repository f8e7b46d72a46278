// Placeholder until this flow is built: it fails loudly if reached.
#include "keying/KeyingInput.h"

#include <stdexcept>

namespace trainer {
void KeyingInput::run(Trainer&, KeyingCaller) { throw std::logic_error("not built yet"); }
} // namespace trainer
