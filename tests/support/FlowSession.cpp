/*
 * Runs a queue of script commands and C++ checks against the trainer from inside its own sleeps.
 * script(), press() and then() only append to the queue; run() calls the program or flow directly,
 * and whenever it sleeps, onSleep() works on the front of the queue. Once the queue is empty, an
 * exception unwinds the program back to run(). Steps not reached stay queued for a later run.
 */
#include "support/FlowSession.h"

#include "device/ScreenProfiles.h"
#include "runner/ScriptReports.h"
#include "shell/Program.h"
#include "trainer/HotKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trainer::testing {

namespace {

// Thrown out of a sleep to unwind the program; run() turns it into End::ScriptDone, after a failed
// command as well as at the end of the queue.
struct ScriptDone {};

} // namespace

// device takes platform and directory, and trainer takes device, so the header must declare them
// in that order. The hook captures this, so the object must stay where it was built.
FlowSession::FlowSession(Edition edition)
    : device(profileOf(edition), platform, directory.path()), trainer(device) {
    platform.onSleep = [this](PitTime) { return onSleep(); };
}

FlowSession& FlowSession::script(std::initializer_list<std::string_view> text) {
    std::string joined;
    for (std::string_view line : text) {
        joined.append(line).push_back('\n');
    }
    ParsedScript parsed = parseScript(joined);
    for (const ScriptError& error : parsed.errors) {
        ADD_FAILURE() << "line " << error.line << ": " << error.message << "\n" << joined;
    }
    steps_.insert(steps_.end(), parsed.commands.begin(), parsed.commands.end());
    return *this;
}

FlowSession& FlowSession::press(const KeyEvent& key) {
    ScriptCommand command;
    command.kind = CommandKind::Keys;
    command.keys.push_back(key);
    steps_.emplace_back(command);
    return *this;
}

FlowSession& FlowSession::then(std::function<void()> check) {
    steps_.emplace_back(std::move(check));
    return *this;
}

// Each command runs in a session of the runner's own, until it is done (the session says so
// by stopping, as at the end of a script); a key command is done once its keys are pressed.
// The program takes them before the next step runs.
PitTime FlowSession::onSleep() {
    noteSleep();
    const PitTime now = platform.now();
    while (!steps_.empty()) {
        if (auto* check = std::get_if<Check>(&steps_.front())) {
            // Taken off the queue before it runs, so stepsLeft() called inside a check does not
            // count that check.
            Check run = std::move(*check);
            steps_.pop_front();
            run();
            continue;
        }
        const ScriptCommand& command = std::get<ScriptCommand>(steps_.front());
        // A command can span several sleeps: its session is made once and stepped again at each
        // sleep until it stops.
        if (!running_) {
            running_.emplace(std::vector<ScriptCommand>{command}, platform, trainer,
                             directory.path(), out_, err_);
        }
        try {
            const PitTime until = running_->step(now);
            if (command.kind == CommandKind::Keys) {
                finishStep();
            }
            return until;
        } catch (const ScriptStopped&) {
            if (running_->exitStatus() != 0) {
                ADD_FAILURE() << err_.str() << out_.str();
                throw ScriptDone{};
            }
            // No return here: the next step starts within the same sleep, at the same now.
            finishStep();
        }
    }
    throw ScriptDone{};
}

void FlowSession::finishStep() {
    running_.reset();
    steps_.pop_front();
}

void FlowSession::noteSleep() {
    char here = 0;
    if (stackBase_ != nullptr) {
        // Counts on a stack that grows downwards, where the base lies above this frame.
        maxStackDepth_ = std::max(maxStackDepth_, static_cast<int>(stackBase_ - &here));
    }
    const PitTime now = platform.now();
    // The count restarts when the clock moves; the 1,000,001st repeat at one time fails the test
    // instead of letting it hang.
    if (now == lastSleepAt_ && ++sleepsWithoutTime_ > 1000000) {
        ADD_FAILURE() << "the program sleeps without time going on\n" << screen();
        throw ScriptDone{};
    }
    if (now != lastSleepAt_) {
        lastSleepAt_ = now;
        sleepsWithoutTime_ = 0;
    }
}

FlowSession::End FlowSession::run(const std::function<void()>& body) {
    char base = 0;
    stackBase_ = &base;
    try {
        body();
    } catch (const ProgramEnded&) {
        return End::ProgramEnded;
    } catch (const ScriptDone&) {
        return End::ScriptDone;
    }
    return End::FlowReturned;
}

FlowSession::End FlowSession::runProgram() {
    return run([this] { Program::run(trainer); });
}

FlowSession::End FlowSession::runFlow(std::function<void()> flow) {
    return run(flow);
}

// runFlow() does not call this, so a test whose flow needs this state calls it first.
void FlowSession::prepare() {
    if (trainer.profile.backgroundTones) {
        device.setBackgroundSound();
    }
    HotKeys::define(trainer);
    trainer.morseTable.load();
    device.setScreenMode();
    device.setTextWindow(trainer.profile.windowTop, trainer.profile.windowBottom);
    trainer.settings.sound = 1;
    trainer.settings.speed = 6;
    trainer.settings.transcription = '1';
    trainer.settings.dayNight = 'd';
}

std::string FlowSession::row(int row) const {
    std::string text = device.rowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int FlowSession::colourAt(int row, int column) const {
    return device.cellAt(row, column).foreground;
}

bool FlowSession::screenHas(const std::string& text) const {
    return screenShows(device, text);
}

std::string FlowSession::screen() const {
    std::string all;
    for (int r = 1; r <= trainer.profile.rows; ++r) {
        all += std::to_string(r) + "|" + row(r) + "\n";
    }
    return all;
}

double FlowSession::seconds() {
    return pitToSeconds(platform.now());
}

} // namespace trainer::testing
