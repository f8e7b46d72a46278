#pragma once

#include <string>

namespace trainer {

struct Trainer;

enum class SendOutcome { Sent, Rejected };

class PhraseSender {
  public:
    static SendOutcome send(Trainer& trainer, const std::string& phrase);
};

} // namespace trainer
