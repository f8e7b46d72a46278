#pragma once

#include "backends/sdl/EventWait.h"
#include "backends/sdl/SdlKeyboard.h"
#include "backends/sdl/SteadyPitClock.h"
#include "device/Platform.h"
#include "device/ScreenProfile.h"
#include "device/ToneRecord.h"
#include "device/ToneSynth.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace trainer {

class SdlScreen;
class Speaker;

// What the window, speaker and keyboard have done, for the measurements of the tests.
struct SdlMeasurements {
    std::uint64_t frames = 0;               // pictures rendered into the window
    PitTime worstRender = 0;                // longest upload and render of one picture
    std::vector<PitTime> keyToScreen;       // from a key's arrival to the next changed picture
    std::vector<PitTime> changedPictures;   // when each changed picture reached the window
    std::vector<std::uint64_t> changedPuts; // window pixels put on the display for each
    std::uint64_t windowPixels = 0;         // of the window, at its last picture
    std::vector<PitTime> wakeLateness;      // how long after its deadline each timed sleep ended
    PitTime frameLength = 0;                // one frame of the display
    static constexpr std::size_t KeysKept = 4096; // the first keys of a run
    ToneSynth::StartStats toneStarts;             // first sample sounding after each tone's start
    int audioFrames = 0;                          // size of one audio buffer; 0 without sound
    int audioRate = 0;
    std::string audioOutput;                         // the sound server or SDL driver
    int audioStarts = 0;                             // times the output was started
    std::vector<PitTime> audioStartTimes;            // when, the first of them
    int audioDryRuns = 0;                            // times it ran dry while playing
    int audioReconnects = 0;                         // to a sound server that had gone away
    std::vector<ToneRecord> tones;                   // each tone as scheduled
    static constexpr std::size_t TonesKept = 4096;   // the first tones of a run
    std::chrono::steady_clock::time_point clockZero; // the machine's time at program time 0
    bool fullScreen = false;
};

// The real machine: a window for the screen, SDL audio for the speaker, the keyboard, and the
// monotonic clock. Throws NoDisplay when there is nothing to show a window on.
class SdlPlatform final : public Platform {
  public:
    explicit SdlPlatform(const ScreenProfile& profile);
    ~SdlPlatform() override;

    PitTime now() override;
    std::optional<KeyEvent> takeKeyEvent() override;
    void sleepUntil(PitTime deadline) override;
    void sleepUntilKey(PitTime nextTick) override;
    void sleepUntilDue(PitTime due, PitTime tickEnds) override;
    void present(const Framebuffer& screen) override;
    void scheduleTone(const ToneRecord& tone) override;
    void expectTone(PitTime at) override;
    void endToneAt(PitTime at) override;
    bool quitRequested() override;

    SdlMeasurements measurements() const;

  private:
    struct Subsystems {
        explicit Subsystems(const ScreenProfile& profile);
        ~Subsystems();
    };

    void pumpEvents();
    void handle(const SDL_Event& event);
    void waitForEvent(PitTime from, PitTime until);
    PitTime nextFrameAt() const { return lastRenderAt_ + frameLength_; }
    PitTime wakeFor(PitTime deadline) const;
    static constexpr PitTime LongestKeyWait = 3600 * PitUnitsPerSecond;
    void render();

    SteadyPitClock clock_;
    Subsystems subsystems_;
    std::unique_ptr<SdlScreen> screen_;
    std::unique_ptr<Speaker> speaker_;
    EventWait eventWait_;
    SdlKeyboard keyboard_;
    PitTime frameLength_;
    PitTime lastRenderAt_ = 0;
    const Framebuffer* shown_ = nullptr;
    std::uint64_t uploadedGeneration_ = 0;
    bool uploaded_ = false;
    bool pictureDue_ = false; // the program presented a picture not yet in the window
    bool repaintDue_ = false; // the window was exposed or resized
    bool dirty() const { return pictureDue_ || repaintDue_; }
    bool quit_ = false;
    std::vector<PitTime> keysAwaitingScreen_;
    SdlMeasurements measurements_;
};

} // namespace trainer
