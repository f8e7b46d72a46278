// What the device costs on the paths every flow takes many times: a step boundary with
// nothing due, a row of text, a scroll of the text window, and one idle pass.
#include "backends/headless/HeadlessPlatform.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"

#include <benchmark/benchmark.h>

#include <string>

namespace trainer {
namespace {

struct Bench {
    Bench() : device(egaProfile, platform, ".") {
        device.setScreenMode();
        device.setTextWindow(28, 43);
        for (int key = 15; key <= 25; ++key) {
            device.defineHotKey(key, static_cast<std::uint8_t>(key - 13), HotKeyStates::Unshifted);
            device.setHotKeyAction(key, [] {});
            device.enableHotKey(key);
        }
    }
    HeadlessPlatform platform;
    DeviceLayer device;
};

void stepBoundaryWithNothingDue(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.device.pollHotKeys();
    }
}
BENCHMARK(stepBoundaryWithNothingDue);

void printFullRow(benchmark::State& state) {
    Bench b;
    const std::string row(80, 'x');
    for (auto _ : state) {
        b.device.locate(30, 1);
        b.device.printText(row, false);
    }
}
BENCHMARK(printFullRow);

void lineEndThatScrollsTheWindow(benchmark::State& state) {
    Bench b;
    b.device.locate(43, 1);
    for (auto _ : state) {
        b.device.printText("riga", true);
    }
}
BENCHMARK(lineEndThatScrollsTheWindow);

void idlePass(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.device.clockSeconds();
        b.device.idle();
    }
}
BENCHMARK(idlePass);

} // namespace
} // namespace trainer
