#include "Processes.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace trainer::testing {

std::optional<std::string> outputOf(const std::string& commandLine) {
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) {
        return std::nullopt;
    }
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), got);
    }
    if (pclose(pipe) != 0) {
        return std::nullopt;
    }
    return output;
}

// Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
double cpuSecondsOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long mainThreadSleepsOf(int pid) {
    const std::string id = std::to_string(pid);
    std::ifstream status("/proc/" + id + "/task/" + id + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

} // namespace trainer::testing
