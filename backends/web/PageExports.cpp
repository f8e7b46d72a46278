// What the page around the program asks of it: the messages of the folder as the program
// reads them, and files brought in from the computer, checked and stored by the program's own
// rules. The page itself keeps only the DOM.
//
// These are called while the program sleeps, and never sleep themselves. Each answers with a
// JSON text the caller frees.
#include "backends/web/WebPlatform.h"
#include "device/CodePage437.h"
#include "device/FileDevice.h"
#include "messages/MessageFolder.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace trainer {
namespace {

// A phrase may be a megabyte long: the panel shows its start.
constexpr std::size_t PanelPhraseLength = 60;

std::string shownInPanel(const std::string& phrase) {
    if (phrase.size() <= PanelPhraseLength) {
        return codePage437ToUtf8(phrase, false);
    }
    return codePage437ToUtf8(phrase.substr(0, PanelPhraseLength), false) + "…";
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

const char* truth(bool value) {
    return value ? "true" : "false";
}

char* handedOver(const std::string& json) {
    char* copy = static_cast<char*>(std::malloc(json.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, json.c_str(), json.size() + 1);
    }
    return copy;
}

std::string messageListJson() {
    FileDevice files(WebPlatform::FilesDirectory);
    std::string json = "[";
    for (const MessageFolder::Entry& entry : MessageFolder(files).messages()) {
        json += json.size() > 1 ? "," : "";
        json += "{\"number\":" + std::to_string(entry.number) +
                ",\"name\":" + jsonString(entry.name) + ",\"readable\":" + truth(entry.readable) +
                ",\"phraseCount\":" + std::to_string(entry.phraseCount) +
                ",\"firstPhrase\":" + jsonString(shownInPanel(entry.firstPhrase)) + "}";
    }
    return json + "]";
}

std::string importJson(std::string_view bytes) {
    FileDevice files(WebPlatform::FilesDirectory);
    const MessageFolder::Import imported = MessageFolder(files).importFile(bytes);
    return "{\"name\":" + jsonString(imported.name) +
           ",\"convertedFromUtf8\":" + truth(imported.convertedFromUtf8) +
           ",\"refusal\":" + jsonString(imported.refusal) + "}";
}

} // namespace
} // namespace trainer

extern "C" {

EMSCRIPTEN_KEEPALIVE char* signal_message_list() {
    return trainer::handedOver(trainer::messageListJson());
}

EMSCRIPTEN_KEEPALIVE char* signal_import_message(const char* bytes, std::size_t size) {
    return trainer::handedOver(trainer::importJson(std::string_view(bytes, size)));
}
}
