#pragma once

#include "device/ScreenProfile.h"
#include "trainer/Message.h"

#include <optional>
#include <string>
#include <vector>

namespace trainer {

class DeviceLayer;

// The stored messages: one file "messaggi.<n>" per message in the current directory.
class MessageStore {
  public:
    MessageStore(DeviceLayer& device, Edition edition);

    int count();
    static std::string fileName(int number);
    Message readMessage(int number); // a file that cannot be read gives no phrases
    // No message when a file is there but cannot be read; a missing file has no phrases.
    std::optional<Message> readIfReadable(int number);
    bool writeMessage(int number, const Message& message);
    bool deleteFile(int number);
    // The lowest number under which nothing at all is stored, in any letter case.
    int firstFreeNumber() const;
    static int firstFreeNumberAmong(const std::vector<std::string>& names);
    // Writes a new message under `preferred`, or under the first free number when something
    // has taken that name since it was chosen (another trainer, a file copied in meanwhile);
    // the number written, or nothing when the write failed.
    std::optional<int> writeNewMessage(int preferred, const Message& message);

    // Whether a line of the directory listing counts as a message.
    static bool listingLineCounts(std::string line, Edition edition);

  private:
    std::string existingName(int number) const;

    DeviceLayer& device_;
    Edition edition_;
};

} // namespace trainer
