#pragma once

#include "device/ScreenProfile.h"
#include "messages/Message.h"

#include <string>

namespace trainer {

class DeviceLayer;

// The stored messages: one file "messaggi.<n>" per message in the current directory.
class MessageStore {
  public:
    MessageStore(DeviceLayer& device, Edition edition);

    int count();
    static std::string fileName(int number);
    Message readMessage(int number);
    bool writeMessage(int number, const Message& message);
    bool deleteFile(int number);

    // Whether a line of the directory listing counts as a message.
    static bool listingLineCounts(std::string line, Edition edition);

  private:
    std::string existingName(int number) const;

    DeviceLayer& device_;
    Edition edition_;
};

} // namespace trainer
