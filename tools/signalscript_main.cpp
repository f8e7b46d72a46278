/*
 * Reads a whole script from the named file or from standard input, runs it and passes the runner's
 * status on as the exit status. A bad command line or an unreadable file ends with 2 before
 * anything runs, and an exception from the run ends with 3.
 */
#include "tools/CommandLine.h"
#include "tools/ScriptRunner.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

int main(int argc, char** argv) {
    using namespace trainer;
    std::string error;
    auto commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "signalscript: " << error << "\n" << SignalscriptUsage;
        return 2;
    }
    if (commandLine->help) {
        std::cout << SignalscriptUsage;
        return 0;
    }
    std::string script;
    if (commandLine->scriptFile) {
        // Binary mode hands the script's bytes on unchanged.
        std::ifstream file(*commandLine->scriptFile, std::ios::binary);
        if (!file) {
            std::cerr << "signalscript: cannot read " << commandLine->scriptFile->string() << "\n";
            return 2;
        }
        script.assign(std::istreambuf_iterator<char>(file), {});
    } else {
        script.assign(std::istreambuf_iterator<char>(std::cin), {});
    }
    try {
        return runScript(script, commandLine->options, ScriptProgram{}, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        // Puts out what was printed before the failure ahead of the error message.
        std::cout.flush();
        std::cerr << "signalscript: the program stopped with an error: " << failure.what() << "\n";
        return 3;
    }
}
