#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace trainer::testing {

// The lines of a trace (strace -f -e trace=process) that start a program or a process: every
// execve after the first, and every clone or fork that does not make a thread.
inline std::vector<std::string> processStarts(const std::string& trace) {
    std::vector<std::string> starts;
    std::istringstream in(trace);
    std::string line;
    bool firstExec = true;
    while (std::getline(in, line)) {
        const bool exec = line.find(" execve(") != std::string::npos ||
                          line.find(" execveat(") != std::string::npos;
        const bool spawn = line.find(" fork(") != std::string::npos ||
                           line.find(" vfork(") != std::string::npos ||
                           ((line.find(" clone(") != std::string::npos ||
                             line.find(" clone3(") != std::string::npos) &&
                            line.find("CLONE_THREAD") == std::string::npos);
        if (exec && firstExec) {
            firstExec = false;
        } else if (exec || spawn) {
            starts.push_back(line);
        }
    }
    return starts;
}

} // namespace trainer::testing
