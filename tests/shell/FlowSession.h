#pragma once

// A whole trainer on the headless backend, driven by a short script of key presses, waits and
// checks that run whenever the program sleeps, on the virtual clock.

#include "device/DeviceLayer.h"
#include "device/HeadlessPlatform.h"
#include "device/KeyEvent.h"
#include "trainer/Trainer.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace trainer::flowtest {

// Key presses with the set-1 scan codes of the PC keyboard.
KeyEvent key(char character); // printable keys; upper-case letters with Shift
KeyEvent returnKey();
KeyEvent escKey();
KeyEvent f1Key();
KeyEvent upKey(); // an extended key
KeyEvent withCapsLock(KeyEvent key);
KeyEvent withNumLock(KeyEvent key);

class FlowSession {
  public:
    explicit FlowSession(Edition edition = Edition::Hi);

    // The script, run step by step whenever the program sleeps.
    FlowSession& press(KeyEvent key);
    FlowSession& type(const std::string& characters); // one press per character
    FlowSession& wait(double seconds);                // later steps happen that much later
    FlowSession& until(const std::string& text, double withinSeconds = 600); // in one row
    FlowSession& then(std::function<void()> check);

    enum class End { ScriptDone, ProgramEnded, FlowReturned, Idle };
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

    // A directory of its own, so that nothing a flow writes lands among the sources.
    struct Directory {
        Directory();
        ~Directory();
        std::filesystem::path path;
    } directory;
    HeadlessPlatform platform;
    DeviceLayer device;
    Trainer trainer;

  private:
    struct Press {
        KeyEvent key;
    };
    struct Wait {
        double seconds;
    };
    struct Until {
        std::string text;
        double within;
    };
    struct Then {
        std::function<void()> check;
    };
    using Step = std::variant<Press, Wait, Until, Then>;

    void onSleep(PitTime deadline);
    End run(const std::function<void()>& body);

    std::deque<Step> steps_;
    PitTime notBefore_ = 0;
    PitTime untilSince_ = -1;
    PitTime lastSleepAt_ = -1;
    int sleepsWithoutTime_ = 0;
    const char* stackBase_ = nullptr;
    int maxStackDepth_ = 0;
};

} // namespace trainer::flowtest
