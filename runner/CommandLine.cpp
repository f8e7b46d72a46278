/*
 * Turns the argument list into a CommandLine in one pass from left to right. The first bad
 * argument ends the pass with a message in error and no result, even after --help or --version,
 * which only set flags. When an option is repeated, the last value stands.
 */
#include "runner/CommandLine.h"

namespace trainer {

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool takesValue = argument == "--edition" || argument == "--dir" || argument == "--wav";
        // Checked once here, so that the ++i in the branches below stays inside the list. The
        // value is taken as it is: "--dir --help" sets the directory to "--help".
        if (takesValue && i + 1 == arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        if (argument == "--edition") {
            const std::string& edition = arguments[++i];
            if (edition != "hi" && edition != "lo" && edition != "corso") {
                error = "--edition takes hi, lo or corso, not '" + edition + "'";
                return std::nullopt;
            }
            // "corso" is the Hi edition with the course flag on. Both fields are set each time, so
            // a later --edition leaves nothing of an earlier one.
            line.options.edition = edition == "lo" ? Edition::Lo : Edition::Hi;
            line.options.course = edition == "corso";
        } else if (argument == "--dir") {
            line.options.directory = arguments[++i];
        } else if (argument == "--wav") {
            line.options.wavFile = arguments[++i];
        } else if (argument == "--realtime") {
            line.options.realtime = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument.starts_with("-") && argument != "-") {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (line.scriptFile) {
            error = "only one script file may be given";
            // A lone "-" passes through here and leaves scriptFile empty, which means standard
            // input.
            return std::nullopt;
        } else if (argument != "-") {
            line.scriptFile = argument;
        }
    }
    return line;
}

} // namespace trainer
