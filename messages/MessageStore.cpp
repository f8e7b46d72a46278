#include "messages/MessageStore.h"

#include "device/DeviceLayer.h"
#include "device/FileDevice.h"

#include <algorithm>
#include <string_view>

namespace trainer {

namespace {

constexpr std::string_view ListingCommand = "dir messaggi.* > messdir";
constexpr std::string_view ListingFile = "messdir";
constexpr std::string_view FilePrefix = "messaggi.";
constexpr std::string_view MessageWord = "MESSAGGI";

constexpr int NewNameAttempts = 100;

char upperAsciiLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

} // namespace

// The edition with 40 columns does not fold small letters: only the word in capitals counts.
bool MessageStore::listingLineCounts(std::string line, Edition edition) {
    if (edition == Edition::Hi) {
        std::transform(line.begin(), line.end(), line.begin(), upperAsciiLetter);
    }
    return line.find(MessageWord) != std::string::npos;
}

// The listing command means the numbered message files to the device's shell.
MessageStore::MessageStore(DeviceLayer& device, Edition edition)
    : device_(device), edition_(edition) {
    device_.allowListing({std::string(FilePrefix), std::string(ListingFile)});
}

std::optional<int> MessageStore::count() {
    if (!device_.runCommand(ListingCommand)) {
        return std::nullopt;
    }
    int counter = 0;
    if (!device_.openForReading(ListingFile)) {
        return 0;
    }
    while (!device_.atEndOfFile()) {
        if (listingLineCounts(device_.readTextLine(), edition_)) {
            ++counter;
        }
    }
    device_.closeFile();
    return counter;
}

std::string MessageStore::fileName(int number) {
    return std::string(FilePrefix) + std::to_string(number);
}

// A message copied from a disk of another system may carry its name in capitals, or a zero
// before its number; it is the same message and keeps its own name when it is rewritten.
std::string MessageStore::existingName(int number) const {
    const auto names = FileDevice::numberedNames(device_.directoryNames(), FilePrefix);
    const auto found = names.find(static_cast<unsigned long long>(number));
    return found != names.end() ? found->second : fileName(number);
}

Message MessageStore::readMessage(int number) {
    return readIfReadable(number).value_or(Message{});
}

std::optional<Message> MessageStore::readIfReadable(int number) {
    return readStored(number).message;
}

StoredMessage MessageStore::readStored(int number) {
    const std::string name = existingName(number);
    StoredMessage stored;
    if (!device_.openForReading(name)) {
        stored.identity = device_.readIdentity();
        if (!stored.identity.present) {
            stored.message = Message{};
        }
        return stored;
    }
    stored.identity = device_.readIdentity();
    stored.message = Message{};
    while (!device_.atEndOfFile()) {
        stored.message->phrases.push_back(device_.readTextLine());
    }
    device_.closeFile();
    return stored;
}

bool MessageStore::writePhrases(const Message& message) {
    bool written = true;
    for (const std::string& phrase : message.phrases) {
        written = device_.writeTextLine(phrase) && written;
    }
    return device_.closeFile() && written;
}

// The device writes a new file and renames it over the old one, so a stop in the middle
// never leaves a half-written message.
bool MessageStore::writeMessage(int number, const Message& message) {
    return device_.openForWriting(existingName(number)) && writePhrases(message);
}

bool MessageStore::deleteFile(int number) {
    return device_.deleteFile(existingName(number));
}

FileOutcome MessageStore::replaceMessage(int number, const Message& message,
                                         const FileIdentity& readAs) {
    if (!device_.openForWriting(existingName(number), {.unchangedFrom = &readAs})) {
        return FileOutcome::Failed;
    }
    return writePhrases(message) ? FileOutcome::Done : device_.lastFileOutcome();
}

FileOutcome MessageStore::deleteMessage(int number, const FileIdentity& readAs) {
    return device_.deleteFile(existingName(number), &readAs) ? FileOutcome::Done
                                                             : device_.lastFileOutcome();
}

bool MessageStore::unchangedSince(int number, const FileIdentity& readAs) const {
    return device_.fileIdentity(existingName(number)) == readAs;
}

bool MessageStore::fitsReadLimit(const Message& message) {
    std::size_t bytes = 0;
    for (const std::string& phrase : message.phrases) {
        bytes += phrase.size() + 2;
    }
    return bytes <= FileDevice::MaxReadSize;
}

// The new file is put in place only while nothing is under its name; when another trainer
// (or a copy) took the number meanwhile, the message goes to the next free one.
std::optional<int> MessageStore::writeNewMessage(int preferred, const Message& message) {
    int number = preferred;
    for (int attempt = 0; attempt < NewNameAttempts; ++attempt) {
        if (device_.fileExists(fileName(number))) {
            number = firstFreeNumber();
        }
        if (!device_.openForWriting(fileName(number), {.onlyNew = true})) {
            return std::nullopt;
        }
        if (writePhrases(message)) {
            return number;
        }
        if (device_.lastFileOutcome() != FileOutcome::Taken) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int MessageStore::firstFreeNumber() const {
    return firstFreeNumberAmong(device_.directoryNames());
}

int MessageStore::firstFreeNumberAmong(const std::vector<std::string>& names) {
    const auto taken = FileDevice::numberedNames(names, FilePrefix);
    int number = 1;
    while (taken.contains(static_cast<unsigned long long>(number))) {
        ++number;
    }
    return number;
}

} // namespace trainer
