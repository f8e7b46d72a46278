#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trainer::testing {

// What a command line run through the shell wrote to its standard output; nothing when it
// could not be started or ended with a status other than 0.
std::optional<std::string> outputOf(const std::string& commandLine);

// The processor time a process has used so far (user and system), in seconds.
double cpuSecondsOf(int pid);

// How often a process's main thread has gone to sleep of its own accord so far (its voluntary
// context switches): one for every wait, however short.
long mainThreadSleepsOf(int pid);

// Each thread of a running process, one a line: its name, its state and the kernel function
// it waits in, with the system call it is in (its number and arguments), for the message of a
// test whose program did not end.
std::string threadsOf(int pid);

// Processes that spin until destroyed, each on one of `processors` in turn (anywhere when
// that is empty): a machine under a load of a known size.
class BusyProcesses {
  public:
    BusyProcesses(int count, const std::vector<int>& processors = {});
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

  private:
    std::vector<int> pids_;
};

// The first `count` processors this process may run on (fewer where it may use fewer).
std::vector<int> allowedProcessors(int count);
// The processors as taskset's list: "2,5".
std::string processorList(const std::vector<int>& processors);

} // namespace trainer::testing
