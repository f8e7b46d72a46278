#pragma once

// The built signalscript program (SIGNALSCRIPT_PATH) run as a child process, as a user or a
// script of theirs runs it: its exit status and what it wrote.

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace trainer::testing {

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The script, output and error files of the test that runs, in a directory of this process.
inline std::filesystem::path scratchFile(const std::string& suffix) {
    static const TemporaryDirectory scratch;
    auto name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    return scratch / (name + suffix);
}

// Runs signalscript with the given arguments in the given directory, its standard input read
// from one path and its standard output written to another; what it wrote is kept when the
// output is a file.
inline ProcessRun signalscriptRedirected(const std::string& arguments,
                                         const std::filesystem::path& in,
                                         const std::filesystem::path& out,
                                         const std::filesystem::path& workingDirectory = ".") {
    auto err = scratchFile(".err");
    std::string command = "cd " + workingDirectory.string() + " && " +
                          std::string(SIGNALSCRIPT_PATH) + " " + arguments + " <" + in.string() +
                          " >" + out.string() + " 2>" + err.string();
    int raw = std::system(command.c_str());
    ProcessRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (std::filesystem::is_regular_file(out)) {
        run.out = readFile(out);
    }
    run.err = readFile(err);
    return run;
}

// Runs signalscript with the given arguments and standard input, in the given directory.
inline ProcessRun signalscript(const std::string& arguments, const std::string& input,
                               const std::filesystem::path& workingDirectory = ".") {
    auto in = scratchFile(".in");
    writeFile(in, input);
    return signalscriptRedirected(arguments, in, scratchFile(".out"), workingDirectory);
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The processor time of every child process waited for so far.
inline double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace trainer::testing
