#include "backends/sdl/PulseOutput.h"
#include "PulseServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace trainer {
namespace {

using namespace std::chrono_literals;

// Sets the variables for the test's own sound server, and puts back what was there.
class ServerEnvironment {
  public:
    explicit ServerEnvironment(const std::vector<std::string>& settings) {
        for (const std::string& setting : settings) {
            const std::string name = setting.substr(0, setting.find('='));
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            setenv(name.c_str(), setting.substr(name.size() + 1).c_str(), 1);
        }
    }
    ~ServerEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    ServerEnvironment(const ServerEnvironment&) = delete;
    ServerEnvironment& operator=(const ServerEnvironment&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Sound always settled ahead; keeps when each chunk asked for is due, and holds the feeding
// thread up in every one, as a busy machine does.
class HeldUpSource final : public SampleSource {
  public:
    struct Chunk {
        long long dueUsec;
        int frames;
    };

    void fill(float*, int, PitTime) override {}
    void fillDue(float* out, int frames, long long dueUsec, PitTime) override {
        std::fill(out, out + frames, 0.0f);
        {
            std::lock_guard lock(mutex_);
            chunks_.push_back({dueUsec, frames});
        }
        std::this_thread::sleep_for(HeldUp);
    }
    std::optional<PitTime> settledAhead() const override { return PitUnitsPerSecond / 5; }
    void streamRestarts() override {
        std::lock_guard lock(mutex_);
        ++restarts_;
    }

    std::vector<Chunk> chunks() const {
        std::lock_guard lock(mutex_);
        return chunks_;
    }
    int restarts() const {
        std::lock_guard lock(mutex_);
        return restarts_;
    }

    static constexpr auto HeldUp = 1ms;

  private:
    mutable std::mutex mutex_;
    std::vector<Chunk> chunks_;
    int restarts_ = 0;
};

// Where a frame lies on the sink's timeline is fixed before it is drawn: however long the
// feeding thread is held up while it draws, each chunk is due where the one before ends.
TEST(PulseOutputTest, EachChunkIsDueWhereTheOneBeforeEndsThoughTheThreadIsHeldUp) {
    if (!testing::PulseServer::available()) {
        GTEST_SKIP() << "pulseaudio, pactl or parec is not installed";
    }
    testing::PulseServer server;
    ASSERT_TRUE(server.ready()) << "the test's PulseAudio server did not start";
    ServerEnvironment environment(server.environment());
    HeldUpSource source;
    std::string whyNot;
    auto output = PulseOutput::connect(source, PitUnitsPerSecond / 125, whyNot);
    ASSERT_NE(output, nullptr) << whyNot;
    ASSERT_TRUE(output->start());
    // A null sink idle since its start has read far ahead, up to two seconds: the new stream
    // is placed once the sink has come to it.
    const auto placedBy = std::chrono::steady_clock::now() + 5s;
    while (!output->playing(0) && std::chrono::steady_clock::now() < placedBy) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(output->playing(0)) << "the stream was not placed on the sink's timeline";
    std::this_thread::sleep_for(1500ms);
    output->stop();
    const auto chunks = source.chunks();
    ASSERT_GE(chunks.size(), 10u);
    EXPECT_EQ(source.restarts(), 0) << "the stream ran dry";
    // The timeline follows the sink's clock, a few parts in a hundred thousand off the
    // machine's, and moves by some microseconds with the server's reports: far less than the
    // thread was held up by.
    constexpr double Tolerance = 0.25 * std::chrono::microseconds(HeldUpSource::HeldUp).count();
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        const double expected = chunks[i - 1].frames * 1e6 / PulseOutput::Rate;
        EXPECT_NEAR(static_cast<double>(chunks[i].dueUsec - chunks[i - 1].dueUsec), expected,
                    Tolerance)
            << "chunk " << i;
    }
}

} // namespace
} // namespace trainer
