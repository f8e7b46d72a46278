// How fast the course renders practice files: an hour of lesson groups at 20/10 WPM (about
// 3000 characters), written as WAV and as MP3. The counter `realtime_x` is the sound's length
// over the wall time taken.
#include "course/AudioFile.h"
#include "course/CourseTiming.h"
#include "course/DrillContent.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "trainer/MorseTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace trainer {
namespace {

SignalTimeline practice(double minutes) {
    MorseTable table;
    table.load();
    const CourseTiming timing = CourseTiming::fromSpeeds(20, 10);
    RandomSource random;
    random.seed(1);
    const DrillWeights weights = DrillWeights::of("kmuresnaptlwi", 'i', {}, {});
    std::string text;
    SignalTimeline line;
    while (line.lengthMs < minutes * 60000) {
        text += DrillContent::groups(weights, 20, random) + " ";
        line = SignalTimeline::of(text, table, timing);
    }
    return line;
}

void renderFile(benchmark::State& state, AudioFormat format, double minutes) {
    const SignalTimeline line = practice(minutes);
    const auto file = std::filesystem::temp_directory_path() /
                      (format == AudioFormat::Wav ? "course-bench.wav" : "course-bench.mp3");
    for (auto _ : state) {
        ToneRender render(line, {700, 5});
        if (!writeAudioFile(file, format, render).empty()) {
            state.SkipWithError("cannot write the file");
            break;
        }
    }
    std::filesystem::remove(file);
    state.counters["realtime_x"] =
        benchmark::Counter(line.lengthMs / 1000, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(renderFile, wav_hour, AudioFormat::Wav, 60.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(renderFile, mp3_hour, AudioFormat::Mp3, 60.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
} // namespace trainer
