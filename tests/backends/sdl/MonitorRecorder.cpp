/*
 * Records what a sound server plays and measures from it when each expected tone was really heard.
 * A parec child writes raw samples into a pipe, and a reader thread appends them to the recording,
 * noting the arrival time of each read. From those times a straight line from sample number to
 * machine time is fitted, and the recording is then searched for each due tone in turn. The reader
 * and the callers share the recording under one mutex. Two free functions read the due tones from
 * a probe's output and check the spacing of the heard ones against the timer tick.
 */
#include "MonitorRecorder.h"

#include "device/Pit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace trainer::testing {
namespace {

// Due times are subtracted from times on this clock, so they must come from the same monotonic
// clock.
std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Half the program's square-wave amplitude (0.2 of full scale) on 16-bit samples.
constexpr int LoudLevel = 3276;
// Quiet for this long, and a tone has ended.
constexpr std::int64_t EndingQuiet = Recording::Rate * 3 / 1000;
// Quiet for less than this between two tones, and the second goes on from the first: there
// is no first sound of it to hear. A wave crossing zero is quiet for a fraction of this (a
// sine of the course's for a third of it); the shortest pause the program makes is a tick.
constexpr std::int64_t PauseQuiet = Recording::Rate / 1000;
// No sink's clock runs further off the machine's.
constexpr double MostSkew = 1e-3;

} // namespace

// If the pipe fails there is neither child nor thread: the recording stays empty and stop() has
// nothing to do.
MonitorRecorder::MonitorRecorder(const PulseServer& server) {
    int ends[2];
    if (pipe(ends) != 0) {
        return;
    }
    parec_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"parec", "--raw", "--format=s16le", "--rate=48000", "--channels=1",
                                 "--latency-msec=2",
                                 std::string("--device=") + PulseServer::Monitor},
        ChildSetup{.environment = server.environment(),
                   .output = Redirect::toDescriptor(ends[1]),
                   .errors = Redirect::discard(),
                   .closeInChild = {ends[0]}});
    // With the parent's copy of the writing end left open, read() would never report the end of
    // the stream and stop() would hang in join().
    close(ends[1]);
    int fd = ends[0];
    reader_ = std::thread([this, fd] { readLoop(fd); });
}

MonitorRecorder::~MonitorRecorder() {
    stop();
}

// The child must stop first: its end of the pipe then closes, which is what lets the reader leave
// its loop and be joined.
void MonitorRecorder::stop() {
    if (parec_) {
        parec_->stop();
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

void MonitorRecorder::readLoop(int fd) {
    std::vector<char> buffer(1 << 14);
    std::size_t carried = 0; // an odd byte of a sample split between two reads
    for (;;) {
        ssize_t got = read(fd, buffer.data() + carried, buffer.size() - carried);
        if (got <= 0) {
            break;
        }
        // Taken before the lock, so that waiting for a caller in hear() does not make the read
        // look late.
        std::int64_t at = monotonicNs();
        std::size_t bytes = carried + static_cast<std::size_t>(got);
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            // Low byte first, whatever the machine's own order: the bytes 0xCC 0x0C give 0x0CCC,
            // which is 3276.
            recording_.samples.push_back(
                static_cast<std::int16_t>(static_cast<unsigned char>(buffer[i]) |
                                          static_cast<unsigned char>(buffer[i + 1]) << 8));
        }
        // After 5 bytes, two samples are stored and the fifth byte moves to the front, where the
        // next read continues behind it.
        carried = bytes % 2;
        if (carried) {
            buffer[0] = buffer[bytes - 1];
        }
        recording_.reads.push_back({static_cast<std::int64_t>(recording_.samples.size()), at});
    }
    close(fd);
}

std::size_t MonitorRecorder::samples() const {
    std::lock_guard lock(mutex_);
    return recording_.samples.size();
}

std::vector<HeardTone> MonitorRecorder::hear(const std::vector<DueTone>& tones) const {
    std::lock_guard lock(mutex_);
    return recording_.hear(tones);
}

std::int64_t Recording::SampleClock::timeOfNs(std::int64_t sample) const {
    return std::llround(firstNs + nsPerSample * static_cast<double>(sample));
}

// A read can come late but never before its sound, so the least late reads lie closest to the
// truth. The rate is taken between the least late read of the first third and that of the last
// third, if they are at least a second of samples apart; otherwise the nominal rate stays.
Recording::SampleClock Recording::clock() const {
    SampleClock clock;
    const auto lateness = [&](const Read& read) {
        return static_cast<double>(read.atNs) -
               clock.nsPerSample * static_cast<double>(read.endSample);
    };
    const auto soonest = [&](auto from, auto to) {
        return *std::min_element(
            from, to, [&](const Read& a, const Read& b) { return lateness(a) < lateness(b); });
    };
    const auto third = static_cast<std::ptrdiff_t>(reads.size() / 3);
    if (third > 0) {
        const Read first = soonest(reads.begin(), reads.begin() + third);
        const Read last = soonest(reads.end() - third, reads.end());
        if (last.endSample - first.endSample >= Rate) {
            const double nominal = clock.nsPerSample;
            clock.nsPerSample =
                std::clamp(static_cast<double>(last.atNs - first.atNs) /
                               static_cast<double>(last.endSample - first.endSample),
                           nominal * (1 - MostSkew), nominal * (1 + MostSkew));
        }
    }
    // The lambda sees the corrected rate here. The line passes through the least late read, so no
    // read arrives before the time the line gives it.
    if (!reads.empty()) {
        clock.firstNs = lateness(soonest(reads.begin(), reads.end()));
    }
    return clock;
}

bool Recording::loud(std::int64_t sample) const {
    return std::abs(samples[static_cast<std::size_t>(sample)]) >= LoudLevel;
}

// Result i belongs to tones[i], found or not. The tones must be in order of their due times, since
// the search only moves forward.
std::vector<HeardTone> Recording::hear(const std::vector<DueTone>& tones) const {
    std::vector<HeardTone> heard;
    auto total = static_cast<std::int64_t>(samples.size());
    if (reads.empty()) {
        return std::vector<HeardTone>(tones.size());
    }
    const SampleClock sampleClock = clock();
    const auto timeOfNs = [&](std::int64_t sample) { return sampleClock.timeOfNs(sample); };
    // Sample times rise with the samples, so the first sample of a time is found by bisection.
    auto sampleAt = [&](std::int64_t ns) {
        std::int64_t low = 0, high = total;
        while (low < high) {
            std::int64_t middle = (low + high) / 2;
            if (timeOfNs(middle) < ns) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    // Counts the quiet samples just before this one, stopping at PauseQuiet because the caller
    // needs no more.
    auto quietBefore = [&](std::int64_t sample) {
        std::int64_t quiet = 0;
        while (quiet < PauseQuiet && sample - quiet > 0 && !loud(sample - quiet - 1)) {
            ++quiet;
        }
        return quiet;
    };
    std::int64_t searchFrom = 0;
    bool heardBefore = false;
    for (const DueTone& tone : tones) {
        HeardTone result;
        std::int64_t k = std::max(searchFrom, sampleAt(tone.dueNs));
        // A tone that has not sounded within half a second of its due time counts as not found,
        // and the next search is not moved on.
        std::int64_t searchEnd = std::min(total, sampleAt(tone.dueNs + 500'000'000));
        while (k < searchEnd && !loud(k)) {
            ++k;
        }
        if (k < searchEnd) {
            result.found = true;
            result.joined = heardBefore && quietBefore(k) < PauseQuiet;
            heardBefore = true;
            // Not negative, since the search starts no earlier than the due time; a sound already
            // going on then counts as starting there.
            result.startMs = (timeOfNs(k) - tone.dueNs) / 1e6;
            // Rounded to the nearest sample: at 48 000 a second, 54.95 ms is 2637.6 samples and
            // becomes 2638.
            std::int64_t expectedEnd = k + (tone.lengthNs * Rate + 500'000'000) / 1'000'000'000;
            std::int64_t last = k, quiet = 0, longest = 0;
            // Past its length a tone may run into the next one, queued behind it.
            std::int64_t scanEnd = std::min(total, expectedEnd + Rate / 500);
            // Up to the expected end the scan goes on through any silence, so a dropout counts as
            // a gap and not as the end. Beyond it, 3 ms of quiet or the 2 ms limit stops the scan.
            for (std::int64_t i = k; i < scanEnd && (i < expectedEnd || quiet < EndingQuiet); ++i) {
                if (loud(i)) {
                    if (i <= expectedEnd) { // a quiet run past its end is a gap before the next
                        longest = std::max(longest, quiet);
                    }
                    quiet = 0;
                    last = i;
                } else {
                    ++quiet;
                }
            }
            result.lengthMs = (last + 1 - k) * 1000.0 / Rate;
            // Measured against the due end, so a late start counts too: a tone of full length that
            // starts 4 ms late also ends 4 ms late.
            result.endMs = (timeOfNs(last + 1) - tone.dueNs - tone.lengthNs) / 1e6;
            result.longestGapMs = longest * 1000.0 / Rate;
            // If the sound runs past the expected end, the next tone may already have begun there,
            // so its search must not skip beyond that point.
            searchFrom = std::min(last + 1, expectedEnd);
        }
        heard.push_back(result);
    }
    return heard;
}

std::vector<double> tickRhythmErrorsMs(const std::vector<DueTone>& due,
                                       const std::vector<HeardTone>& heard) {
    constexpr double TickMs = 1000.0 * PitUnitsPerTick / PitUnitsPerSecond;
    std::vector<double> errors;
    auto heardAtMs = [&](std::size_t i) { return due[i].dueNs / 1e6 + heard[i].startMs; };
    for (std::size_t i = 1; i < std::min(due.size(), heard.size()); ++i) {
        const HeardTone& before = heard[i - 1];
        const HeardTone& after = heard[i];
        // A missing or joined tone has no start of its own to measure, so both pairs it belongs to
        // are left out and the result can be shorter than the list of tones.
        if (!before.found || !after.found || before.joined || after.joined) {
            continue;
        }
        const double spanMs = heardAtMs(i) - heardAtMs(i - 1);
        errors.push_back(std::fabs(spanMs - std::round(spanMs / TickMs) * TickMs));
    }
    return errors;
}

std::vector<DueTone> dueTones(const std::string& probeOutput) {
    std::vector<DueTone> tones;
    std::istringstream lines(probeOutput);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string label, lengthLabel;
        DueTone tone;
        // Lines with too few words, a word where a number belongs or another first label are
        // skipped; the third word is read but not compared.
        if (words >> label >> tone.dueNs >> lengthLabel >> tone.lengthNs && label == "toneDueNs") {
            tones.push_back(tone);
        }
    }
    return tones;
}

} // namespace trainer::testing
