#pragma once

#include "device/Platform.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

namespace trainer {

// What the script does whenever the program sleeps: runs the commands that are due and says
// up to when the program may run on before the script looks again. It may press keys, and
// it stops the program by throwing.
class ScriptDriver {
  public:
    virtual ~ScriptDriver() = default;
    virtual PitTime step(PitTime now) = 0;
};

// The platform a script runs the program on. The program's clock is virtual (it jumps to the
// next deadline at once) or, in real time, the steady clock with real sleeps. Keys come
// only from the script.
class ScriptPlatform : public Platform {
  public:
    explicit ScriptPlatform(bool realtime);

    void setDriver(ScriptDriver& driver) { driver_ = &driver; }
    void pressKey(const KeyEvent& key) { keys_.push_back(key); }
    bool keysPending() const { return !keys_.empty(); }

    PitTime now() override;
    std::optional<KeyEvent> takeKeyEvent() override;
    void sleepUntil(PitTime deadline) override;
    void present(const Framebuffer&) override {}
    void scheduleTone(const ToneRecord& tone) override;

    // Called with every tone the program puts on the speaker's schedule, as it does.
    std::function<void(const ToneRecord&)> onTone;

  private:
    void advanceTo(PitTime target);

    bool realtime_;
    std::chrono::steady_clock::time_point start_;
    PitTime now_ = 0;
    ScriptDriver* driver_ = nullptr;
    std::deque<KeyEvent> keys_;
    std::uint64_t keysTakenSinceSleep_ = 0;
};

} // namespace trainer
