/*
 * Opens a window through SDL and shows the emulated screen in it. The constructor makes the
 * window, then its renderer, then a texture of the emulated size. upload turns palette indexes
 * into colours and copies them to that texture, and render draws the texture, scaled, into the
 * window, so a new picture appears only when render follows upload.
 */
#include "device/sdl/SdlScreen.h"

#include "device/sdl/Letterbox.h"
#include "device/sdl/NoDisplay.h"

#include <algorithm>
#include <string>

namespace trainer {
namespace {

// About twice the screen's width, in the 4:3 shape, but no larger than the desktop.
SDL_Point defaultWindowSize(const ScreenProfile& profile) {
    // A profile 640 wide asks for 1280 by 960: the height comes from the width alone, not from
    // profile.height.
    SDL_Point size{2 * profile.width, 2 * profile.width * 3 / 4};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        ScreenRect fit = letterbox(std::min(size.x, usable.w), std::min(size.y, usable.h));
        size = {fit.w, fit.h};
    }
    return size;
}

// SDL_GetError holds the latest failure, so call this before any other SDL call can replace the
// message.
[[noreturn]] void failWindow(const ScreenProfile& profile, const char* what) {
    std::string name = profile.programName;
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    throw NoDisplay(name + ": cannot open a window (" + what + ": " + SDL_GetError() +
                    "); use signalscript to run the trainer without a display");
}

} // namespace

SdlScreen::SdlScreen(const ScreenProfile& profile)
    : width_(profile.width), height_(profile.height),
      rgb_(static_cast<std::size_t>(profile.width) * profile.height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Point size = defaultWindowSize(profile);
    window_ = SDL_CreateWindow(profile.programName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        failWindow(profile, "window");
    }
    SDL_SetWindowMinimumSize(window_, profile.width / 2, profile.width * 3 / 8);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        failWindow(profile, "renderer");
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width_, height_);
    if (!texture_) {
        failWindow(profile, "texture");
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

// Released in the reverse order of creation, since the texture belongs to the renderer and the
// renderer to the window.
SdlScreen::~SdlScreen() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

void SdlScreen::upload(const Framebuffer& screen) {
    if (screen.width != width_ || screen.height != height_) {
        return; // a screen of another mode is not this window's
    }
    std::array<std::uint32_t, 16> argb;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const Rgb& c = screen.colours[i];
        // Alpha is fixed at opaque, and the packing matches the texture's ARGB8888 format.
        argb[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    for (std::size_t i = 0; i < rgb_.size(); ++i) {
        // The mask keeps the index inside the 16 entries: a pixel of 17 takes colour 1.
        rgb_[i] = argb[screen.pixels[i] & 15];
    }
    SDL_UpdateTexture(texture_, nullptr, rgb_.data(), width_ * 4);
}

void SdlScreen::render() {
    int w = 0;
    int h = 0;
    // On a high-DPI display the output can have more pixels than the window size says, so the box
    // is measured from the renderer.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    ScreenRect box = letterbox(w, h);
    SDL_Rect target{box.x, box.y, box.w, box.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

bool SdlScreen::fullScreen() const {
    // The flag is made of more than one bit, one of them shared with plain full screen, so all
    // must be set.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlScreen::toggleFullScreen() {
    SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int SdlScreen::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

} // namespace trainer
