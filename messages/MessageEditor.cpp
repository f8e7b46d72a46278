// Placeholder until this flow is built: it fails loudly if reached.
#include "messages/MessageEditor.h"

#include <stdexcept>

namespace trainer {
void MessageEditor::run(Trainer&) { throw std::logic_error("not built yet"); }
void MessageEditor::addMessage(Trainer&) { throw std::logic_error("not built yet"); }
void MessageEditor::modifyMessage(Trainer&) { throw std::logic_error("not built yet"); }
void MessageEditor::showMessage(Trainer&) { throw std::logic_error("not built yet"); }
void MessageEditor::deleteMessage(Trainer&) { throw std::logic_error("not built yet"); }
} // namespace trainer
