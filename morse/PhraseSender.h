/*
 * Declares the call that sends a phrase for a trainer and reports Sent or Rejected.
 */
#pragma once

#include <string>

namespace trainer {

struct Trainer;

enum class SendOutcome { Sent, Rejected };

namespace PhraseSender {

SendOutcome send(Trainer& trainer, const std::string& phrase);

} // namespace PhraseSender

} // namespace trainer
