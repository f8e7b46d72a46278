#pragma once

#include "backends/sdl/Letterbox.h"
#include "backends/sdl/SharpScale.h"
#include "device/Framebuffer.h"
#include "device/PixelArea.h"
#include "device/ScreenProfile.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace trainer {

// The window that shows the emulated screen: the picture stretched to the 4:3 shape of a PC
// monitor, sharply (SharpScale.h), letterboxed in whatever size the window has. It scales into the
// window's own surface itself: a few table look-ups a pixel cost less than a GPU context,
// and far less where the GPU is emulated in software.
class SdlScreen {
  public:
    // Needs SDL's video subsystem; throws NoDisplay when no window can be made.
    explicit SdlScreen(const ScreenProfile& profile);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Takes the screen; the next render draws only the pixels that changed.
    void upload(const Framebuffer& screen);
    // Draws what changed since the last render and puts that part of the window on the display.
    void render();
    // The next render draws and puts the whole window (it was exposed or resized).
    void invalidate() { wholeDue_ = true; }
    // The part of the window the last render put on the display (empty when nothing changed).
    SDL_Rect lastPut() const { return lastPut_; }
    int outputPixels() const { return outputWidth_ * outputHeight_; }
    void toggleFullScreen();
    bool fullScreen() const;
    // Display frames per second of the monitor the window is on (60 when unknown).
    int refreshRate() const;
    SDL_Window* window() const { return window_; }

  private:
    // Into a surface of 32-bit pixels; the part of the window drawn.
    SDL_Rect drawInto(SDL_Surface* surface);
    void prepareScaling(int outputWidth, int outputHeight);
    void drawBox(SDL_Surface* surface, TapRun rows, TapRun columns);
    void blendRow(int sourceRow, TapRun columns, std::vector<std::uint32_t>& line) const;
    const std::uint32_t* scaledRow(int sourceRow, TapRun columns);

    SDL_Window* window_ = nullptr;
    SDL_Surface* staging_ = nullptr;
    int width_;
    int height_;
    std::vector<std::uint8_t> attributes_;
    std::array<Rgb, 16> colours_{};
    std::optional<PixelArea> changed_; // of the screen, since the last render
    bool wholeDue_ = true;
    const SDL_Surface* drawnSurface_ = nullptr;
    SDL_Rect lastPut_{0, 0, 0, 0};
    // Which screen columns and rows each window column and row of the 4:3 box shows.
    ScreenRect box_{0, 0, 0, 0};
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    std::vector<SharpTap> columnTaps_;
    std::vector<SharpTap> rowTaps_;
    std::array<std::uint32_t, 16> rgb_{}; // the colours as 0xRRGGBB
    struct ScaledRow {
        int sourceRow = -1;
        std::vector<std::uint32_t> line;
    };
    std::array<ScaledRow, 2> scaled_;
    std::optional<SDL_Rect> windowed_; // where the window was before full screen
};

} // namespace trainer
