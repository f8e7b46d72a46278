#include "runner/CommandLine.h"
#include "runner/ScriptRunner.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace trainer;

constexpr int BadInputOrOutput = 2;
constexpr int InternalError = 3;

// The whole script, or nullopt and a message when it cannot be read. Opening a directory
// succeeds; only reading it fails, and the file buffer says so by throwing.
std::optional<std::string> readScriptFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    try {
        return std::string(std::istreambuf_iterator<char>(file), {});
    } catch (const std::ios_base::failure& failure) {
        error = "cannot read " + path.string() + ": " + failure.code().message();
        return std::nullopt;
    }
}

// Standard input reads through C's stdio, which reports a failed read only in ferror.
std::optional<std::string> readStandardInput(std::string& error) {
    std::string script(std::istreambuf_iterator<char>(std::cin), {});
    if (std::ferror(stdin)) {
        error = "cannot read the standard input";
        return std::nullopt;
    }
    return script;
}

// Standard output is buffered, so a full disk may show only when it is flushed; a run whose
// reports were lost must not pass for one that succeeded. (The stream may have failed long
// before, so errno no longer tells why.)
int flushedStatus(int status) {
    std::cout.flush();
    if (std::cout) {
        return status;
    }
    std::cerr << "signalscript: cannot write the standard output\n";
    return status == InternalError ? InternalError : BadInputOrOutput;
}

int run(const CommandLine& commandLine) {
    std::string error;
    auto script = commandLine.scriptFile ? readScriptFile(*commandLine.scriptFile, error)
                                         : readStandardInput(error);
    if (!script) {
        std::cerr << "signalscript: " << error << "\n";
        return BadInputOrOutput;
    }
    try {
        return runScript(*script, commandLine.options, ScriptProgram{}, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cout.flush();
        std::cerr << "signalscript: the program stopped with an error: " << failure.what() << "\n";
        return InternalError;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "signalscript: " << error << "\n" << SignalscriptUsage;
        return BadInputOrOutput;
    }
    if (commandLine->version) {
        std::cout << "signalscript " << SIGNAL_VERSION << "\n";
        return flushedStatus(0);
    }
    if (commandLine->help) {
        std::cout << SignalscriptUsage;
        return flushedStatus(0);
    }
    return flushedStatus(run(*commandLine));
}
