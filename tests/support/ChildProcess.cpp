/*
 * Starts a program with fork and execvpe and follows it to its end with waitpid. The strings and
 * pointer tables are built before the fork, because the child may only make plain system calls
 * until it executes the program. pid_ stays at or below 0 if nothing was started. status_ is
 * filled once the child is reaped; from then on no signal may go to pid_, since the system can
 * give that number to another process.
 */
#include "support/ChildProcess.h"

#include "support/TemporaryDirectory.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace trainer::testing {
namespace {

// The test's environment with the setup's assignments in place of the same names.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& assignments) {
    std::vector<std::string> merged;
    auto nameOf = [](const std::string& assignment) {
        // Without a '=' find() gives npos, and the whole string counts as the name.
        return assignment.substr(0, assignment.find('='));
    };
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string existing = *variable;
        bool replaced = false;
        for (const auto& assignment : assignments) {
            replaced = replaced || nameOf(assignment) == nameOf(existing);
        }
        if (!replaced) {
            merged.push_back(existing);
        }
    }
    // With HOME=/a in the test and HOME=/b in the setup, the loop has dropped the first, so only
    // HOME=/b is passed on.
    merged.insert(merged.end(), assignments.begin(), assignments.end());
    return merged;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) {
        // The pointers lead into the strings' own buffers, so the vector must outlive them and
        // stay unchanged until the exec.
        pointers.push_back(text.data());
    }
    // execvpe finds the end of each table by this null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and exec: only calls that are safe there, none that throws.
bool redirect(const Redirect& where, const std::string& file, int target) {
    switch (where.kind) {
    case Redirect::Kind::Inherit:
        return true;
    case Redirect::Kind::Descriptor:
        return dup2(where.descriptor, target) == target;
    case Redirect::Kind::File: {
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // If the target was closed before, open() may return that very number. Closing it then
        // would undo the redirection, so only a different descriptor is closed.
        return fd >= 0 && dup2(fd, target) == target && (fd == target || close(fd) == 0);
    }
    }
    return false;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildSetup& setup) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = mergedEnvironment(setup.environment);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);
    const std::string directory = setup.directory.string();
    const std::string outputFile = setup.output.file.string();
    const std::string errorFile = setup.errors.file.string();
    // Without a program name there is nothing to run: no fork is made and started() stays false.
    if (arguments.empty()) {
        return;
    }
    pid_ = fork();
    // The parent returns here, with the child's number or with -1 if the fork failed. Only the
    // child goes on.
    if (pid_ != 0) {
        return;
    }
    // This comes before the redirections, so a descriptor listed here cannot also serve as a
    // Redirect::Kind::Descriptor source: dup2 would fail and the child would end with 127.
    for (int fd : setup.closeInChild) {
        close(fd);
    }
    // The directory changes first, so relative output names are taken from the child's new
    // directory.
    if ((directory.empty() || chdir(directory.c_str()) == 0) &&
        redirect(setup.output, outputFile, STDOUT_FILENO) &&
        redirect(setup.errors, errorFile, STDERR_FILENO)) {
        execvpe(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    }
    // Reached only when a step above failed, as a successful exec does not return. _exit skips the
    // exit handlers and the stdio buffers copied from the test, which exit() would run and write a
    // second time.
    _exit(CouldNotStart);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& directory,
                           const std::filesystem::path& output)
    : ChildProcess(argv, {environment,
                          directory,
                          Redirect::toFile(output),
                          Redirect::toFile(output.string() + ".err"),
                          {}}) {
    output_ = output;
}

ChildProcess::~ChildProcess() {
    if (started() && !status_) {
        // SIGKILL cannot be caught and also ends a stopped program, so the wait below comes to an
        // end and leaves no zombie.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::signal(int number) const {
    if (started() && !status_) {
        kill(pid_, number);
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (started() && !status_) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child runs. This check comes before the time
        // check, so a limit of 0 still looks once, which running() relies on.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A program ended by SIGTERM, signal 15, gives 128 + 15 = 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::stop() {
    if (!started() || status_) {
        return;
    }
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT); // a stopped program takes the signal once it runs again
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

std::string ChildProcess::output() const {
    return readFile(output_);
}

std::string ChildProcess::errors() const {
    return readFile(output_.string() + ".err");
}

} // namespace trainer::testing
