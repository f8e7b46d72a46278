/*
 * Decides whether a file's bytes can be taken in as message text and returns either the bytes to
 * store or an Italian reason for refusing them. The input is split at the first Ctrl-Z and both
 * parts are tested before the encoding is looked at: text with high bytes that form valid UTF-8 is
 * converted to code page 437, other accepted input is kept byte for byte.
 */
#include "messages/ImportedFile.h"

#include "device/CodePage437.h"
#include "device/FileDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace trainer {

namespace {

constexpr char EndOfText = 26;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Counts from 1, so index 0 is reported as position 1.
std::string position(std::size_t index) {
    return std::to_string(index + 1);
}

std::string byteAt(std::string_view bytes, std::size_t index) {
    return "byte " + std::to_string(static_cast<unsigned char>(bytes[index])) + " alla posizione " +
           position(index);
}

// Takes the byte unsigned: as a signed char the code page's letters from 128 on would be negative
// and fail the first test.
bool isTextByte(unsigned char byte) {
    return byte >= 32 || byte == '\t' || byte == '\n' || byte == '\r';
}

ImportedFile refused(std::string reason) {
    ImportedFile file;
    file.refusal = std::move(reason);
    return file;
}

// The byte from 128 on that shows the character: the code page's letters and signs only, never
// one of the graphic symbols the PC draws for control bytes.
std::optional<char> highByteOf(char32_t character) {
    // The search skips the first half, but the result is counted from the start of the table: é is
    // found at index 130 and becomes byte 130.
    const auto* found = std::find(CodePage437.begin() + 128, CodePage437.end(), character);
    if (found == CodePage437.end()) {
        return std::nullopt;
    }
    return static_cast<char>(found - CodePage437.begin());
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        char32_t character = 0;
        const std::size_t used = decodeUtf8(text, character);
        if (used == 0) {
            return false;
        }
        text.remove_prefix(used);
    }
    return true;
}

std::string codePointName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// Valid UTF-8 into code page 437; a character the code page lacks refuses the whole file.
ImportedFile fromUtf8(std::string_view text, std::string_view padding) {
    // The mark is no character of the code page and would get the whole file refused.
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    ImportedFile file{.bytes = std::string(), .convertedFromUtf8 = true, .refusal = {}};
    int line = 1;
    for (std::string_view rest = text; !rest.empty();) {
        char32_t character = 0;
        // The caller has already validated the text, so used is above 0 and the loop advances.
        const std::size_t used = decodeUtf8(rest, character);
        const std::optional<char> byte =
            character < 128 ? std::optional(static_cast<char>(character)) : highByteOf(character);
        if (!byte) {
            return refused("il carattere \"" + std::string(rest.substr(0, used)) + "\" (" +
                           codePointName(character) + ") alla riga " + std::to_string(line) +
                           " non esiste nel code page 437");
        }
        line += character == '\n' ? 1 : 0;
        file.bytes->push_back(*byte);
        rest.remove_prefix(used);
    }
    file.bytes->append(padding);
    return file;
}

} // namespace

ImportedFile ImportedFile::check(std::string_view bytes) {
    if (bytes.size() > FileDevice::MaxReadSize) {
        return refused("è più grande di 1 MB");
    }
    // Without a Ctrl-Z, find gives npos and min turns that into the full size, leaving padding
    // empty.
    const std::size_t end = std::min(bytes.find(EndOfText), bytes.size());
    const std::string_view text = bytes.substr(0, end);
    const std::string_view padding = bytes.substr(end);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isTextByte(static_cast<unsigned char>(text[i]))) {
            return refused("non è un file di testo (" + byteAt(bytes, i) + ")");
        }
    }
    // After the Ctrl-Z only further Ctrl-Z and zero bytes are accepted.
    const auto* stray = std::find_if(padding.begin(), padding.end(),
                                     [](char c) { return c != EndOfText && c != '\0'; });
    if (stray != padding.end()) {
        return refused(
            "dopo il Ctrl-Z alla posizione " + position(end) + " non è un file di testo (" +
            byteAt(bytes, end + static_cast<std::size_t>(stray - padding.begin())) + ")");
    }
    const bool plainAscii = std::all_of(text.begin(), text.end(),
                                        [](char c) { return static_cast<unsigned char>(c) < 128; });
    // High bytes that are not valid UTF-8 are taken as code page 437 already: a lone 130 cannot
    // start a UTF-8 character, so such a file stays as it is.
    if (!plainAscii && isValidUtf8(text)) {
        return fromUtf8(text, padding);
    }
    return ImportedFile{.bytes = std::string(bytes), .convertedFromUtf8 = false, .refusal = {}};
}

} // namespace trainer
