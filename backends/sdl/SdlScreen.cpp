#include "backends/sdl/SdlScreen.h"

#include "backends/sdl/NoDisplay.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace trainer {
namespace {

// About twice the screen's width, in the 4:3 shape, but no larger than the desktop.
SDL_Point defaultWindowSize(const ScreenProfile& profile) {
    SDL_Point size{2 * profile.width, 2 * profile.width * 3 / 4};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        ScreenRect fit = letterbox(std::min(size.x, usable.w), std::min(size.y, usable.h));
        size = {fit.w, fit.h};
    }
    return size;
}

// The screen pixel under the centre of each of `count` output pixels spanning `source`.
std::vector<int> nearestMap(int count, int source) {
    std::vector<int> map(count);
    for (int i = 0; i < count; ++i) {
        map[i] = static_cast<int>((2 * static_cast<long long>(i) + 1) * source / (2LL * count));
    }
    return map;
}

} // namespace

SdlScreen::SdlScreen(const ScreenProfile& profile)
    : width_(profile.width), height_(profile.height),
      attributes_(static_cast<std::size_t>(profile.width) * profile.height) {
    // The window's surface is to be the desktop's own shared memory, not a texture of a GPU
    // context that SDL would otherwise put behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Point size = defaultWindowSize(profile);
    window_ = SDL_CreateWindow(profile.programName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.x, size.y, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        throw NoDisplay(commandName(profile) + ": cannot open a window (" + SDL_GetError() +
                        "); use signalscript to run the trainer without a display");
    }
    SDL_SetWindowMinimumSize(window_, profile.width / 2, profile.width * 3 / 8);
}

SdlScreen::~SdlScreen() {
    SDL_DestroyWindow(window_);
}

void SdlScreen::upload(const Framebuffer& screen) {
    if (screen.width != width_ || screen.height != height_) {
        return; // a screen of another mode is not this window's
    }
    std::copy(screen.pixels.begin(), screen.pixels.end(), attributes_.begin());
    colours_ = screen.colours;
}

void SdlScreen::render() {
    // The surface is made again after every change of the window's size.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        return;
    }
    if (surface->format->BytesPerPixel == 4) {
        drawInto(surface);
    } else {
        // A desktop of another depth: draw in 32 bits and let SDL convert.
        if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
        }
        if (!staging_) {
            return;
        }
        drawInto(staging_);
        SDL_BlitSurface(staging_, nullptr, surface, nullptr);
    }
    SDL_UpdateWindowSurface(window_);
}

void SdlScreen::prepareScaling(int outputWidth, int outputHeight) {
    if (outputWidth == outputWidth_ && outputHeight == outputHeight_) {
        return;
    }
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    box_ = letterbox(outputWidth, outputHeight);
    sourceColumn_ = nearestMap(box_.w, width_);
    sourceRow_ = nearestMap(box_.h, height_);
}

void SdlScreen::drawInto(SDL_Surface* surface) {
    prepareScaling(surface->w, surface->h);
    Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    SDL_Rect bars[] = {{0, 0, surface->w, box_.y},
                       {0, box_.y + box_.h, surface->w, surface->h - box_.y - box_.h},
                       {0, box_.y, box_.x, box_.h},
                       {box_.x + box_.w, box_.y, surface->w - box_.x - box_.w, box_.h}};
    SDL_FillRects(surface, bars, 4, black);
    if (box_.w == 0 || box_.h == 0) {
        return;
    }
    std::array<Uint32, 16> pixel;
    for (std::size_t i = 0; i < pixel.size(); ++i) {
        pixel[i] = SDL_MapRGB(surface->format, colours_[i].r, colours_[i].g, colours_[i].b);
    }
    SDL_LockSurface(surface);
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    auto rowAt = [&](int y) {
        return reinterpret_cast<Uint32*>(base +
                                         static_cast<std::size_t>(box_.y + y) * surface->pitch) +
               box_.x;
    };
    for (int y = 0; y < box_.h; ++y) {
        Uint32* out = rowAt(y);
        if (y > 0 && sourceRow_[y] == sourceRow_[y - 1]) {
            std::memcpy(out, rowAt(y - 1), static_cast<std::size_t>(box_.w) * 4);
            continue;
        }
        const std::uint8_t* in = &attributes_[static_cast<std::size_t>(sourceRow_[y]) * width_];
        for (int x = 0; x < box_.w; ++x) {
            out[x] = pixel[in[sourceColumn_[x]] & 15];
        }
    }
    SDL_UnlockSurface(surface);
}

bool SdlScreen::fullScreen() const {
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
