// The script parser: any text parses into commands or line errors, never a crash, and a
// script with errors runs nothing.
#include "runner/ScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace trainer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    ParsedScript parsed = parseScript(script);
    for (const ScriptError& error : parsed.errors) {
        if (error.line < 1 || error.message.empty()) {
            std::abort();
        }
    }
    for (const ScriptCommand& command : parsed.commands) {
        if (command.line < 1 || command.duration < 0) {
            std::abort();
        }
    }
    return 0;
}
