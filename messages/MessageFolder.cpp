#include "messages/MessageFolder.h"

#include "device/FileDevice.h"
#include "messages/MessageStore.h"

#include <algorithm>
#include <map>
#include <optional>

namespace trainer {

namespace {

constexpr std::string_view MessagePrefix = "messaggi.";
constexpr std::size_t MaxNumberDigits = 9; // every number fits an int

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::optional<int> messageNumberOf(std::string_view name) {
    if (name.size() <= MessagePrefix.size() ||
        name.size() > MessagePrefix.size() + MaxNumberDigits ||
        !std::equal(MessagePrefix.begin(), MessagePrefix.end(), name.begin(),
                    [](char want, char c) { return want == lowerAscii(c); })) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(MessagePrefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(std::string(digits));
}

} // namespace

MessageFolder::MessageFolder(FileDevice& files) : files_(files) {}

std::vector<MessageFolder::Entry> MessageFolder::messages() {
    std::map<int, std::string> names;
    for (const std::string& name : files_.names()) {
        const std::optional<int> number = messageNumberOf(name);
        if (number && (!names.contains(*number) || name == MessageStore::fileName(*number))) {
            names[*number] = name;
        }
    }
    std::vector<Entry> entries;
    for (const auto& [number, name] : names) {
        Entry entry{number, name, files_.openForReading(name), 0, {}};
        while (entry.readable && !files_.atEndOfFile()) {
            std::string phrase = files_.readTextLine();
            if (entry.phraseCount++ == 0) {
                entry.firstPhrase = std::move(phrase);
            }
        }
        files_.closeFile();
        entries.push_back(std::move(entry));
    }
    return entries;
}

MessageFolder::Import MessageFolder::importFile(std::string_view bytes) {
    ImportedFile file = ImportedFile::check(bytes);
    if (!file.bytes) {
        return {.name = {}, .convertedFromUtf8 = false, .refusal = file.refusal};
    }
    const std::string name =
        MessageStore::fileName(MessageStore::firstFreeNumberAmong(files_.names()));
    if (!files_.writeNewFile(name, *file.bytes)) {
        return {.name = {}, .convertedFromUtf8 = false, .refusal = "non si è potuto scrivere"};
    }
    return {.name = name, .convertedFromUtf8 = file.convertedFromUtf8, .refusal = {}};
}

} // namespace trainer
