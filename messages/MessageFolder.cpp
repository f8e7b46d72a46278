/*
 * Lists the numbered message files of a folder with their phrase count and first phrase, and
 * stores imported files beside them. Both paths start from the names files_ reports: listing reads
 * each file through to its end, importing takes the lowest number not yet used. Nothing is cached,
 * so each call sees the folder as it is then.
 */
#include "messages/MessageFolder.h"

#include "device/FileDevice.h"
#include "messages/MessageStore.h"

namespace trainer {

namespace {

constexpr std::string_view MessagePrefix = "messaggi.";
constexpr unsigned long long LargestNumber = 999'999'999; // every number listed fits an int

} // namespace

MessageFolder::MessageFolder(FileDevice& files) : files_(files) {}

std::vector<MessageFolder::Entry> MessageFolder::messages() {
    std::vector<Entry> entries;
    for (const auto& [number, name] : FileDevice::numberedNames(files_.names(), MessagePrefix)) {
        if (number > LargestNumber) {
            continue;
        }
        // A file that cannot be opened is still listed, with no phrases.
        Entry entry{static_cast<int>(number), name, files_.openForReading(name), 0, {}};
        while (entry.readable && !files_.atEndOfFile()) {
            std::string phrase = files_.readTextLine();
            // The count is tested before it goes up, so only the first line is kept.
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
    // With messaggi.1, messaggi.2 and messaggi.4 present, the import becomes messaggi.3.
    const std::string name =
        MessageStore::fileName(MessageStore::firstFreeNumberAmong(files_.names()));
    if (!files_.writeNewFile(name, *file.bytes)) {
        return {.name = {}, .convertedFromUtf8 = false, .refusal = "non si è potuto scrivere"};
    }
    return {.name = name, .convertedFromUtf8 = file.convertedFromUtf8, .refusal = {}};
}

} // namespace trainer
