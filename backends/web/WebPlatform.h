#pragma once

#include "backends/web/CanvasUpload.h"
#include "device/Platform.h"

#include <cstdint>
#include <deque>

namespace trainer {

// The browser: the page's canvas for the screen, Web Audio for the speaker, the canvas's key
// events, and the page's monotonic clock. The program's blocking waits yield to the browser
// (the build unwinds and rewinds the stack around each one), so the page stays live and
// nothing spins while the program waits.
class WebPlatform final : public Platform {
  public:
    // Where the message files are: IndexedDB's copy, read in before the program starts.
    static constexpr const char* FilesDirectory = "/trainer";

    WebPlatform();

    PitTime now() override;
    std::optional<KeyEvent> takeKeyEvent() override;
    void sleepUntil(PitTime deadline) override;
    // No timer runs meanwhile: the page costs nothing until the key comes.
    void sleepUntilKey(PitTime tickEnds) override;
    void sleepUntilDue(PitTime due, PitTime tickEnds) override;
    void present(const Framebuffer& screen) override;
    void scheduleTone(const ToneRecord& tone) override;
    void endToneAt(PitTime at) override;
    void offerKeys(const KeyOffer& offer) override;

    // The page shows that the program has ended.
    void programEnded();

  private:
    void takeBrowserKeys();
    void show();

    std::deque<KeyEvent> keys_;
    const Framebuffer* shown_ = nullptr;
    std::uint64_t drawnGeneration_ = 0;
    bool drawn_ = false;
    CanvasUpload canvas_;
};

} // namespace trainer
