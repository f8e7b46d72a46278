#pragma once

// The whole trainer on the headless platform, driven as signalscript drives it: lines of a
// script in the runner's own language (docs/signalscript.md), run by the runner's own session
// whenever the program sleeps, with checks in C++ between them that may look at everything
// inside (settings, cursor, text window, colours, tones). A run starts the whole program, or
// one flow on a trainer set up as start-up leaves it.

#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/KeyEvent.h"
#include "runner/ScriptParser.h"
#include "runner/ScriptSession.h"
#include "support/TemporaryDirectory.h"
#include "trainer/Trainer.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trainer::testing {

class FlowSession {
  public:
    explicit FlowSession(Edition edition = Edition::Hi);

    // Script lines ("key x", "type 0a5", "wait 0.5", "until Suono:", "caps on" ...), run in
    // turn whenever the program sleeps; a bad line fails the test.
    FlowSession& script(std::initializer_list<std::string_view> lines);
    // A key press that no script line names (a keypad key, a scan code of its own).
    FlowSession& press(const KeyEvent& key);
    // A check, run when the lines before it are done.
    FlowSession& then(std::function<void()> check);

    enum class End { ScriptDone, ProgramEnded, FlowReturned };
    End runProgram();                        // start-up, menu and everything after it
    End runFlow(std::function<void()> flow); // one flow on a trainer set up by prepare()

    // What start-up leaves for a flow, without the title page: table, keys, screen, window,
    // the user's settings.
    void prepare();

    std::string row(int row) const; // trailing blanks removed
    int colourAt(int row, int column) const;
    bool screenHas(const std::string& text) const;
    std::string screen() const; // every row, for failure messages
    double seconds();
    int stepsLeft() const { return static_cast<int>(steps_.size()); }
    int maxStackDepth() const { return maxStackDepth_; } // bytes between run() and a sleep

    TemporaryDirectory directory;
    HeadlessPlatform platform;
    DeviceLayer device;
    Trainer trainer;

  private:
    using Check = std::function<void()>;
    using Step = std::variant<ScriptCommand, Check>;

    PitTime onSleep();
    void finishStep();
    void noteSleep();
    End run(const std::function<void()>& body);

    std::deque<Step> steps_;
    std::optional<ScriptSession> running_; // the runner's session of the command in front
    std::ostringstream out_;
    std::ostringstream err_;
    PitTime lastSleepAt_ = -1;
    int sleepsWithoutTime_ = 0;
    const char* stackBase_ = nullptr;
    int maxStackDepth_ = 0;
};

} // namespace trainer::testing
