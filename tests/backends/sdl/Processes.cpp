/*
 * Asks the system about running processes, through the shell and through /proc, and puts a known
 * load on chosen processors. The queries keep nothing between calls and report a process that is
 * gone by a plain value (0, -1 or an empty string). Only BusyProcesses holds state: the children
 * its constructor forks belong to it until its destructor kills and reaps them.
 */
#include "Processes.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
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
    // Read to the end before pclose, which waits for the command: one still writing into a full
    // pipe would not finish.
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
    // With 100 clock ticks a second, 150 of user and 50 of system time make 2.0 s.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long mainThreadSleepsOf(int pid) {
    const std::string id = std::to_string(pid);
    std::ifstream status("/proc/" + id + "/task/" + id + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        // The key must stand at the start of the line, or the nonvoluntary_ctxt_switches line,
        // which contains it, could match too.
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

std::string threadsOf(int pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    std::string lines;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const auto line = [&](const char* file) {
            std::ifstream in(task.path() / file);
            std::string text;
            std::getline(in, text);
            return text;
        };
        // The name is in brackets and may hold blanks; the state follows it.
        const std::string stat = line("stat");
        // The last closing bracket, as the name may hold one itself: in "12 (a) b) S" the name is
        // "(a) b)" and the state S stands two places after it. A thread that ended meanwhile gives
        // an empty line and is skipped.
        const std::size_t close = stat.rfind(')');
        const std::size_t open = stat.find('(');
        if (close == std::string::npos || open == std::string::npos || close + 2 >= stat.size()) {
            continue;
        }
        lines += task.path().filename().string() + " " + stat.substr(open, close - open + 1) + " " +
                 stat.substr(close + 2, 1) + " in " + line("wchan") + ", syscall " +
                 line("syscall") + "\n";
    }
    return lines;
}

BusyProcesses::BusyProcesses(int count, const std::vector<int>& processors) {
    for (int i = 0; i < count; ++i) {
        cpu_set_t only;
        CPU_ZERO(&only);
        if (!processors.empty()) {
            // Five children on processors 2 and 5 are put on 2, 5, 2, 5, 2.
            CPU_SET(processors[static_cast<std::size_t>(i) % processors.size()], &only);
        }
        const int pid = fork();
        if (pid == 0) {
            if (!processors.empty()) {
                sched_setaffinity(0, sizeof only, &only);
            }
            // Volatile keeps the counting from being optimised away. The child never leaves this
            // loop, so it cannot run on into the caller's code.
            volatile unsigned long turns = 0;
            for (;;) {
                turns = turns + 1;
            }
        }
        // A failed fork gives -1, which must not be kept: kill(-1) would signal every process it
        // may reach.
        if (pid > 0) {
            pids_.push_back(pid);
        }
    }
}

BusyProcesses::~BusyProcesses() {
    for (int pid : pids_) {
        kill(pid, SIGKILL);
        // Reaps the child, so that no zombie is left behind.
        waitpid(pid, nullptr, 0);
    }
}

std::vector<int> allowedProcessors(int count) {
    cpu_set_t allowed;
    std::vector<int> processors;
    // On failure the list is empty, which BusyProcesses takes as leave to run anywhere.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return processors;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(processors.size()) < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            processors.push_back(cpu);
        }
    }
    return processors;
}

std::string processorList(const std::vector<int>& processors) {
    std::string list;
    for (int cpu : processors) {
        if (!list.empty()) {
            list += ',';
        }
        list += std::to_string(cpu);
    }
    return list;
}

} // namespace trainer::testing
