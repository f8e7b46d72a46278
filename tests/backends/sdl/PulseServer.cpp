/*
 * Runs a private PulseAudio daemon as a child process, with its socket, configuration and log in a
 * fresh temporary directory. The constructor writes the configuration and calls start(), which
 * launches the daemon and polls it until pactl gets an answer. The directory outlives stop() and
 * start(), so clients find a restarted server at the same address; the destructor removes it.
 */
#include "PulseServer.h"

#include "Processes.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace trainer::testing {
namespace {

bool onPath(const char* program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace

// Builds, for example, "env 'HOME=/tmp/x' pactl info" from one assignment and "pactl info". The
// quotes keep spaces in a value from splitting it, so an assignment must not contain a single
// quote itself.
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
    // On failure directory_ stays empty and ready_ false, and no server is launched.
    if (!mkdtemp(pattern)) {
        return;
    }
    directory_ = pattern;
    std::filesystem::create_directories(directory_ / "home");
    std::filesystem::create_directories(directory_ / "run");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before start() has the daemon read it.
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
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

void PulseServer::restart() {
    stop();
    start();
}

void PulseServer::start() {
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                 "--use-pid-file=no", "--log-target=stderr", "-F",
                                 (directory_ / "server.pa").string()},
        ChildSetup{.environment = environment(),
                   .output = Redirect::discard(),
                   .errors = Redirect::toFile(directory_ / "server.log")});
    // waitUntilReady() dereferences server_, so it runs only after the launch succeeded.
    ready_ = server_->started() && waitUntilReady(std::chrono::seconds(10));
}

void PulseServer::hang(bool hung) {
    if (server_) {
        server_->signal(hung ? SIGSTOP : SIGCONT);
    }
}

void PulseServer::stop() {
    if (server_) {
        server_->stop();
    }
    server_.reset();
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
        // A daemon that has already exited ends the wait at once instead of using up the limit.
        if (!server_->running()) {
            return false;
        }
        // The socket file alone doesn't prove that anyone answers, so pactl must succeed too;
        // checking the file first spares launching pactl too early.
        if (std::filesystem::exists(directory_ / "native") && pactl("info")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace trainer::testing
