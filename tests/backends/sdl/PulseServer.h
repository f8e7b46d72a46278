#pragma once

#include "support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trainer::testing {

// A PulseAudio server of its own for one test or measurement, never the system's: a null
// sink called "out", whose monitor "out.monitor" can be recorded, and a socket, runtime
// directory and home of its own, so nothing is shared with a desktop's server.
class PulseServer {
  public:
    static bool available(); // pulseaudio, pactl and parec are installed
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ready() const { return ready_; }
    // Ends the server and starts a new one on the same socket, as a desktop's sound server
    // restarts: every client loses its connection.
    void restart();
    // Stops the server's process, or lets it run again: its socket still takes connections,
    // but nothing answers on them.
    void hang(bool hung);
    // Environment for the programs that use this server.
    std::vector<std::string> environment() const;
    // Runs pactl on this server; its standard output, or nothing when it failed.
    std::optional<std::string> pactl(const std::string& arguments) const;

    static constexpr const char* Monitor = "out.monitor";

    // Ends the server, as on a machine where none runs yet; start() brings one up on the
    // same socket, as a server that starts after its clients.
    void stop();
    void start();

  private:
    bool waitUntilReady(std::chrono::milliseconds limit);

    std::filesystem::path directory_;
    std::unique_ptr<ChildProcess> server_;
    bool ready_ = false;
};

// A line for a command run through the shell with the environment in front of it.
std::string withEnvironment(const std::vector<std::string>& environment,
                            const std::string& command);

} // namespace trainer::testing
