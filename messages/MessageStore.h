#pragma once

#include "device/FileIdentity.h"
#include "device/ScreenProfile.h"
#include "trainer/Message.h"

#include <optional>
#include <string>
#include <vector>

namespace trainer {

class DeviceLayer;

// A message as read, with the version of its file: a change made later can require that the
// file is still the one read, so that nothing read before another trainer's (or a hand's)
// change is ever written back over it.
struct StoredMessage {
    std::optional<Message> message; // none when a file is there but cannot be read
    FileIdentity identity;          // not present when nothing is under the name
};

// The stored messages: one file "messaggi.<n>" per message in the current directory.
class MessageStore {
  public:
    MessageStore(DeviceLayer& device, Edition edition);

    std::optional<int> count(); // none when the directory cannot be listed
    static std::string fileName(int number);
    Message readMessage(int number); // a file that cannot be read gives no phrases
    // No message when a file is there but cannot be read; a missing file has no phrases.
    std::optional<Message> readIfReadable(int number);
    StoredMessage readStored(int number);
    bool writeMessage(int number, const Message& message);
    bool deleteFile(int number);
    // The same, only while the file is still the version read.
    FileOutcome replaceMessage(int number, const Message& message, const FileIdentity& readAs);
    FileOutcome deleteMessage(int number, const FileIdentity& readAs);
    bool unchangedSince(int number, const FileIdentity& readAs) const;
    // Whether the message's file would be small enough to be read back.
    static bool fitsReadLimit(const Message& message);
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
    bool writePhrases(const Message& message);

    DeviceLayer& device_;
    Edition edition_;
};

} // namespace trainer
