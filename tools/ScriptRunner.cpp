// Placeholder until the runner is built.
#include "tools/ScriptRunner.h"

namespace trainer {

ScriptResult runScript(std::string_view, const ScriptOptions&) {
    return {2, "signalscript: not built yet\n"};
}

} // namespace trainer
