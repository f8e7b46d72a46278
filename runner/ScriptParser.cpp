/*
 * Turns the text of a script into commands ready to run, or into messages for the lines it cannot
 * read. parseScript cuts the text into lines and hands each to parseLine, which looks the
 * command's name up in the Commands table and calls the parser listed there. One ParseState passes
 * through the lines in order, so a caps or num line changes the keys of the lines below it and
 * gives no command itself. Typed and awaited texts become code page 437 here, so a character
 * outside it is an error of its line.
 */
#include "runner/ScriptParser.h"

#include "device/CodePage437.h"
#include "device/ScanCodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace trainer {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Cuts blanks and tabs at both ends only; a text made of nothing else comes back empty. The result
// points into the caller's text and copies nothing.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A run of blanks counts as one separator, so "  a  b " gives "a" and "b". The views point into
// the text, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        // Blanks at the end of the text leave start at its end; without this test they would add
        // an empty word.
        if (i > start) {
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

// UTF-8 to code page 437, refusing what the code page cannot show.
std::optional<std::string> toCodePage437Text(std::string_view utf8, std::string& error) {
    std::string out;
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        std::size_t used = decodeUtf8(utf8, codePoint);
        // Stopping here also keeps the loop finite: with used at 0, the remove_prefix below would
        // never shorten the text.
        if (used == 0) {
            error = "malformed UTF-8";
            return std::nullopt;
        }
        auto byte = toCodePage437(codePoint);
        // Code point 0 is refused whatever the code page gives for it.
        if (!byte || codePoint == 0) {
            std::string character(utf8.substr(0, used));
            error = "'" + character + "' is not in code page 437";
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
        utf8.remove_prefix(used);
    }
    return out;
}

// The press of the key that types this code page 437 byte; scan code 0 when no US key does.
KeyEvent keyForByte(std::uint8_t byte, bool capsLock, bool numLock) {
    KeyEvent key;
    key.character = byte;
    key.capsLock = capsLock;
    key.numLock = numLock;
    if (auto found = keyTyping(byte)) {
        key.scanCode = found->key->scanCode;
        // Caps Lock reverses Shift on a letter key: with it on, a letter found with Shift is
        // pressed without, and one found without Shift is pressed with it. Other keys keep the
        // Shift they were found with.
        key.shift = isLetterKey(*found->key) ? found->shift != capsLock : found->shift;
    }
    return key;
}

bool takePrefix(std::string_view& token, std::string_view prefix) {
    // The token must be longer than the prefix, so something is left to name the key: "Ctrl++"
    // leaves "+", while a bare "Ctrl+" stays whole.
    if (token.size() > prefix.size() &&
        sameNameIgnoringCase(token.substr(0, prefix.size()), prefix)) {
        token.remove_prefix(prefix.size());
        return true;
    }
    return false;
}

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool any() const { return shift || ctrl || alt; }
};

// Strips modifiers from the front of the name until none is left, in whatever order they stand:
// "Ctrl+Shift+F1" leaves "F1" with both set. The assignments in the chain yield true, which keeps
// the loop going.
Modifiers takeModifiers(std::string_view& name) {
    Modifiers modifiers;
    for (bool more = true; more;) {
        more = takePrefix(name, "Shift+")  ? (modifiers.shift = true)
               : takePrefix(name, "Ctrl+") ? (modifiers.ctrl = true)
               : takePrefix(name, "Alt+")  ? (modifiers.alt = true)
                                           : false;
    }
    return modifiers;
}

// The code page 437 byte of a name that is one printable character.
std::optional<std::uint8_t> singleCharacter(std::string_view name) {
    char32_t codePoint = 0;
    // The one character must use up the whole name, which also turns away malformed UTF-8, where
    // decodeUtf8 gives 0. Space and control characters are refused too, so they can only be given
    // by a key's name.
    if (name.empty() || decodeUtf8(name, codePoint) != name.size() || codePoint <= ' ') {
        return std::nullopt;
    }
    return toCodePage437(codePoint);
}

// Works from the key to the character, where keyForByte works from the character to the key. The
// character therefore depends on the modifiers and on Caps Lock.
KeyEvent pressOf(const KeyCap& cap, Modifiers modifiers, bool capsLock, bool numLock) {
    KeyEvent key;
    key.scanCode = cap.scanCode;
    key.character = characterTyped(cap, modifiers.shift, modifiers.ctrl, modifiers.alt, capsLock);
    key.shift = modifiers.shift;
    key.ctrl = modifiers.ctrl;
    key.alt = modifiers.alt;
    key.capsLock = capsLock;
    key.numLock = numLock;
    return key;
}

// The lock states in force on the current line. Both are off at the start of a script, and only
// parseLock changes them.
struct ParseState {
    bool capsLock = false;
    bool numLock = false;
};

} // namespace

// The scan lets through only digits and one point, because from_chars alone would also take a
// minus sign, "inf" or "nan". ".5" and "5." pass; "." fails for want of a digit.
std::optional<double> parseSeconds(std::string_view text) {
    bool digitSeen = false;
    bool pointSeen = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitSeen) {
        return std::nullopt;
    }
    double value = 0;
    auto [end, status] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // A number too large for a double fails by its status. The limit itself is accepted: "86400"
    // passes and "86400.5" does not.
    if (status != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        value > MaxScriptSeconds) {
        return std::nullopt;
    }
    return value;
}

std::optional<KeyEvent> parseKey(std::string_view token, bool capsLock, bool numLock,
                                 std::string& error) {
    std::string_view name = token;
    Modifiers modifiers = takeModifiers(name);
    // A single character is tried before the key names, so "a" is looked up as a typed character
    // and never as a name.
    if (auto byte = singleCharacter(name)) {
        auto found = keyTyping(*byte);
        if (!found) {
            // Without a key there is nothing for a modifier to act on. Bare, the character is
            // still sent, with scan code 0.
            if (modifiers.any()) {
                error = "no key of the US keyboard types '" + std::string(name) +
                        "', so it takes no Shift+, Ctrl+ or Alt+";
                return std::nullopt;
            }
            return keyForByte(*byte, capsLock, numLock);
        }
        // The Shift the character needs joins those asked for, so "Ctrl+R" also holds Shift if R
        // is found with it. Caps Lock is not made up for here, as it is in keyForByte: pressOf
        // passes it on, and the character may come out in the other case.
        modifiers.shift = modifiers.shift || found->shift;
        return pressOf(*found->key, modifiers, capsLock, numLock);
    }
    if (const KeyCap* cap = keyNamed(name)) {
        return pressOf(*cap, modifiers, capsLock, numLock);
    }
    error = "unknown key '" + std::string(token) + "'";
    return std::nullopt;
}

std::optional<std::vector<KeyEvent>> keysTyping(std::string_view utf8, bool capsLock, bool numLock,
                                                std::string& error) {
    // The whole text is converted before the first key is made, so a bad character anywhere gives
    // no keys at all.
    auto text = toCodePage437Text(utf8, error);
    if (!text) {
        return std::nullopt;
    }
    std::vector<KeyEvent> keys;
    for (char c : *text) {
        keys.push_back(keyForByte(static_cast<unsigned char>(c), capsLock, numLock));
    }
    return keys;
}

namespace {

// Only the lower-case words are known; the caller words the message for anything else.
std::optional<bool> parseSwitch(std::string_view argument) {
    if (argument == "on") {
        return true;
    }
    if (argument == "off") {
        return false;
    }
    return std::nullopt;
}

// The limit in the message is written out by hand and has to change together with
// MaxScriptSeconds.
std::optional<PitTime> parseDuration(std::string_view text, std::string& error) {
    auto seconds = parseSeconds(text);
    if (!seconds) {
        error = "bad number of seconds '" + std::string(text) +
                "' (digits with an optional fraction, at most 86400)";
        return std::nullopt;
    }
    return secondsToPit(*seconds);
}

// What a line gave: a command to run, only a change of the lock states, or an error.
enum class Parsed { Command, StateOnly, Error };

// Each command's parser takes the text after the one blank that follows the command's name.
using CommandParser = Parsed (*)(ScriptCommand& command, std::string_view name,
                                 std::string_view rest, ParseState& state, std::string& error);

Parsed parseKeys(ScriptCommand& command, std::string_view, std::string_view rest, ParseState& state,
                 std::string& error) {
    auto tokens = words(rest);
    if (tokens.empty()) {
        error = "key needs at least one key";
        return Parsed::Error;
    }
    command.kind = CommandKind::Keys;
    // The first bad key ends the line. Keys already added do not matter then, since parseLine
    // drops the command.
    for (std::string_view token : tokens) {
        auto key = parseKey(token, state.capsLock, state.numLock, error);
        if (!key) {
            return Parsed::Error;
        }
        command.keys.push_back(*key);
    }
    return Parsed::Command;
}

// The rest is not trimmed, because its blanks are typed too: "type  a", with two blanks, presses a
// space and then a.
Parsed parseType(ScriptCommand& command, std::string_view, std::string_view rest, ParseState& state,
                 std::string& error) {
    if (rest.empty()) {
        error = "type needs a text";
        return Parsed::Error;
    }
    auto keys = keysTyping(rest, state.capsLock, state.numLock, error);
    if (!keys) {
        return Parsed::Error;
    }
    command.kind = CommandKind::Keys;
    command.keys = std::move(*keys);
    return Parsed::Command;
}

Parsed parseUntil(ScriptCommand& command, std::string_view, std::string_view rest, ParseState&,
                  std::string& error) {
    std::string_view text = rest;
    command.kind = CommandKind::Until;
    // Stands unless the line gives its own limit.
    command.duration = secondsToPit(DefaultUntilSeconds);
    constexpr std::string_view Within = " within ";
    // The last " within " is taken, so the text looked for may hold the word itself.
    if (auto at = rest.rfind(Within); at != std::string_view::npos) {
        std::string_view limit = rest.substr(at + Within.size());
        // Only a single word right after it counts as a limit. "until ready within 5" looks for
        // "ready" for 5 seconds, while "until stay within the lines" looks for the whole phrase.
        // One word that is not a number, as in "until keep within reach", is an error.
        if (!limit.empty() && words(limit).size() == 1 && !isBlank(limit.front())) {
            auto duration = parseDuration(trimmed(limit), error);
            if (!duration) {
                return Parsed::Error;
            }
            command.duration = *duration;
            text = rest.substr(0, at);
        }
    }
    if (text.empty()) {
        error = "until needs a text to look for";
        return Parsed::Error;
    }
    auto converted = toCodePage437Text(text, error);
    if (!converted) {
        return Parsed::Error;
    }
    command.text = *converted;
    return Parsed::Command;
}

// The template argument picks the lock that is written, so caps and num share this code. StateOnly
// goes with an empty error, which is how parseScript tells this line from a bad one.
template <bool ParseState::*Lock>
Parsed parseLock(ScriptCommand&, std::string_view name, std::string_view rest, ParseState& state,
                 std::string& error) {
    auto value = parseSwitch(trimmed(rest));
    if (!value) {
        error = std::string(name) + " takes on or off";
        return Parsed::Error;
    }
    state.*Lock = *value;
    return Parsed::StateOnly;
}

Parsed parseWait(ScriptCommand& command, std::string_view, std::string_view rest, ParseState&,
                 std::string& error) {
    // A line without a number fails here as well, since parseSeconds wants at least one digit.
    auto duration = parseDuration(trimmed(rest), error);
    if (!duration) {
        return Parsed::Error;
    }
    command.kind = CommandKind::Wait;
    command.duration = *duration;
    return Parsed::Command;
}

// "hold Space 0.18": the key goes down, and comes up again that long after.
Parsed parseHold(ScriptCommand& command, std::string_view, std::string_view rest, ParseState& state,
                 std::string& error) {
    auto tokens = words(rest);
    if (tokens.size() != 2) {
        error = "hold takes a key and a number of seconds";
        return Parsed::Error;
    }
    // The key is read first, so when both words are bad the message is about the key.
    auto key = parseKey(tokens[0], state.capsLock, state.numLock, error);
    if (!key) {
        return Parsed::Error;
    }
    auto duration = parseDuration(tokens[1], error);
    if (!duration) {
        return Parsed::Error;
    }
    command.kind = CommandKind::Hold;
    command.keys.push_back(*key);
    command.duration = *duration;
    return Parsed::Command;
}

Parsed parseShot(ScriptCommand& command, std::string_view, std::string_view rest, ParseState&,
                 std::string& error) {
    // Blanks inside the name are kept, and the name is stored as written, without conversion to
    // code page 437.
    std::string_view file = trimmed(rest);
    if (file.empty()) {
        error = "shot needs a file name";
        return Parsed::Error;
    }
    command.kind = CommandKind::Shot;
    command.text = std::string(file);
    return Parsed::Command;
}

// A report of what the program shows or holds.
template <CommandKind Kind>
Parsed parseReport(ScriptCommand& command, std::string_view name, std::string_view rest,
                   ParseState&, std::string& error) {
    if (!trimmed(rest).empty()) {
        error = std::string(name) + " takes no arguments";
        return Parsed::Error;
    }
    command.kind = Kind;
    return Parsed::Command;
}

struct NamedCommand {
    std::string_view name;
    CommandParser parse;
};

// Names are compared exactly, so commands must be in lower case. A new command needs an entry
// here; a report without arguments can use parseReport with its kind.
constexpr auto Commands = std::to_array<NamedCommand>({
    {"key", parseKeys},
    {"type", parseType},
    {"until", parseUntil},
    {"wait", parseWait},
    {"hold", parseHold},
    {"caps", parseLock<&ParseState::capsLock>},
    {"num", parseLock<&ParseState::numLock>},
    {"screen", parseReport<CommandKind::Screen>},
    {"colors", parseReport<CommandKind::Colors>},
    {"tones", parseReport<CommandKind::Tones>},
    {"settings", parseReport<CommandKind::Settings>},
    {"files", parseReport<CommandKind::Files>},
    {"shot", parseShot},
});

std::optional<ScriptCommand> parseLine(std::string_view line, int number, ParseState& state,
                                       std::string& error) {
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !isBlank(line[nameEnd])) {
        ++nameEnd;
    }
    std::string_view name = line.substr(0, nameEnd);
    // The text after the one blank that follows the command: blanks in it are kept.
    std::string_view rest = nameEnd < line.size() ? line.substr(nameEnd + 1) : "";

    const auto entry = std::find_if(Commands.begin(), Commands.end(),
                                    [&](const NamedCommand& c) { return c.name == name; });
    if (entry == Commands.end()) {
        error = "unknown command '" + std::string(name) + "'";
        return std::nullopt;
    }
    ScriptCommand command;
    command.line = number;
    // Error and StateOnly both give no command; only the error text tells them apart.
    if (entry->parse(command, name, rest, state, error) != Parsed::Command) {
        return std::nullopt;
    }
    return command;
}

} // namespace

ParsedScript parseScript(std::string_view script) {
    ParsedScript parsed;
    ParseState state;
    int number = 0;
    while (!script.empty() || number == 0) {
        ++number;
        std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        // The line feed goes with its line; a last line without one takes all that is left.
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        // Lines ending in carriage return and line feed would otherwise carry the return into
        // texts and names.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::string_view start = line;
        // Only the blanks in front are cut. Those at the end may belong to the text of a type or
        // until line.
        while (!start.empty() && isBlank(start.front())) {
            start.remove_prefix(1);
        }
        if (start.empty() || start.front() == '#') {
            continue;
        }
        std::string error;
        // A bad line does not stop the loop, so one run gathers the errors of the whole script. A
        // lock line leaves error empty and is neither stored nor reported.
        if (auto command = parseLine(start, number, state, error)) {
            parsed.commands.push_back(std::move(*command));
        } else if (!error.empty()) {
            parsed.errors.push_back({number, std::move(error)});
        }
    }
    return parsed;
}

} // namespace trainer
