// Until the device layer is built, the runner checks scripts but cannot run them.
#include "tools/ScriptRunner.h"

#include "tools/ScriptParser.h"

#include <sstream>

namespace trainer {

ScriptResult runScript(std::string_view script, const ScriptOptions& options) {
    return runScript(script, options, ScriptProgram{});
}

// Both streams are the same buffer, so messages and ordinary output land in the result in the
// order they were written.
ScriptResult runScript(std::string_view script, const ScriptOptions& options,
                       const ScriptProgram& program) {
    std::ostringstream output;
    int status = runScript(script, options, program, output, output);
    return {status, output.str()};
}

// Reports every parse error with its line number instead of stopping at the first, so one run
// shows them all. The status is 2 with or without errors.
int runScript(std::string_view script, const ScriptOptions&, const ScriptProgram&, std::ostream&,
              std::ostream& err) {
    ParsedScript parsed = parseScript(script);
    for (const ScriptError& error : parsed.errors) {
        err << "line " << error.line << ": " << error.message << "\n";
    }
    if (parsed.errors.empty()) {
        err << "signalscript: running a script is not built yet\n";
    }
    return 2;
}

} // namespace trainer
