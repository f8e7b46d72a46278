#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trainer::testing {

// Where a child's standard output or error goes.
struct Redirect {
    enum class Kind { Inherit, File, Descriptor };
    Kind kind = Kind::Inherit;
    std::filesystem::path file; // created, or emptied when it is there
    int descriptor = -1;

    static Redirect inherit() { return {}; }
    static Redirect toFile(std::filesystem::path file) { return {Kind::File, std::move(file), -1}; }
    static Redirect discard() { return toFile("/dev/null"); }
    static Redirect toDescriptor(int descriptor) { return {Kind::Descriptor, {}, descriptor}; }
};

// How a child starts: every path and string is made ready before the fork, so the child
// only changes directory, opens, duplicates and executes. When one of those fails it ends
// at once with status 127: it never runs on as a copy of the test.
struct ChildSetup {
    std::vector<std::string> environment = {}; // NAME=value, over the test's own environment
    std::filesystem::path directory = {};      // where it starts; empty: where the test runs
    Redirect output = {};
    Redirect errors = {};
    std::vector<int> closeInChild = {}; // descriptors of the test's that the program must not hold
};

// A program started by a test or a measurement, killed and reaped at the end if it still runs.
class ChildProcess {
  public:
    static constexpr int CouldNotStart = 127;

    ChildProcess(const std::vector<std::string>& argv, const ChildSetup& setup);
    // Standard output to the file `output`, standard error beside it (`output` + ".err").
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::filesystem::path& directory, const std::filesystem::path& output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    void signal(int number) const;
    // The exit status (128 + the signal's number for a killed program) once the program has
    // ended within the time, else nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    bool running() { return started() && !waitForExit(std::chrono::milliseconds(0)); }
    // SIGTERM (with SIGCONT for a stopped program), then waits for its end.
    void stop();

    std::string output() const; // the output file so far, for the second constructor
    std::string errors() const;

  private:
    int pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path output_;
};

} // namespace trainer::testing
