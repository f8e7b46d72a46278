#include "PulseServer.h"

#include "Processes.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trainer::testing {
namespace {

bool onPath(const char* program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace

std::string withEnvironment(const std::vector<std::string>& environment,
                            const std::string& command) {
    std::string line = "env";
    for (const auto& assignment : environment) {
        line += " '" + assignment + "'";
    }
    return line + " " + command;
}

bool PulseServer::available() {
    return onPath("pulseaudio") && onPath("pactl") && onPath("parec");
}

PulseServer::PulseServer() {
    // A short path: the socket's name must fit a Unix socket address.
    char pattern[] = "/tmp/pulse-test-XXXXXX";
    if (!mkdtemp(pattern)) {
        return;
    }
    directory_ = pattern;
    std::filesystem::create_directories(directory_ / "home");
    std::filesystem::create_directories(directory_ / "run");
    std::ofstream(directory_ / "server.pa")
        << "load-module module-native-protocol-unix auth-anonymous=1 socket="
        << (directory_ / "native").string() << "\n"
        << "load-module module-null-sink sink_name=out rate=48000\n"
        << "set-default-sink out\n";
    start();
}

PulseServer::~PulseServer() {
    stop();
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

void PulseServer::restart() {
    stop();
    start();
}

void PulseServer::start() {
    auto environment = this->environment();
    pid_ = fork();
    if (pid_ == 0) {
        int log = open((directory_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        for (const auto& assignment : environment) {
            putenv(const_cast<char*>(assignment.c_str()));
        }
        std::string script = (directory_ / "server.pa").string();
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
               "--use-pid-file=no", "--log-target=stderr", "-F", script.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    ready_ = pid_ > 0 && waitUntilReady(std::chrono::seconds(10));
}

void PulseServer::hang(bool hung) {
    if (pid_ > 0) {
        kill(pid_, hung ? SIGSTOP : SIGCONT);
    }
}

void PulseServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        kill(pid_, SIGCONT); // a stopped server takes the signal once it runs again
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    ready_ = false;
}

std::vector<std::string> PulseServer::environment() const {
    return {"PULSE_SERVER=unix:" + (directory_ / "native").string(),
            "PULSE_RUNTIME_PATH=" + (directory_ / "run").string(),
            "HOME=" + (directory_ / "home").string(), "DBUS_SESSION_BUS_ADDRESS=disabled:"};
}

std::optional<std::string> PulseServer::pactl(const std::string& arguments) const {
    return outputOf(withEnvironment(environment(), "pactl " + arguments + " 2>/dev/null"));
}

bool PulseServer::waitUntilReady(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (std::filesystem::exists(directory_ / "native") && pactl("info")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace trainer::testing
