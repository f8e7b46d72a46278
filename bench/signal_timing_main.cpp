// How exactly the signal waits end on the real clock: sends a phrase's signals at a speed
// through SignalTiming::wait, drawing the arms between the waits as the program does, and
// measures each wait's end against the clock step it is due to end on.
//
//   signal_timing [--window] SPEED PHRASE
//
// Headless on the steady clock with real sleeps (as the scripted runner's --realtime runs),
// or with --window on the SDL window, speaker and keyboard (needs a display).
#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/SdlPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "picture/ScenePalette.h"
#include "picture/ScenePicture.h"
#include "trainer/SignalTiming.h"
#include "trainer/Trainer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trainer {
namespace {

// The clock the program reads at a tick, in seconds with hundredths.
double clockAtTick(PitTime tick) {
    return static_cast<double>(tick * (PitUnitsPerTick * 100) / PitUnitsPerSecond) / 100.0;
}

// The platform, with the first clock reading the program makes after it is armed: the
// reading a wait starts from.
class Recorded final : public Platform {
  public:
    explicit Recorded(Platform& inner) : inner_(inner) {}

    void arm() {
        armed_ = true;
        first_.reset();
    }
    std::optional<PitTime> firstReading() const { return first_; }

    PitTime now() override {
        const PitTime t = inner_.now();
        if (armed_ && !first_) {
            first_ = t;
            armed_ = false;
        }
        return t;
    }
    std::optional<KeyEvent> takeKeyEvent() override { return inner_.takeKeyEvent(); }
    void sleepUntil(PitTime deadline) override { inner_.sleepUntil(deadline); }
    void present(const Framebuffer& screen) override { inner_.present(screen); }
    void scheduleTone(const ToneRecord& tone) override { inner_.scheduleTone(tone); }
    void endToneAt(PitTime at) override { inner_.endToneAt(at); }
    bool quitRequested() override { return inner_.quitRequested(); }

  private:
    Platform& inner_;
    bool armed_ = false;
    std::optional<PitTime> first_;
};

struct Measured {
    SignalWait wait;
    double lateMs;  // the wait's end after its due step began
    bool onDueStep; // it ended within its due step, not a step later
};

class Bench {
  public:
    Bench(Platform& platform, int speed)
        : platform_(platform),
          device_(egaProfile, platform_, std::filesystem::temp_directory_path()),
          trainer_(device_) {
        trainer_.morseTable.load();
        device_.setScreenMode();
        device_.setPalette(EgaPalette);
        ScenePicture::prepareFlag(trainer_);
        ScenePicture::drawScene(trainer_);
        ScenePicture::putFigureAtRest(trainer_);
        trainer_.settings.sound = 1;
        trainer_.settings.speed = speed;
        // The scene is on screen before the first signal, as the program's title page and
        // menus are: a new window's first picture costs a display frame or more (its shared
        // memory is touched for the first time, by the program and the display server), and
        // at speed 9 the first wait is a single tick.
        device_.idleUntil(device_.now() + PitUnitsPerSecond / 2);
    }

    void send(const std::string& phrase) {
        for (char c : phrase) {
            if (c == ' ') {
                measure(SignalWait::WordGap);
                continue;
            }
            const MorseTable& table = trainer_.morseTable;
            for (char signal : table.codeAt(table.indexOfCharacter(c))) {
                const bool dot = signal == '.';
                move(dot, ArmPose::Down, ArmPose::Up);
                measure(dot ? SignalWait::DotHold : SignalWait::DashHold);
                SignalTiming::playTone(trainer_, dot ? SignalKind::Dot : SignalKind::Dash);
                move(dot, ArmPose::Up, ArmPose::Down);
                measure(SignalWait::Recovery);
            }
            measure(SignalWait::CharacterGap);
        }
    }

    const std::vector<Measured>& results() const { return results_; }

  private:
    void move(bool leftOnly, ArmPose from, ArmPose to) {
        for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
            if (side == ArmSide::Left || !leftOnly) {
                ScenePicture::eraseArm(trainer_, side, from);
            }
        }
        for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
            if (side == ArmSide::Left || !leftOnly) {
                ScenePicture::drawArm(trainer_, side, to);
            }
        }
    }

    void measure(SignalWait wait) {
        const float length = SignalTiming::duration(trainer_, wait);
        platform_.arm();
        SignalTiming::wait(trainer_, wait);
        const PitTime end = platform_.now();
        PitTime due = platform_.firstReading().value_or(end) / PitUnitsPerTick;
        const double start = clockAtTick(due);
        while (static_cast<float>(clockAtTick(due) - start) < length) {
            ++due;
        }
        const double late = static_cast<double>(end - due * PitUnitsPerTick) * 1000.0 /
                            static_cast<double>(PitUnitsPerSecond);
        results_.push_back({wait, late, end / PitUnitsPerTick == due});
    }

    Recorded platform_;
    DeviceLayer device_;
    Trainer trainer_;
    std::vector<Measured> results_;
};

const char* nameOf(SignalWait wait) {
    switch (wait) {
    case SignalWait::DotHold:
        return "DotHold";
    case SignalWait::DashHold:
        return "DashHold";
    case SignalWait::Recovery:
        return "Recovery";
    case SignalWait::CharacterGap:
        return "CharacterGap";
    case SignalWait::WordGap:
        return "WordGap";
    }
    return "?";
}

int run(int argc, char** argv) {
    const bool window = argc == 4 && std::string(argv[1]) == "--window";
    if (argc != 3 + (window ? 1 : 0)) {
        std::fprintf(stderr, "usage: signal_timing [--window] SPEED PHRASE\n");
        return 2;
    }
    const int speed = std::atoi(argv[argc - 2]);
    const std::string phrase = argv[argc - 1];
    std::unique_ptr<Platform> platform;
    if (window) {
        platform = std::make_unique<SdlPlatform>(egaProfile);
    } else {
        platform = std::make_unique<HeadlessPlatform>(HeadlessPlatform::Clock::Steady);
    }
    Bench bench(*platform, speed);
    bench.send(phrase);
    std::vector<double> late;
    int offStep = 0;
    for (const Measured& m : bench.results()) {
        std::printf("%-12s late %7.3f ms%s\n", nameOf(m.wait), m.lateMs,
                    m.onDueStep ? "" : "  NOT ON ITS DUE STEP");
        late.push_back(m.lateMs);
        offStep += m.onDueStep ? 0 : 1;
    }
    std::sort(late.begin(), late.end());
    std::printf("speed %d waits %zu offStep %d lateMedianMs %.3f lateMaxMs %.3f\n", speed,
                late.size(), offStep, late[late.size() / 2], late.back());
    return 0;
}

} // namespace
} // namespace trainer

int main(int argc, char** argv) {
    return trainer::run(argc, argv);
}
