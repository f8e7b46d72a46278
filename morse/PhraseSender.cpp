// Placeholder until this flow is built: it fails loudly if reached.
#include "morse/PhraseSender.h"

#include <stdexcept>

namespace trainer {
SendOutcome PhraseSender::send(Trainer&, const std::string&) { throw std::logic_error("not built yet"); }
} // namespace trainer
