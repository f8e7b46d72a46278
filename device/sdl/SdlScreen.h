#pragma once

#include "device/Framebuffer.h"
#include "device/ScreenProfile.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace trainer {

// The window that shows the emulated screen: the picture stretched to the 4:3 shape of a PC
// monitor, nearest pixel, letterboxed in whatever size the window has.
class SdlScreen {
  public:
    // Needs SDL's video subsystem; throws NoDisplay when no window can be made.
    explicit SdlScreen(const ScreenProfile& profile);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    void upload(const Framebuffer& screen);
    void render();
    void toggleFullScreen();
    bool fullScreen() const;
    // Display frames per second of the monitor the window is on (60 when unknown).
    int refreshRate() const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_;
    int height_;
    std::vector<std::uint32_t> rgb_;
};

} // namespace trainer
