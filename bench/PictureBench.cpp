// How long the picture takes to draw: the scene from a cleared screen, and the drawing of one
// complete day signal (both arms up and down again, without its waits).
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "picture/ScenePicture.h"
#include "trainer/Trainer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace trainer {
namespace {

// Members are built in declaration order, which matters: device takes platform, and trainer takes
// device. The constructor then sets the screen mode and draws the scene with the figure at rest,
// so both benchmarks start timing with a finished picture.
struct Bench {
    explicit Bench(const ScreenProfile& profile)
        : device(profile, platform, std::filesystem::temp_directory_path()) {
        device.setScreenMode();
        ScenePicture::prepareFlag(trainer);
        ScenePicture::drawScene(trainer);
        ScenePicture::putFigureAtRest(trainer);
    }
    HeadlessPlatform platform;
    DeviceLayer device;
    Trainer trainer{device};
};

void drawScene(benchmark::State& state, const ScreenProfile* profile) {
    Bench b(*profile);
    for (auto _ : state) {
        // The clearing is inside the timed loop, so its cost counts in the result.
        b.device.clearScreen();
        ScenePicture::drawScene(b.trainer);
        benchmark::DoNotOptimize(b.device.framebuffer().pixels.data());
    }
}

// Each pass makes four erasures and four drawings, two of each per arm. It ends with the arms
// Down, the pose its first loop erases, so the next pass can start without a reset.
void daySignalDrawing(benchmark::State& state, const ScreenProfile* profile) {
    Bench b(*profile);
    for (auto _ : state) {
        for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
            ScenePicture::eraseArm(b.trainer, side, ArmPose::Down);
        }
        for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
            ScenePicture::drawArm(b.trainer, side, ArmPose::Up);
        }
        for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
            ScenePicture::eraseArm(b.trainer, side, ArmPose::Up);
        }
        for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
            ScenePicture::drawArm(b.trainer, side, ArmPose::Down);
        }
        // Handing over the pixels keeps the compiler from dropping drawing whose result nothing
        // else reads.
        benchmark::DoNotOptimize(b.device.framebuffer().pixels.data());
    }
}

// The word after the function labels the run; the same code is timed once with egaProfile and once
// with cgaProfile.
BENCHMARK_CAPTURE(drawScene, SIGNALHI, &egaProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawScene, SIGNALLO, &cgaProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(daySignalDrawing, SIGNALHI, &egaProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(daySignalDrawing, SIGNALLO, &cgaProfile)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace trainer
