#pragma once

#include "backends/headless/HeadlessPlatform.h"
#include "runner/ScriptParser.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace trainer {

struct Trainer;

// Thrown out of the program's sleep when the script has ended or failed; it unwinds the
// program where it stands. Only whoever runs the session catches it.
struct ScriptStopped {};

// Runs the commands of a script, one after the other, each time the program sleeps.
class ScriptSession {
  public:
    ScriptSession(std::vector<ScriptCommand> commands, HeadlessPlatform& platform, Trainer& trainer,
                  std::filesystem::path directory, std::ostream& out, std::ostream& err);

    // Runs the commands that are due and says up to when the program may run on before the
    // script looks again. It may press keys, and it stops the program by throwing.
    PitTime step(PitTime now);
    // A tone the program has asked for, for the next tones report.
    void toneScheduled(const ToneRecord& tone);
    void toneEnded(PitTime at); // the latest tone cut short, as the platform is told

    int exitStatus() const { return exitStatus_; }

  private:
    // Runs the current command as far as it goes now; the time the program may run on to,
    // or nothing when the command is done and the next one may run at once.
    std::optional<PitTime> advance(const ScriptCommand& command, PitTime now);
    bool textShowsNow(const std::string& text);
    std::optional<PitTime> hold(const ScriptCommand& command, PitTime now);
    void report(const ScriptCommand& command, PitTime now);
    [[noreturn]] void fail(const ScriptCommand& command, PitTime now);
    [[noreturn]] void stop(int status);

    std::vector<ScriptCommand> commands_;
    HeadlessPlatform& platform_;
    Trainer& trainer_;
    std::filesystem::path directory_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t next_ = 0;
    bool started_ = false;                      // the current wait or until has begun
    PitTime endsAt_ = 0;                        // when it ends or gives up
    std::optional<std::uint64_t> textLookedAt_; // the text grid's changes at the last look
    std::vector<ToneRecord> unreported_;        // only while a tones report is still to come
    std::optional<std::size_t> lastTonesReport_;
    int exitStatus_ = 0;
};

} // namespace trainer
