// The speaker through a real sound server: a PulseAudio server of the test's own with a null
// sink, whose monitor is recorded. Skipped where PulseAudio or the X tools are missing.
#include "MonitorRecorder.h"
#include "Processes.h"
#include "PulseServer.h"
#include "WindowFixture.h"
#include "backends/sdl/Speaker.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace trainer::testing {
namespace {

std::chrono::milliseconds wallTime(PitTime t) {
    return std::chrono::milliseconds(t * 1000 / PitUnitsPerSecond);
}

// The program checks for rest and reconnection once a clock tick or so; a loaded machine may
// delay a check by a few ticks more.
constexpr std::chrono::milliseconds CheckSlack = 1500ms;
// The last tone of the start-up sounds before the main menu stands; the stream rests IdleAfter
// later.
const std::chrono::milliseconds RestAtTheMenu = wallTime(Speaker::IdleAfter) + CheckSlack;
// After a server restart the speaker connects anew within ReconnectEvery, and its new stream
// rests once IdleAfter has passed without a tone.
const std::chrono::milliseconds RestAfterARestart =
    wallTime(Speaker::ReconnectEvery + Speaker::IdleAfter) + CheckSlack;
// A tone that comes this long or longer after the end of the one before finds the stream
// rested: it is the first tone of a new stream.
constexpr std::int64_t RestNs = Speaker::IdleAfter * 1'000'000'000 / PitUnitsPerSecond;

bool startsAStream(const std::vector<DueTone>& due, std::size_t i) {
    return i == 0 || due[i].dueNs - due[i - 1].dueNs - due[i - 1].lengthNs >= RestNs;
}

// When the program started its stream, each time, on the machine's monotonic clock.
std::vector<std::int64_t> streamStarts(const std::string& probeOutput) {
    std::vector<std::int64_t> starts;
    std::istringstream lines(probeOutput);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string label;
        std::int64_t ns = 0;
        if (words >> label >> ns && label == "audioStartNs") {
            starts.push_back(ns);
        }
    }
    return starts;
}

class PulseSpeakerTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (!PulseServer::available()) {
            GTEST_SKIP() << "pulseaudio, pactl or parec is not installed";
        }
        server = std::make_unique<PulseServer>();
        ASSERT_TRUE(server->ready()) << "the test's PulseAudio server did not start";
    }

    // A program in the window, its sound through the test's server.
    std::unique_ptr<ChildProcess> startWithSound(const std::vector<std::string>& argv) {
        std::vector<std::string> environment{"DISPLAY=" + display->name()};
        for (const auto& assignment : server->environment()) {
            environment.push_back(assignment);
        }
        return std::make_unique<ChildProcess>(argv, environment, directory,
                                              directory / "program.out");
    }
    // Leaves the title page and waits until the program stands at the main menu.
    std::string toMainMenu(const std::string& title) {
        std::string id = window(title);
        if (id.empty()) {
            return id;
        }
        std::this_thread::sleep_for(500ms);
        keys("space");
        std::this_thread::sleep_for(1s);
        return id;
    }
    // From the main menu: sends message 1, closes the window once "sos" at speed 6 (or what
    // takes `sending`) has had time to end, and stops the recording.
    void sendMessageOneAndClose(const std::string& id, ChildProcess& program,
                                MonitorRecorder& recorder, std::chrono::seconds sending = 24s) {
        keys("1");
        std::this_thread::sleep_for(300ms);
        keys("s 1 Return");
        std::this_thread::sleep_for(300ms);
        keys("space");
        std::this_thread::sleep_for(sending);
        ASSERT_TRUE(display->closeWindow(id));
        ASSERT_EQ(program.waitForExit(5s), 0) << program.errors();
        std::this_thread::sleep_for(200ms);
        recorder.stop();
    }
    // The server's view of the program: "yes" while it is connected but has no stream, as it
    // rests.
    std::string resting() const {
        auto clients = server->pactl("list clients");
        auto inputs = server->pactl("list sink-inputs");
        if (!clients || !inputs) {
            return "no answer";
        }
        if (clients->find("Signal trainer") == std::string::npos) {
            return "not connected";
        }
        return inputs->find("Sink Input #") == std::string::npos ? "yes" : "a stream";
    }
    // Waits until the server sees the program rest, at most `limit`; the state last seen.
    std::string restingWithin(std::chrono::milliseconds limit) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::string state = resting();
        while (state != "yes" && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
            state = resting();
        }
        return state;
    }
    // Once the program has a new connection to the server: within `limit` its stream rests
    // at the menu, and the tones of "sos" then sound on time and whole.
    void expectSosThroughTheNewConnection(const std::string& id, ChildProcess& program,
                                          MonitorRecorder& recorder,
                                          std::chrono::milliseconds limit) {
        EXPECT_EQ(restingWithin(limit), "yes")
            << "the program's new connection, rested at the menu";
        sendMessageOneAndClose(id, program, recorder);
        ASSERT_FALSE(HasFatalFailure());
        std::string output = program.output();
        EXPECT_NE(output.find(" reconnects 1\n"), std::string::npos) << output;
        auto due = dueTones(output);
        ASSERT_EQ(due.size(), 9u) << output; // s o s
        auto heard = recorder.hear(due);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const HeardTone& tone = heard[i];
            ASSERT_TRUE(tone.found) << "tone " << i;
            EXPECT_GE(tone.startMs, 0) << "tone " << i << " sounded before it was due";
            EXPECT_LT(tone.startMs, 25) << "tone " << i;
            EXPECT_NEAR(tone.lengthMs, due[i].lengthNs / 1e6, 0.5) << "tone " << i;
        }
    }
    std::unique_ptr<PulseServer> server;
};

TEST_F(PulseSpeakerTest, AtTheMainMenuTheStreamRestsAndTheProgramCostsAlmostNothing) {
    auto program = startWithSound({SIGNALHI_PATH});
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    EXPECT_EQ(restingWithin(RestAtTheMenu), "yes")
        << server->pactl("list sink-inputs").value_or("");
    double before = cpuSecondsOf(program->pid());
    std::this_thread::sleep_for(10s);
    double share = (cpuSecondsOf(program->pid()) - before) / 10;
    RecordProperty("cpuPercent", std::to_string(share * 100));
    // Streaming silence cost 1.7 to 3 % of a core here; the window alone costs a few tenths.
    EXPECT_LT(share, 0.01) << share * 100 << " % of one core at the main menu";
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(program->waitForExit(5s), 0) << program->errors();
}

TEST_F(PulseSpeakerTest, ThePhrasesTonesSoundOnTimeWholeAndWithAConstantLatency) {
    std::ofstream(directory / "messaggi.1", std::ios::binary) << "sos\r\n";
    auto program = startWithSound({SDL_PROBE_PATH, "hi", "--program", directory.string()});
    MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.recording());
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    // At speed 6 the speaker rests between the letters: the first tone of each comes out of
    // a silence, the others out of a running stream.
    sendMessageOneAndClose(id, *program, recorder);
    ASSERT_FALSE(HasFatalFailure());
    std::string output = program->output();
    auto due = dueTones(output);
    ASSERT_EQ(due.size(), 9u) << output; // s o s
    EXPECT_NE(output.find("audioOutput pulseaudio starts 4"), std::string::npos)
        << "started at start-up and for each letter\n"
        << output;
    auto heard = recorder.hear(due);
    double earliest = 1e9, latest = -1e9;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const HeardTone& tone = heard[i];
        ASSERT_TRUE(tone.found) << "tone " << i;
        RecordProperty("tone" + std::to_string(i) + "StartMs", std::to_string(tone.startMs));
        EXPECT_GE(tone.startMs, 0) << "tone " << i << " sounded before it was due";
        // The server passes a tone on a little before the sink's own latency is over: what
        // the monitor records here lies two milliseconds before the sound's time.
        EXPECT_LE(tone.startMs, 10) << "tone " << i;
        EXPECT_NEAR(tone.lengthMs, due[i].lengthNs / 1e6, 0.5) << "tone " << i;
        EXPECT_LT(tone.longestGapMs, 0.2) << "a hole in tone " << i;
        earliest = std::min(earliest, tone.startMs);
        latest = std::max(latest, tone.startMs);
    }
    EXPECT_LT(latest - earliest, 0.5) << "from " << earliest << " to " << latest << " ms";
    // A letter's stream is started in the wait before its first tone, a tick or two ahead of
    // it, so that the tone does not race the stream's start: a stream started by the tone
    // itself was placed on the sink's clock 1 to 5 ms later, and on a busy machine that now
    // and then cut the tone's start.
    const std::vector<std::int64_t> starts = streamStarts(output);
    for (std::size_t i = 1; i < due.size(); ++i) {
        if (!startsAStream(due, i)) {
            continue;
        }
        auto after = std::upper_bound(starts.begin(), starts.end(), due[i].dueNs + 100'000'000);
        ASSERT_NE(after, starts.begin()) << "no stream started for tone " << i << "\n" << output;
        const double aheadMs = static_cast<double>(due[i].dueNs - *std::prev(after)) / 1e6;
        RecordProperty("tone" + std::to_string(i) + "StreamAheadMs", std::to_string(aheadMs));
        EXPECT_GE(aheadMs, 20) << "the stream for tone " << i << ", the first of its letter";
    }
}

// The program's thread may wake late for a tick, more so on a busy machine; the tones are
// stamped with the tick they belong to, so what is heard keeps the clock's rhythm. Two busy
// processes share the program's two processors for the whole phrase. Judged are the spans
// from the second letter on: those of a running stream, and those to and from the first tone
// of a new stream, after a rest.
TEST_F(PulseSpeakerTest, OnABusyMachineTheTonesSoundWholeTicksApart) {
    std::ofstream(directory / "messaggi.1", std::ios::binary) << "hhh\r\n";
    const std::vector<int> processors = allowedProcessors(2);
    ASSERT_FALSE(processors.empty());
    auto program = startWithSound({"taskset", "-c", processorList(processors), SDL_PROBE_PATH, "hi",
                                   "--program", directory.string()});
    MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.recording());
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    {
        BusyProcesses busy(2, processors);
        sendMessageOneAndClose(id, *program, recorder, 30s);
    }
    ASSERT_FALSE(HasFatalFailure());
    std::string output = program->output();
    auto due = dueTones(output);
    ASSERT_EQ(due.size(), 12u) << output; // h h h
    auto heard = recorder.hear(due);
    // The first letter is the speaker's first sound after start-up, while it still learns
    // the sink's rate; its spans are left out.
    constexpr std::size_t FirstLetterTones = 4;
    std::vector<double> running, afterRest;
    for (std::size_t i = FirstLetterTones + 1; i < due.size(); ++i) {
        auto span = tickRhythmErrorsMs({due[i - 1], due[i]}, {heard[i - 1], heard[i]});
        auto& errors = startsAStream(due, i - 1) || startsAStream(due, i) ? afterRest : running;
        errors.insert(errors.end(), span.begin(), span.end());
    }
    ASSERT_EQ(running.size() + afterRest.size(), 7u)
        << "every tone heard, none joined to the one before";
    ASSERT_FALSE(afterRest.empty());
    // A tone's edge falls on a whole sample, so two onsets can lie a sample (0.02 ms) off
    // their span; following the sink's clock scatters them by a few hundredths more: in 50
    // runs here, 0.000 to 0.050 ms. A tone stamped when the thread got to it is off by its
    // wake-up, every one of them: in three runs with the load here, spans of 0.04 to 0.71 ms,
    // on average 0.15 to 0.43 ms.
    double sum = 0;
    for (std::size_t i = 0; i < running.size(); ++i) {
        RecordProperty("span" + std::to_string(i) + "OffMs", std::to_string(running[i]));
        EXPECT_LE(running[i], 0.1) << "span " << i;
        sum += running[i];
    }
    EXPECT_LE(sum / static_cast<double>(running.size()), 0.05) << "the spans' mean";
    // A new stream is placed once the server has reported on it a few times: in 50 runs here
    // 0.000 to 0.066 ms off. Started by the letter's first tone itself, the stream was twice
    // in those runs placed too late for it, and the tone lost 2.5 and 2.6 ms of its start;
    // it is started ahead of the tone since. A stream placed by the first report the server
    // made of it put such spans up to 0.3 ms off.
    for (std::size_t i = 0; i < afterRest.size(); ++i) {
        RecordProperty("afterRest" + std::to_string(i) + "OffMs", std::to_string(afterRest[i]));
        EXPECT_LE(afterRest[i], 1.0) << "span " << i << " from a new stream's first tone";
    }
}

TEST_F(PulseSpeakerTest, WhenTheServerRestartsTheTonesComeBack) {
    std::ofstream(directory / "messaggi.1", std::ios::binary) << "sos\r\n";
    auto program = startWithSound({SDL_PROBE_PATH, "hi", "--program", directory.string()});
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    // As a desktop's sound server restarts (an update, another output device): the program's
    // connection goes with the old server.
    server->restart();
    ASSERT_TRUE(server->ready()) << "the test's PulseAudio server did not start again";
    MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.recording());
    expectSosThroughTheNewConnection(id, *program, recorder, RestAfterARestart);
}

TEST_F(PulseSpeakerTest, ASoundServerThatDoesNotAnswerNeverHoldsTheProgram) {
    server->hang(true);
    auto program = startWithSound({SIGNALHI_PATH});
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(program->waitForExit(5s), 0) << "the program did not end on closing its window";
    EXPECT_NE(program->errors().find("does not answer; running without sound"), std::string::npos)
        << program->errors();
    server->hang(false);
}

// Only waiting for a key at the menu, the program sleeps until one comes: its main thread
// wakes for nothing but the speaker's look at the server every two seconds.
TEST_F(PulseSpeakerTest, AtTheMainMenuTheProgramSleepsUntilAKey) {
    auto program = startWithSound({SIGNALHI_PATH});
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    EXPECT_EQ(restingWithin(RestAtTheMenu), "yes");
    const long before = mainThreadSleepsOf(program->pid());
    std::this_thread::sleep_for(10s);
    const long sleeps = mainThreadSleepsOf(program->pid()) - before;
    RecordProperty("mainThreadSleeps", std::to_string(sleeps));
    // Waking at every tick of the clock made 182.
    EXPECT_LT(sleeps, 30) << "the main thread slept " << sleeps << " times in 10 s";
    ASSERT_TRUE(display->closeWindow(id));
    EXPECT_EQ(program->waitForExit(5s), 0) << program->errors();
}

// With no sound server when the program starts (and no sound device either), one that starts
// later is found, as one that went away and came back.
TEST_F(PulseSpeakerTest, ASoundServerThatStartsAfterTheProgramIsUsed) {
    std::ofstream(directory / "messaggi.1", std::ios::binary) << "sos\r\n";
    server->stop();
    auto program = startWithSound({SDL_PROBE_PATH, "hi", "--program", directory.string()});
    std::string id = toMainMenu("SIGNALHI");
    ASSERT_FALSE(id.empty()) << program->errors();
    // Where SDL finds a sound device of its own, the program plays through it instead.
    if (program->errors().find("running without sound") == std::string::npos) {
        ASSERT_TRUE(display->closeWindow(id));
        program->waitForExit(5s);
        GTEST_SKIP() << "without the server the program found a sound device: "
                     << program->errors();
    }
    server->start();
    ASSERT_TRUE(server->ready()) << "the test's PulseAudio server did not start";
    MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.recording());
    // Asked for as a server that went away, and rested as after a restart.
    expectSosThroughTheNewConnection(id, *program, recorder, RestAfterARestart);
}

} // namespace
} // namespace trainer::testing
