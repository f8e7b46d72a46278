#pragma once

namespace trainer {

struct Trainer;

namespace MessageEditor {

[[noreturn]] void run(Trainer& trainer); // "5" ends it at the main menu

} // namespace MessageEditor

} // namespace trainer
