#include "VirtualDisplay.h"

#include "Processes.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace trainer::testing {
namespace {

bool onPath(const char* program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The X protocol, just as far as a close request needs it: connect, look up two atoms, and
// send the window a WM_DELETE_WINDOW client message.
class XConnection {
  public:
    explicit XConnection(int display) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return;
        }
        std::array<std::uint8_t, 12> setup{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::array<std::uint8_t, 8> head{};
        if (!send(setup.data(), setup.size()) || !receive(head.data(), head.size()) ||
            head[0] != 1) {
            return;
        }
        std::vector<std::uint8_t> rest((head[6] | head[7] << 8) * 4);
        ready_ = receive(rest.data(), rest.size());
    }
    ~XConnection() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool ready() const { return ready_; }

    std::uint32_t internAtom(const std::string& name) {
        std::size_t padded = (name.size() + 3) / 4 * 4;
        std::vector<std::uint8_t> request(8 + padded);
        request[0] = 16; // InternAtom
        put16(request, 2, static_cast<std::uint16_t>(request.size() / 4));
        put16(request, 4, static_cast<std::uint16_t>(name.size()));
        std::memcpy(request.data() + 8, name.data(), name.size());
        std::array<std::uint8_t, 32> reply{};
        if (!send(request.data(), request.size()) || !receive(reply.data(), reply.size()) ||
            reply[0] != 1) {
            return 0;
        }
        return reply[8] | reply[9] << 8 | reply[10] << 16 |
               static_cast<std::uint32_t>(reply[11]) << 24;
    }

    bool sendDeleteWindow(std::uint32_t window, std::uint32_t protocols,
                          std::uint32_t deleteWindow) {
        std::vector<std::uint8_t> request(44);
        request[0] = 25; // SendEvent, to the window's owner (no event mask)
        put16(request, 2, 11);
        put32(request, 4, window);
        request[12] = 33; // ClientMessage
        request[13] = 32; // format: 32-bit data
        put32(request, 16, window);
        put32(request, 20, protocols);
        put32(request, 24, deleteWindow);
        // A request that needs no reply is followed by one that does, so that the message has
        // surely been handled when this returns.
        bool sent = send(request.data(), request.size());
        return sent && internAtom("WM_DELETE_WINDOW") == deleteWindow;
    }

  private:
    static void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
        b[at] = v & 0xFF;
        b[at + 1] = v >> 8;
    }
    static void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = (v >> (8 * i)) & 0xFF;
        }
    }
    bool send(const std::uint8_t* data, std::size_t size) {
        return write(fd_, data, size) == static_cast<ssize_t>(size);
    }
    bool receive(std::uint8_t* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            ssize_t got = read(fd_, data + done, size - done);
            if (got <= 0) {
                return false;
            }
            done += got;
        }
        return true;
    }
    int fd_ = -1;
    bool ready_ = false;
};

} // namespace

bool VirtualDisplay::available() {
    return onPath("Xvfb") && onPath("xdotool") && onPath("import");
}

VirtualDisplay::VirtualDisplay() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return;
    }
    // Auto-repeat only after five seconds: on a busy machine a key's release can come late,
    // and a repeat would be a press the test never typed.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                                 "1600x1200x24", "-nolisten", "tcp", "-ardelay", "5000"},
        ChildSetup{.errors = Redirect::discard(), .closeInChild = {pipeEnds[0]}});
    close(pipeEnds[1]);
    std::string number;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(pipeEnds[0]);
    if (!number.empty()) {
        number_ = std::stoi(number);
        awaitClients();
    }
}

// The server gives its number once it listens. Yet now and then a program started at once
// found no display there, while the display answered a test's client a moment later: before
// any program is started on it, a client of the same X libraries has reached it.
void VirtualDisplay::awaitClients() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answers() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

VirtualDisplay::~VirtualDisplay() {
    server_->stop();
}

std::vector<std::string> VirtualDisplay::environment() const {
    return {"DISPLAY=" + name(), "SDL_AUDIODRIVER=dummy"};
}

std::optional<std::string> VirtualDisplay::run(const std::string& command) const {
    return outputOf("DISPLAY=" + name() + " " + command + " 2>/dev/null");
}

bool VirtualDisplay::answers() const {
    return run("xdotool getdisplaygeometry").has_value();
}

std::optional<std::string> VirtualDisplay::findWindow(const std::string& title,
                                                      std::chrono::milliseconds limit) const {
    auto until = std::chrono::steady_clock::now() + limit;
    do {
        if (auto found = run("xdotool search --onlyvisible --name '^" + title + "$'")) {
            std::istringstream lines(*found);
            std::string window;
            if (lines >> window) {
                return window;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

bool VirtualDisplay::closeWindow(const std::string& window) const {
    XConnection x(number_);
    if (!x.ready()) {
        return false;
    }
    std::uint32_t protocols = x.internAtom("WM_PROTOCOLS");
    std::uint32_t deleteWindow = x.internAtom("WM_DELETE_WINDOW");
    return protocols && deleteWindow &&
           x.sendDeleteWindow(static_cast<std::uint32_t>(std::stoul(window)), protocols,
                              deleteWindow);
}

} // namespace trainer::testing
