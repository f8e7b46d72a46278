/*
 * Stands in for a user at the keyboard: a queue of steps is worked off from inside the platform's
 * sleep callback while the program under test runs. The builder calls just append steps; run()
 * then starts the body, and onSleep() takes steps from the front as the virtual clock lets them
 * happen. The end of the script is an exception thrown out of that sleep, which run() turns into
 * an End value.
 */
#include "shell/FlowSession.h"

#include "editions/ScreenProfiles.h"
#include "shell/Program.h"
#include "trainer/HotKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace trainer::flowtest {

namespace {

// Thrown by onSleep() to unwind the program from whatever depth it sleeps at.
struct ScriptDone {};

constexpr std::string_view TopRow = "qwertyuiop";
constexpr std::string_view MiddleRow = "asdfghjkl";
constexpr std::string_view BottomRow = "zxcvbnm";

std::uint8_t scanCodeOf(char c) {
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower >= '1' && lower <= '9') {
        return static_cast<std::uint8_t>(lower - '1' + 2);
    }
    // Codes go up by one along a letter row, so its first code is enough: r is at index 3 of the
    // top row, 16 + 3 = 19.
    for (auto [row, first] : {std::pair{TopRow, 16}, {MiddleRow, 30}, {BottomRow, 44}}) {
        if (auto at = row.find(lower); at != std::string_view::npos) {
            return static_cast<std::uint8_t>(first + at);
        }
    }
    switch (lower) {
    case '0':
        return 11;
    case '-':
        return 12;
    case '=':
        return 13;
    case ',':
        return 51;
    case '.':
        return 52;
    case '/':
        return 53;
    case ' ':
        return 57;
    default:
        return 0;
    }
}

} // namespace

KeyEvent key(char character) {
    KeyEvent event;
    event.character = static_cast<unsigned char>(character);
    event.scanCode = scanCodeOf(character);
    event.shift = character >= 'A' && character <= 'Z';
    return event;
}

KeyEvent returnKey() {
    return {13, 28};
}
KeyEvent escKey() {
    return {27, 1};
}
KeyEvent f1Key() {
    return {-1, 59};
}
KeyEvent upKey() {
    return {-1, 72};
}

KeyEvent withCapsLock(KeyEvent key) {
    key.capsLock = true;
    return key;
}

KeyEvent withNumLock(KeyEvent key) {
    key.numLock = true;
    return key;
}

FlowSession::Directory::Directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flows-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a test directory");
    }
    path = pattern;
}

FlowSession::Directory::~Directory() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// The device takes the directory's path and the trainer takes the device, so the order of the
// members in the class (directory, platform, device, trainer) must stay.
FlowSession::FlowSession(Edition edition)
    : device(profileOf(edition), platform, directory.path), trainer(device) {
    platform.onSleep = [this](PitTime deadline) {
        onSleep(deadline);
        return deadline;
    };
}

FlowSession& FlowSession::press(KeyEvent key) {
    steps_.push_back(Press{key});
    return *this;
}

FlowSession& FlowSession::type(const std::string& characters) {
    for (char c : characters) {
        press(c == '\r' ? returnKey() : key(c));
    }
    return *this;
}

FlowSession& FlowSession::wait(double seconds) {
    steps_.push_back(Wait{seconds});
    return *this;
}

FlowSession& FlowSession::until(const std::string& text, double withinSeconds) {
    steps_.push_back(Until{text, withinSeconds});
    return *this;
}

FlowSession& FlowSession::then(std::function<void()> check) {
    steps_.push_back(Then{std::move(check)});
    return *this;
}

// Runs at every sleep, before time moves on to the deadline. A step that must not happen yet
// (a wait not over, a text not on screen) lets the program sleep on.
void FlowSession::onSleep(PitTime deadline) {
    char here = 0;
    // Counts on a stack that grows downwards: a deeper sleep has a lower address, and the distance
    // to run()'s local is the depth in bytes.
    if (stackBase_ != nullptr) {
        maxStackDepth_ = std::max(maxStackDepth_, static_cast<int>(stackBase_ - &here));
    }
    const PitTime now = platform.now();
    if (now == lastSleepAt_ && ++sleepsWithoutTime_ > 1000000) {
        ADD_FAILURE() << "the program sleeps without time going on\n" << screen();
        throw ScriptDone{};
    }
    if (now != lastSleepAt_) {
        lastSleepAt_ = now;
        sleepsWithoutTime_ = 0;
    }
    // Nothing happens before the deadline unless a key comes, so a step due before the
    // deadline may run now.
    const auto waitOver = [&] {
        // With a wait that ends at 500, a sleep from 400 to 600 counts as past it if no key is
        // queued; a queued key may wake the program earlier, so the step is held back.
        return now >= notBefore_ || (deadline >= notBefore_ && !platform.keysPending());
    };
    while (!steps_.empty()) {
        Step& step = steps_.front();
        if (auto* press = std::get_if<Press>(&step)) {
            // A press does not hold up the script: the key is queued for the time the waits before
            // it end, and the next step is looked at in the same sleep.
            platform.pressKey(press->key, std::max(now, notBefore_));
        } else if (auto* wait = std::get_if<Wait>(&step)) {
            // Waits add up: two of 0.5 s in a row put the next step 1 s ahead.
            notBefore_ = std::max(now, notBefore_) + secondsToPit(wait->seconds);
        } else if (auto* until = std::get_if<Until>(&step)) {
            if (!waitOver()) {
                return;
            }
            if (!screenHas(until->text)) {
                if (untilSince_ < 0) {
                    untilSince_ = now;
                }
                // No key is queued to wake the program before the allowed time is over, so the
                // text is given up now.
                const bool nothingComes =
                    !platform.keysPending() && deadline - now > secondsToPit(until->within);
                if (nothingComes || now - untilSince_ > secondsToPit(until->within)) {
                    ADD_FAILURE() << "never shown: \"" << until->text << "\"\n" << screen();
                    // The failed step stays in the queue: the End is ScriptDone as after a good
                    // run, but stepsLeft() is not 0.
                    throw ScriptDone{};
                }
                return;
            }
            untilSince_ = -1;
        } else if (auto* then = std::get_if<Then>(&step)) {
            if (!waitOver()) {
                return;
            }
            then->check();
        }
        steps_.pop_front();
    }
    // An empty queue is not yet the end: the last wait must be over and the program must have had
    // its queued keys.
    if (waitOver() && !platform.keysPending()) {
        throw ScriptDone{};
    }
}

FlowSession::End FlowSession::run(const std::function<void()>& body) {
    char base = 0;
    stackBase_ = &base;
    platform.idleLimit = PitTime{1} << 50;
    // Exceptions of other kinds pass through to the test, so a flow that may jump has to catch the
    // jump itself.
    try {
        body();
    } catch (const ProgramEnded&) {
        return End::ProgramEnded;
    } catch (const ScriptDone&) {
        return End::ScriptDone;
    } catch (const HeadlessIdle&) {
        return End::Idle;
    }
    return End::FlowReturned;
}

FlowSession::End FlowSession::runProgram() {
    return run([this] { Program::run(trainer); });
}

FlowSession::End FlowSession::runFlow(std::function<void()> flow) {
    return run(flow);
}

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
    // On a blank row nothing is found, npos + 1 wraps to 0 and the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int FlowSession::colourAt(int row, int column) const {
    return device.cellAt(row, column).foreground;
}

bool FlowSession::screenHas(const std::string& text) const {
    for (int r = 1; r <= trainer.profile.rows; ++r) {
        if (device.rowText(r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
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

} // namespace trainer::flowtest
