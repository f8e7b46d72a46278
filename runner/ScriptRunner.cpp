/*
 * Runs a whole script: parses it, builds the platform, device, trainer and session, and starts the
 * program on them. From then on the program has control, and at each sleep the platform calls the
 * session, which plays the commands that are due and ends the run by throwing ScriptStopped. The
 * shorter overloads lead to the last one, which does the work.
 */
#include "runner/ScriptRunner.h"

#include "backends/headless/HeadlessPlatform.h"
#include "course/CourseProfile.h"
#include "course/CourseProgram.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "runner/ScriptParser.h"
#include "runner/ScriptReports.h"
#include "runner/ScriptSession.h"
#include "runner/WavWriter.h"
#include "shell/Program.h"
#include "trainer/Trainer.h"

#include <optional>
#include <sstream>

namespace trainer {

ScriptResult runScript(std::string_view script, const ScriptOptions& options) {
    return runScript(script, options, ScriptProgram{});
}

ScriptResult runScript(std::string_view script, const ScriptOptions& options,
                       const ScriptProgram& program) {
    std::ostringstream output;
    // Reports and complaints share one stream here, so the string keeps them in the order they
    // were printed.
    int status = runScript(script, options, program, output, output);
    return {status, output.str()};
}

int runScript(std::string_view script, const ScriptOptions& options, const ScriptProgram& program,
              std::ostream& out, std::ostream& err) {
    ParsedScript parsed = parseScript(script);
    // All bad lines are listed before giving up, and nothing has been built or run by then.
    for (const ScriptError& error : parsed.errors) {
        err << "line " << error.line << ": " << error.message << "\n";
    }
    if (!parsed.errors.empty()) {
        return 2;
    }
    std::error_code ignored;
    // With the error code, a path that cannot be examined counts as no directory instead of
    // throwing.
    if (!std::filesystem::is_directory(options.directory, ignored)) {
        err << "no such directory: " << options.directory.string() << "\n";
        return 2;
    }

    HeadlessPlatform platform(options.realtime ? HeadlessPlatform::Clock::Steady
                                               : HeadlessPlatform::Clock::Virtual);
    DeviceLayer device(options.course ? CourseProfile : profileOf(options.edition), platform,
                       options.directory);
    Trainer trainer(device);
    ScriptSession session(std::move(parsed.commands), platform, trainer, options.directory, out,
                          err);
    platform.onSleep = [&](PitTime) { return session.step(platform.now()); };
    std::optional<WavWriter> wav;
    if (options.wavFile) {
        wav.emplace(*options.wavFile);
    }
    platform.onTone = [&](const ToneRecord& tone) {
        session.toneScheduled(tone);
        if (wav) {
            wav->writeUntil(tone.requestedAt); // nothing asked for later sounds before this
            wav->add(tone);
        }
    };
    platform.onToneEnd = [&](PitTime at) {
        session.toneEnded(at);
        if (wav) {
            wav->endToneAt(at);
        }
    };
    try {
        // An empty std::function tests false, which selects the trainer's own program.
        if (program) {
            program(trainer);
        } else if (options.course) {
            CourseProgram::run(trainer);
        } else {
            Program::run(trainer);
        }
        // Printed when the program returns by itself, and likewise for ProgramEnded. A run cut
        // short by ScriptStopped prints no such line.
        out << "ended at " << formatSeconds(platform.now()) << "\n";
    } catch (const ProgramEnded&) {
        out << "ended at " << formatSeconds(platform.now()) << "\n";
    } catch (const ScriptStopped&) {
    }
    int status = session.exitStatus();
    // The sound file is finished even when the script stopped early, up to the time reached. A
    // failure to write it replaces the session's status with 2.
    if (wav && !wav->finish(platform.now())) {
        err << "cannot write " << options.wavFile->string() << "\n";
        status = 2;
    }
    out.flush();
    return status;
}

} // namespace trainer
