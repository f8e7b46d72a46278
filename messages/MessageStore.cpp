// Placeholder until this flow is built: it fails loudly if reached.
#include "messages/MessageStore.h"

#include <stdexcept>

namespace trainer {
MessageStore::MessageStore(DeviceLayer& device, Edition edition) : device_(device), edition_(edition) {}
int MessageStore::count() { throw std::logic_error("not built yet"); }
std::string MessageStore::fileName(int) { throw std::logic_error("not built yet"); }
Message MessageStore::readMessage(int) { throw std::logic_error("not built yet"); }
bool MessageStore::writeMessage(int, const Message&) { throw std::logic_error("not built yet"); }
bool MessageStore::deleteFile(int) { throw std::logic_error("not built yet"); }
} // namespace trainer
