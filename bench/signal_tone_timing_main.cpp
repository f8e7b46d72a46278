// How the speaker's tones come out of a real sound server: runs SIGNALHI (through the window
// tests' probe, which prints every tone as scheduled) on an X server and a PulseAudio server
// of its own, sends a phrase at a speed, records the server's null sink from its monitor with
// parec, and sets each tone's first sound beside the moment it was due.
//
//   signal_tone_timing PROBE SECONDS [SPEED|corso] [BUSY]
//
// With "corso" it runs the course instead: a new learner's lesson 1 by sound and flags, sine
// tones, and prints besides how long after each tone's edges the flags reached the window.
//
// BUSY processes spin on the processors for the whole recording, for a machine under load.
#include "MonitorRecorder.h"
#include "Processes.h"
#include "PulseServer.h"
#include "VirtualDisplay.h"
#include "device/Pit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace trainer::testing;
using namespace std::chrono_literals;

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: signal_tone_timing PROBE SECONDS [SPEED] [BUSY]\n", stderr);
        return 2;
    }
    std::string probe = std::filesystem::absolute(argv[1]).string();
    int seconds = std::atoi(argv[2]);
    std::string speed = argc > 3 ? argv[3] : "6";
    int busy = argc > 4 ? std::atoi(argv[4]) : 0;
    if (!PulseServer::available() || !VirtualDisplay::available()) {
        std::puts("needs pulseaudio, pactl, parec, Xvfb, xdotool and import");
        return 1;
    }
    PulseServer server;
    VirtualDisplay display;
    if (!server.ready() || display.name() == ":-1") {
        std::puts("the PulseAudio server or the X server did not start");
        return 1;
    }
    char pattern[] = "/tmp/tone-timing-XXXXXX";
    std::filesystem::path directory = mkdtemp(pattern);
    std::ofstream(directory / "messaggi.1", std::ios::binary)
        << "ciao a tutti gli scout del reparto pronti per il campo estivo\r\n";
    std::vector<std::string> environment{"DISPLAY=" + display.name()};
    for (const auto& assignment : server.environment()) {
        environment.push_back(assignment);
    }
    MonitorRecorder recorder(server);
    const bool course = speed == "corso";
    auto program = std::make_unique<ChildProcess>(
        std::vector<std::string>{probe, course ? "corso" : "hi", "--program", directory.string()},
        environment, directory, directory / "probe.out");
    auto window = display.findWindow(course ? "Corso di segnalazione" : "SIGNALHI", 10s);
    if (!window) {
        std::puts("no window");
        return 1;
    }
    display.run("xdotool windowfocus --sync " + *window);
    auto key = [&](const std::string& keys) {
        display.run("xdotool key --delay 60 " + keys);
        std::this_thread::sleep_for(400ms);
    };
    std::this_thread::sleep_for(500ms);
    if (course) {
        key("n");
        key("a Return"); // a new learner
        key("Return");
    } else {
        key("space");
        std::this_thread::sleep_for(1s);
        key("3");
        key("Return Return " + speed + " Return Return"); // the speed, through the options
        key("1");
        key("s 1 Return");
    }
    auto spinning = std::make_unique<BusyProcesses>(busy);
    key(course ? "1" : "space");
    double before = cpuSecondsOf(program->pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double cpu = (cpuSecondsOf(program->pid()) - before) / seconds;
    spinning.reset();
    auto closing = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
    display.closeWindow(*window);
    program->waitForExit(5s);
    std::this_thread::sleep_for(200ms);
    recorder.stop();

    // A tone still sounding when the window closed is not judged.
    std::string output = program->output();
    auto due = dueTones(output);
    const std::size_t scheduled = due.size();
    std::erase_if(due,
                  [&](const DueTone& t) { return t.dueNs + t.lengthNs + 100'000'000 > closing; });
    auto heard = recorder.hear(due);
    // The speaker rests two seconds after a tone: a tone due later starts the stream anew.
    constexpr std::int64_t RestNs = 2'000'000'000;
    std::vector<double> starts, afterRest;
    int missing = 0, holes = 0, joined = 0;
    double longestGap = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const HeardTone& tone = heard[i];
        if (!tone.found) {
            ++missing;
            continue;
        }
        bool rested = i == 0 || due[i].dueNs - due[i - 1].dueNs - due[i - 1].lengthNs > RestNs;
        if (tone.joined) {
            ++joined;
        } else {
            starts.push_back(tone.startMs);
        }
        if (rested) {
            afterRest.push_back(tone.startMs);
        }
        holes += tone.longestGapMs > 0.2;
        longestGap = std::max(longestGap, tone.longestGapMs);
        std::printf("tone %zu startMs %.3f lengthMs %.3f dueLengthMs %.3f longestGapMs %.3f%s%s\n",
                    i, tone.startMs, tone.lengthMs, due[i].lengthNs / 1e6, tone.longestGapMs,
                    rested ? " afterRest" : "", tone.joined ? " joined" : "");
    }
    if (starts.empty()) {
        std::puts("no tone heard");
        return 1;
    }
    std::printf("speed %s busy %d seconds %d: tones %zu heard %zu joined %d startMs min %.2f "
                "median %.2f max %.2f spread %.2f holes %d longestGapMs %.3f cpuPercent %.2f\n",
                speed.c_str(), busy, seconds, due.size(), due.size() - missing, joined,
                percentile(starts, 0), percentile(starts, 0.5), percentile(starts, 1),
                percentile(starts, 1) - percentile(starts, 0), holes, longestGap, cpu * 100);
    auto dry = output.find("dryRuns ");
    std::printf(
        "  the stream ran dry %s times\n",
        dry == std::string::npos
            ? "?"
            : output.substr(dry + 8, output.find_first_of(" \n", dry + 8) - dry - 8).c_str());
    std::printf("  of them after a rest: %zu, startMs min %.2f max %.2f\n", afterRest.size(),
                percentile(afterRest, 0), percentile(afterRest, 1));
    // Where a sound stops, a tone is heard to end: before a pause, and after the phrase's last
    // tone (unless the window closed on a later one). Other tones run on into the next.
    std::vector<double> ends;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const bool last = i + 1 == heard.size();
        if (heard[i].found &&
            (last ? due.size() == scheduled : heard[i + 1].found && !heard[i + 1].joined)) {
            ends.push_back(heard[i].endMs);
        }
    }
    if (!ends.empty()) {
        std::printf("  sounds' ends: %zu, endMs after the due end min %.2f max %.2f\n", ends.size(),
                    percentile(ends, 0), percentile(ends, 1));
    }
    // The due times themselves, from the program: a whole number of ticks apart when the
    // tones are stamped with their ticks.
    constexpr double TickNs = 1e9 * trainer::PitUnitsPerTick / trainer::PitUnitsPerSecond;
    double dueOff = 0;
    for (std::size_t i = 1; i < due.size(); ++i) {
        const auto span = static_cast<double>(due[i].dueNs - due[i - 1].dueNs);
        dueOff = std::max(dueOff, std::fabs(span - std::round(span / TickNs) * TickNs) / 1e6);
    }
    std::printf("  due times: off whole ticks from the one before by at most %.3f ms\n", dueOff);
    auto rhythm = tickRhythmErrorsMs(due, heard);
    if (!rhythm.empty()) {
        std::printf(
            "  rhythm: %zu onset-to-onset spans, off whole ticks by median %.3f max %.3f ms\n",
            rhythm.size(), percentile(rhythm, 0.5), percentile(rhythm, 1));
    }
    if (auto edges = output.find("edges "); edges != std::string::npos) {
        std::printf("  the picture after the tones' edges: %s\n",
                    output.substr(edges, output.find('\n', edges) - edges).c_str());
    }
    std::filesystem::remove_all(directory);
    return missing == 0 ? 0 : 1;
}
