// A small program on the window backend alone, for the window tests: it shows a fine test
// pattern, changes the picture on every key and logs the key, can play a train of tones, and
// prints what the backend measured when it ends.
//   sdl_probe hi|lo [--dump FILE] [--tones N] [--burst N]   ends on Esc or a closed window
//   sdl_probe hi|lo --program DIR                 runs the edition itself, then the figures
//   sdl_probe corso --program DIR                 the same for the course
#include "backends/sdl/NoDisplay.h"
#include "backends/sdl/SdlPlatform.h"
#include "course/CourseProfile.h"
#include "course/CourseProgram.h"
#include "device/ScreenProfiles.h"
#include "shell/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace trainer;

namespace {

Framebuffer testPattern(const ScreenProfile& profile) {
    Framebuffer screen;
    screen.width = profile.width;
    screen.height = profile.height;
    screen.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            // Single-pixel stripes and checks next to wide bands: any scaling fault shows.
            int attribute = y < 40 ? (x & 1) * 15 : x < 40 ? (y & 1) * 14 : (x / 13 + y / 11) % 16;
            screen.pixels[static_cast<std::size_t>(y) * screen.width + x] =
                static_cast<std::uint8_t>(attribute);
        }
    }
    for (int i = 0; i < 16; ++i) {
        screen.colours[i] = {static_cast<std::uint8_t>(i * 16),
                             static_cast<std::uint8_t>(255 - i * 8),
                             static_cast<std::uint8_t>((i * 97) & 255)};
    }
    screen.generation = 1;
    return screen;
}

void dump(const Framebuffer& screen, const std::string& file) {
    if (file.empty()) {
        return;
    }
    std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << "P6\n" << screen.width << ' ' << screen.height << "\n255\n";
        for (auto attribute : screen.pixels) {
            const Rgb& c = screen.colours[attribute];
            out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
        }
    }
    std::rename(part.c_str(), file.c_str());
}

void markKey(Framebuffer& screen, int count) {
    for (int y = 50; y < 90; ++y) {
        for (int x = 50; x < 90; ++x) {
            screen.pixels[static_cast<std::size_t>(y) * screen.width + x] =
                static_cast<std::uint8_t>(count % 16);
        }
    }
    ++screen.generation;
}

// How long after each sine tone's edges (its start and its end, on the program's clock) the
// changed picture reached the window: the course's flags and lamp follow the tone.
void printEdgeLags(const SdlMeasurements& m) {
    std::vector<PitTime> lags;
    for (const ToneRecord& tone : m.tones) {
        if (tone.wave != ToneWave::Sine) {
            continue;
        }
        for (PitTime edge : {tone.startsAt, tone.endsAt()}) {
            auto shown = std::lower_bound(m.changedPictures.begin(), m.changedPictures.end(), edge);
            if (shown != m.changedPictures.end()) {
                lags.push_back(*shown - edge);
            }
        }
    }
    if (lags.empty()) {
        return;
    }
    const double frameMs = pitToSeconds(m.frameLength) * 1000;
    PitTime worst = 0;
    PitTime total = 0;
    for (PitTime lag : lags) {
        worst = std::max(worst, lag);
        total += lag;
    }
    std::printf("edges %zu edgeLagMs mean %.3f worst %.3f frameMs %.3f worstFrames %.2f\n",
                lags.size(), pitToSeconds(total) * 1000 / static_cast<double>(lags.size()),
                pitToSeconds(worst) * 1000, frameMs, pitToSeconds(worst) * 1000 / frameMs);
}

// How late the timed sleeps woke, and how much of the window each changed picture put on the
// display.
void printWakesAndPuts(const SdlMeasurements& m) {
    if (!m.wakeLateness.empty()) {
        std::vector<PitTime> late = m.wakeLateness;
        std::sort(late.begin(), late.end());
        std::printf("wakes %zu wakeLateMs median %.3f worst %.3f\n", late.size(),
                    pitToSeconds(late[late.size() / 2]) * 1000, pitToSeconds(late.back()) * 1000);
    }
    if (!m.changedPuts.empty() && m.windowPixels > 0) {
        std::vector<std::uint64_t> puts = m.changedPuts;
        std::sort(puts.begin(), puts.end());
        std::printf("changedPictures %zu putPercent median %.2f\n", puts.size(),
                    100.0 * static_cast<double>(puts[puts.size() / 2]) /
                        static_cast<double>(m.windowPixels));
    }
}

void printMeasurements(const SdlMeasurements& m) {
    std::printf("frames %llu worstRenderMs %.3f\n", static_cast<unsigned long long>(m.frames),
                pitToSeconds(m.worstRender) * 1000);
    for (PitTime latency : m.keyToScreen) {
        std::printf("keyToScreenMs %.3f\n", pitToSeconds(latency) * 1000);
    }
    double mean =
        m.toneStarts.count ? pitToSeconds(m.toneStarts.totalDelay) * 1000 / m.toneStarts.count : 0;
    std::printf("fullScreen %d\n", m.fullScreen);
    std::printf("tones %d worstStartMs %.3f meanStartMs %.3f audioFrames %d audioRate %d\n",
                m.toneStarts.count, pitToSeconds(m.toneStarts.worstDelay) * 1000, mean,
                m.audioFrames, m.audioRate);
    std::printf("audioOutput %s starts %d dryRuns %d reconnects %d\n",
                m.audioOutput.empty() ? "none" : m.audioOutput.c_str(), m.audioStarts,
                m.audioDryRuns, m.audioReconnects);
    // On the machine's monotonic clock, which a recording of the sound can be put beside.
    auto zero =
        std::chrono::duration_cast<std::chrono::nanoseconds>(m.clockZero.time_since_epoch());
    constexpr auto ns = [](PitTime t) { return t * 1'000'000'000 / PitUnitsPerSecond; };
    for (const ToneRecord& tone : m.tones) {
        std::printf("toneDueNs %lld lengthNs %lld hertz %.0f\n",
                    static_cast<long long>(zero.count() + ns(tone.startsAt)),
                    static_cast<long long>(ns(tone.length())), tone.hertz);
    }
    for (PitTime start : m.audioStartTimes) {
        std::printf("audioStartNs %lld\n", static_cast<long long>(zero.count() + ns(start)));
    }
    printEdgeLags(m);
    printWakesAndPuts(m);
    std::fflush(stdout);
}

// Pictures that each stand for only a millisecond, far shorter than a display frame: each
// one must still reach the window before the sleep after it ends.
void burst(SdlPlatform& platform, Framebuffer& screen, int pictures) {
    for (int i = 0; i < pictures; ++i) {
        markKey(screen, i);
        platform.present(screen);
        platform.sleepUntil(platform.now() + PitUnitsPerSecond / 1000);
    }
    std::printf("burst %d frames %llu\n", pictures,
                static_cast<unsigned long long>(platform.measurements().frames));
}

int runPattern(SdlPlatform& platform, const ScreenProfile& profile, const std::string& dumpFile,
               int tones, int pictures) {
    Framebuffer screen = testPattern(profile);
    dump(screen, dumpFile);
    platform.present(screen);
    burst(platform, screen, pictures);
    std::printf("ready\n");
    std::fflush(stdout);
    int keys = 0;
    PitTime nextTone = platform.now();
    while (!platform.quitRequested()) {
        while (auto key = platform.takeKeyEvent()) {
            if (key->released) {
                continue; // a key let go types nothing
            }
            std::printf("key char=%d scan=%d shift=%d ctrl=%d alt=%d caps=%d num=%d\n",
                        key->character, key->scanCode, key->shift, key->ctrl, key->alt,
                        key->capsLock, key->numLock);
            std::fflush(stdout);
            if (key->character == 27) {
                printMeasurements(platform.measurements());
                return 0;
            }
            markKey(screen, ++keys);
            platform.present(screen);
            dump(screen, dumpFile);
        }
        PitTime now = platform.now();
        if (tones > 0 && now >= nextTone) {
            platform.scheduleTone({now, now, 1000.0f, 2.0f});
            nextTone = now + 3 * PitUnitsPerTick;
            --tones;
        }
        platform.present(screen);
        platform.sleepUntil((now / PitUnitsPerTick + 1) * PitUnitsPerTick);
    }
    printMeasurements(platform.measurements());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: sdl_probe hi|lo [--dump FILE] [--tones N] [--burst N] [--program DIR]\n",
                   stderr);
        return 2;
    }
    Edition edition = std::strcmp(argv[1], "lo") == 0 ? Edition::Lo : Edition::Hi;
    const bool course = std::strcmp(argv[1], "corso") == 0;
    std::string dumpFile;
    std::string programDir;
    int tones = 0;
    int pictures = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dump") == 0) {
            dumpFile = argv[i + 1];
        } else if (std::strcmp(argv[i], "--tones") == 0) {
            tones = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--burst") == 0) {
            pictures = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--program") == 0) {
            programDir = argv[i + 1];
        }
    }
    try {
        SdlPlatform platform(course ? CourseProfile : profileOf(edition));
        if (programDir.empty()) {
            return runPattern(platform, profileOf(edition), dumpFile, tones, pictures);
        }
        int status = course ? runCourseEdition(platform, programDir)
                            : runEdition(profileOf(edition), platform, programDir);
        printMeasurements(platform.measurements());
        return status;
    } catch (const NoDisplay& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
