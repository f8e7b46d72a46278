#pragma once

#include "device/KeyEvent.h"
#include "device/Pit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

enum class CommandKind { Keys, Hold, Wait, Until, Screen, Colors, Shot, Tones, Settings, Files };

// One command of a script, ready to run: keys already carry their scan codes and the lock
// states in force on their line, texts are code page 437.
struct ScriptCommand {
    CommandKind kind = CommandKind::Screen;
    int line = 0;
    std::vector<KeyEvent> keys; // Keys; Hold: the one key held
    PitTime duration = 0;       // Wait, Hold: how long; Until: the longest it may take
    std::string text;           // Until: the text looked for; Shot: the file name
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptError> errors; // every bad line, in order; nothing runs when there is one
};

// The longest `wait` or `until ... within` accepted: a day of program time.
inline constexpr double MaxScriptSeconds = 86400;
inline constexpr double DefaultUntilSeconds = 600;

ParsedScript parseScript(std::string_view script);

// One key of a `key` line ("a", "R", "Return", "Shift+F1", "Ctrl+c", "è"); nullopt and a
// message when the name is unknown.
std::optional<KeyEvent> parseKey(std::string_view token, bool capsLock, bool numLock,
                                 std::string& error);

// The key presses that type the given UTF-8 text, one per character.
std::optional<std::vector<KeyEvent>> keysTyping(std::string_view utf8, bool capsLock, bool numLock,
                                                std::string& error);

// A number of seconds: digits with an optional fraction, at most MaxScriptSeconds.
std::optional<double> parseSeconds(std::string_view text);

} // namespace trainer
