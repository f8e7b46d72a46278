/*
 * Plays the parsed commands in order while the program runs, some at each call of step. step asks
 * advance about the command at next_: a time means the command still waits and the program may run
 * until then, and nullopt means it is done. started_, endsAt_ and textLookedAt_ belong to the
 * command in progress. The run ends in stop, which sets the exit status and throws ScriptStopped
 * out through the program.
 */
#include "runner/ScriptSession.h"

#include "device/CodePage437.h"
#include "runner/PngWriter.h"
#include "runner/ScriptReports.h"
#include "trainer/Trainer.h"

namespace trainer {

ScriptSession::ScriptSession(std::vector<ScriptCommand> commands, HeadlessPlatform& platform,
                             Trainer& trainer, std::filesystem::path directory, std::ostream& out,
                             std::ostream& err)
    : commands_(std::move(commands)), platform_(platform), trainer_(trainer),
      directory_(std::move(directory)), out_(out), err_(err) {
    // Later matches overwrite earlier ones, which leaves the index of the last tones command, or
    // nothing if there is none.
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (commands_[i].kind == CommandKind::Tones) {
            lastTonesReport_ = i;
        }
    }
}

// Tones that no report will print are not kept: a script may let the program send for days.
void ScriptSession::toneScheduled(const ToneRecord& tone) {
    if (lastTonesReport_ && next_ <= *lastTonesReport_) {
        unreported_.push_back(tone);
    }
}

void ScriptSession::toneEnded(PitTime at) {
    // The end belongs to the latest tone kept. Once a report has printed and cleared the tones,
    // there is nothing left to shorten.
    if (!unreported_.empty()) {
        unreported_.back().endAt(at);
    }
}

PitTime ScriptSession::step(PitTime now) {
    while (next_ < commands_.size()) {
        if (auto until = advance(commands_[next_], now)) {
            return *until;
        }
        ++next_;
        // The next command must set its own deadline; left true, it would go by the old endsAt_.
        started_ = false;
        if (platform_.keysPending()) {
            return now; // the program takes the keys before the next command runs
        }
    }
    // stop throws, so no return value is needed after it.
    stop(exitStatus_);
}

std::optional<PitTime> ScriptSession::advance(const ScriptCommand& command, PitTime now) {
    switch (command.kind) {
    case CommandKind::Keys:
        for (const KeyEvent& key : command.keys) {
            platform_.pressKey(key);
        }
        return std::nullopt;
    case CommandKind::Hold:
        return hold(command, now);
    case CommandKind::Wait:
    case CommandKind::Until:
        // Time counts from the first step that reaches the command: a wait of 2 seconds first seen
        // at 10.00 ends at 12.00. The reset makes an until search the screen at least once, even
        // if it has not changed since the one before.
        if (!started_) {
            started_ = true;
            endsAt_ = now + command.duration;
            textLookedAt_.reset();
        }
        // The text is looked for before the limit is checked, so a text that appears right at the
        // deadline still counts.
        if (command.kind == CommandKind::Until && textShowsNow(command.text)) {
            return std::nullopt;
        }
        if (now >= endsAt_) {
            if (command.kind == CommandKind::Until) {
                fail(command, now);
            }
            return std::nullopt;
        }
        return endsAt_;
    default:
        report(command, now);
        return std::nullopt;
    }
}

// The grid is searched only when its text has changed since the last look: an until waits
// through many ticks of an unchanged screen.
bool ScriptSession::textShowsNow(const std::string& text) {
    const std::uint64_t changes = trainer_.device.textChanges();
    // An empty optional equals no number, so the first look always searches.
    if (textLookedAt_ == changes) {
        return false;
    }
    textLookedAt_ = changes;
    return screenShows(trainer_.device, text);
}

std::optional<PitTime> ScriptSession::hold(const ScriptCommand& command, PitTime now) {
    KeyEvent key = command.keys.front();
    if (!started_) {
        started_ = true;
        endsAt_ = now + command.duration;
        platform_.pressKey(key);
        // Returning now lets the program take the key before any time passes.
        return now;
    }
    if (now < endsAt_) {
        return endsAt_;
    }
    key.released = true;
    // The release carries the time it was due, not the time of this step: a key held for 0.18 from
    // 5.00 comes up at 5.18 even if the step comes later.
    platform_.pressKey(key, endsAt_);
    return std::nullopt;
}

void ScriptSession::report(const ScriptCommand& command, PitTime now) {
    const DeviceLayer& device = trainer_.device;
    switch (command.kind) {
    case CommandKind::Screen:
        out_ << screenReport(device, now);
        break;
    case CommandKind::Colors:
        out_ << colorsReport(device, now);
        break;
    case CommandKind::Tones:
        for (const ToneRecord& tone : unreported_) {
            out_ << toneReport(tone);
        }
        // Clearing makes the next report start with the tones that came after this one.
        unreported_.clear();
        break;
    case CommandKind::Settings:
        out_ << settingsReport(trainer_);
        break;
    case CommandKind::Files:
        out_ << filesReport(directory_);
        break;
    case CommandKind::Shot:
        if (!writeIndexedPng(command.text, device.framebuffer())) {
            err_ << "line " << command.line << ": cannot write " << command.text << "\n";
            // stop throws past the flush below, but flushes both streams itself.
            stop(2);
        }
        break;
    default:
        break;
    }
    out_.flush();
}

// Prints the screen as it stood at the deadline, to show what was there instead, and does not
// return, since stop throws.
void ScriptSession::fail(const ScriptCommand& command, PitTime now) {
    err_ << "line " << command.line << ": \"" << codePage437ToUtf8(command.text)
         << "\" did not appear within " << formatSeconds(command.duration) << " s\n";
    out_ << screenReport(trainer_.device, now);
    stop(1);
}

void ScriptSession::stop(int status) {
    exitStatus_ = status;
    // Both streams are flushed before the throw, so the output is out whatever catches it.
    out_.flush();
    err_.flush();
    throw ScriptStopped{};
}

} // namespace trainer
