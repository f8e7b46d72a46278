#pragma once

#include <optional>
#include <string>

namespace trainer::testing {

// What a command line run through the shell wrote to its standard output; nothing when it
// could not be started or ended with a status other than 0.
std::optional<std::string> outputOf(const std::string& commandLine);

// The processor time a process has used so far (user and system), in seconds.
double cpuSecondsOf(int pid);

// How often a process's main thread has gone to sleep of its own accord so far (its voluntary
// context switches): one for every wait, however short.
long mainThreadSleepsOf(int pid);

} // namespace trainer::testing
