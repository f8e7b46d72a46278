#include "messages/MessageStore.h"

#include "device/DeviceLayer.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace trainer {

namespace {

constexpr std::string_view ListingCommand = "dir messaggi.* > messdir";
constexpr std::string_view ListingFile = "messdir";
constexpr std::string_view FilePrefix = "messaggi.";
constexpr std::string_view MessageWord = "MESSAGGI";

char upperAsciiLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upperAsciiLetter);
    return text;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAsciiLetter(x) == upperAsciiLetter(y);
           });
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

int MessageStore::count() {
    device_.runCommand(ListingCommand);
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

// A message copied from a disk of another system may carry its name in capitals; it is the
// same message and keeps its own name when it is rewritten.
std::string MessageStore::existingName(int number) const {
    std::string wanted = fileName(number);
    const std::vector<std::string> names = device_.directoryNames();
    if (std::find(names.begin(), names.end(), wanted) != names.end()) {
        return wanted;
    }
    const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
        return sameNameIgnoringCase(name, wanted);
    });
    return found != names.end() ? *found : wanted;
}

Message MessageStore::readMessage(int number) {
    return readIfReadable(number).value_or(Message{});
}

std::optional<Message> MessageStore::readIfReadable(int number) {
    const std::string name = existingName(number);
    Message message;
    if (!device_.openForReading(name)) {
        return device_.fileExists(name) ? std::nullopt : std::optional(message);
    }
    while (!device_.atEndOfFile()) {
        message.phrases.push_back(device_.readTextLine());
    }
    device_.closeFile();
    return message;
}

// The device writes a new file and renames it over the old one, so a stop in the middle
// never leaves a half-written message.
bool MessageStore::writeMessage(int number, const Message& message) {
    if (!device_.openForWriting(existingName(number))) {
        return false;
    }
    bool written = true;
    for (const std::string& phrase : message.phrases) {
        written = device_.writeTextLine(phrase) && written;
    }
    return device_.closeFile() && written;
}

bool MessageStore::deleteFile(int number) {
    return device_.deleteFile(existingName(number));
}

std::optional<int> MessageStore::writeNewMessage(int preferred, const Message& message) {
    const int number = device_.fileExists(fileName(preferred)) ? firstFreeNumber() : preferred;
    return writeMessage(number, message) ? std::optional(number) : std::nullopt;
}

int MessageStore::firstFreeNumber() const {
    std::unordered_set<std::string> taken;
    for (const std::string& name : device_.directoryNames()) {
        taken.insert(upperAscii(name));
    }
    int number = 1;
    while (taken.contains(upperAscii(fileName(number)))) {
        ++number;
    }
    return number;
}

} // namespace trainer
