// An hour of practice, written to a WAV file, costs under a second of processor time.
#include "course/AudioFile.h"
#include "course/CourseTiming.h"
#include "course/DrillContent.h"
#include "course/SignalTimeline.h"
#include "course/ToneRender.h"
#include "support/TemporaryDirectory.h"
#include "trainer/MorseTable.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace trainer::testing {
namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST(PracticeRender, AnHourOfPracticeRendersToWavInUnderASecond) {
    MorseTable table;
    table.load();
    RandomSource random;
    random.seed(5);
    const DrillWeights weights = DrillWeights::of("kmuresnaptlwi", 'i', {}, {});
    // 20 WPM: an hour is some 1200 words of five characters, a group a word.
    const SignalTimeline line = SignalTimeline::of(DrillContent::groups(weights, 1300, random),
                                                   table, CourseTiming::fromSpeed(20));
    ASSERT_GE(line.lengthMs, 3600 * 1000.0);
    const TemporaryDirectory directory;
    const auto file = directory.path() / "hour.wav";
    const double before = threadCpuSeconds();
    ToneRender render(line, {700, 5});
    ASSERT_EQ(writeAudioFile(file, AudioFormat::Wav, render), "");
    const double used = threadCpuSeconds() - before;
    EXPECT_EQ(std::filesystem::file_size(file),
              44 + 2 * static_cast<std::uintmax_t>(render.totalSamples()));
    EXPECT_LT(used, 1.0);
}

} // namespace
} // namespace trainer::testing
