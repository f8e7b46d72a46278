// Placeholder until this flow is built: it fails loudly if reached.
#include "morse/SignalTiming.h"

#include <stdexcept>

namespace trainer {
float SignalTiming::duration(const Trainer&, SignalWait) { throw std::logic_error("not built yet"); }
void SignalTiming::wait(Trainer&, SignalWait) { throw std::logic_error("not built yet"); }
void SignalTiming::playTone(Trainer&, SignalKind) { throw std::logic_error("not built yet"); }
} // namespace trainer
