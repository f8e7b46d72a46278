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

Uint32 surfacePixel(const SDL_PixelFormat& format, std::uint32_t rgb) {
    return ((rgb >> 16 & 255U) << format.Rshift) | ((rgb >> 8 & 255U) << format.Gshift) |
           ((rgb & 255U) << format.Bshift) | format.Amask;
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

namespace {

PixelArea unite(const std::optional<PixelArea>& a, const PixelArea& b) {
    if (!a) {
        return b;
    }
    const int left = std::min(a->x, b.x);
    const int top = std::min(a->y, b.y);
    return {left, top, std::max(a->x + a->width, b.x + b.width) - left,
            std::max(a->y + a->height, b.y + b.height) - top};
}

} // namespace

void SdlScreen::upload(const Framebuffer& screen) {
    if (screen.width != width_ || screen.height != height_) {
        return; // a screen of another mode is not this window's
    }
    if (screen.colours != colours_) {
        wholeDue_ = true;
        std::copy(screen.pixels.begin(), screen.pixels.end(), attributes_.begin());
        colours_ = screen.colours;
    } else if (auto area = changedArea(attributes_, screen)) {
        changed_ = unite(changed_, *area);
        const auto rows = [&](int y) { return static_cast<std::ptrdiff_t>(y) * width_; };
        std::copy(screen.pixels.begin() + rows(area->y),
                  screen.pixels.begin() + rows(area->y + area->height),
                  attributes_.begin() + rows(area->y));
    }
}

void SdlScreen::render() {
    // The surface is made again after every change of the window's size.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        return;
    }
    if (surface != drawnSurface_ || surface->w != outputWidth_ || surface->h != outputHeight_) {
        wholeDue_ = true;
    }
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
        // A desktop of another depth: draw in 32 bits and let SDL convert.
        if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
            wholeDue_ = true;
        }
        if (!staging_) {
            return;
        }
        target = staging_;
    }
    SDL_Rect drawn = drawInto(target);
    drawnSurface_ = surface;
    lastPut_ = drawn;
    if (drawn.w == 0 || drawn.h == 0) {
        return;
    }
    if (target != surface) {
        SDL_Rect to = drawn;
        SDL_BlitSurface(staging_, &drawn, surface, &to);
    }
    SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
}

void SdlScreen::prepareScaling(int outputWidth, int outputHeight) {
    if (outputWidth == outputWidth_ && outputHeight == outputHeight_) {
        return;
    }
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    box_ = letterbox(outputWidth, outputHeight);
    columnTaps_ = sharpMap(box_.w, width_);
    rowTaps_ = sharpMap(box_.h, height_);
    for (ScaledRow& kept : scaled_) {
        kept.line.resize(static_cast<std::size_t>(box_.w));
    }
}

void SdlScreen::blendRow(int sourceRow, TapRun columns, std::vector<std::uint32_t>& line) const {
    const std::uint8_t* in = &attributes_[static_cast<std::size_t>(sourceRow) * width_];
    for (int x = columns.begin; x < columns.end; ++x) {
        const SharpTap& tap = columnTaps_[static_cast<std::size_t>(x)];
        const std::uint32_t first = rgb_[in[tap.first] & 15];
        line[static_cast<std::size_t>(x)] =
            tap.weight == 0 ? first : blendRgb(first, rgb_[in[tap.second] & 15], tap.weight);
    }
}

// A screen row scaled across the columns being drawn: several window rows show each one,
// alone or blended with its neighbour, so the two last scaled are kept. The rows asked for
// only grow down the box, and a blend's two lie next to each other, so the older of the two
// kept is never the other half of the blend being drawn.
const std::uint32_t* SdlScreen::scaledRow(int sourceRow, TapRun columns) {
    for (ScaledRow& kept : scaled_) {
        if (kept.sourceRow == sourceRow) {
            return kept.line.data();
        }
    }
    ScaledRow& older = scaled_[0].sourceRow < scaled_[1].sourceRow ? scaled_[0] : scaled_[1];
    blendRow(sourceRow, columns, older.line);
    older.sourceRow = sourceRow;
    return older.line.data();
}

// The whole window after a change of its size, of the colours or an exposure; otherwise
// only the window pixels that show a changed screen pixel.
SDL_Rect SdlScreen::drawInto(SDL_Surface* surface) {
    prepareScaling(surface->w, surface->h);
    TapRun rows{0, box_.h};
    TapRun columns{0, box_.w};
    if (!wholeDue_) {
        if (!changed_) {
            return {0, 0, 0, 0};
        }
        rows = tapsShowing(rowTaps_, changed_->y, changed_->y + changed_->height - 1);
        columns = tapsShowing(columnTaps_, changed_->x, changed_->x + changed_->width - 1);
    }
    changed_.reset();
    const bool whole = wholeDue_;
    wholeDue_ = false;
    if (whole) {
        Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        SDL_Rect bars[] = {{0, 0, surface->w, box_.y},
                           {0, box_.y + box_.h, surface->w, surface->h - box_.y - box_.h},
                           {0, box_.y, box_.x, box_.h},
                           {box_.x + box_.w, box_.y, surface->w - box_.x - box_.w, box_.h}};
        SDL_FillRects(surface, bars, 4, black);
    }
    if (rows.begin < rows.end && columns.begin < columns.end) {
        drawBox(surface, rows, columns);
    }
    if (whole) {
        return {0, 0, surface->w, surface->h};
    }
    return {box_.x + columns.begin, box_.y + rows.begin, columns.end - columns.begin,
            rows.end - rows.begin};
}

void SdlScreen::drawBox(SDL_Surface* surface, TapRun rows, TapRun columns) {
    for (std::size_t i = 0; i < rgb_.size(); ++i) {
        rgb_[i] =
            std::uint32_t{colours_[i].r} << 16 | std::uint32_t{colours_[i].g} << 8 | colours_[i].b;
    }
    for (ScaledRow& kept : scaled_) {
        kept.sourceRow = -1; // scaled in other colours, or across other columns
    }
    const SDL_PixelFormat& format = *surface->format;
    // The desktop's own 32-bit layouts hold 0xRRGGBB as it is, with the alpha bits set.
    const bool asRgb = format.Rshift == 16 && format.Gshift == 8 && format.Bshift == 0;
    SDL_LockSurface(surface);
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    auto rowAt = [&](int y) {
        return reinterpret_cast<Uint32*>(base +
                                         static_cast<std::size_t>(box_.y + y) * surface->pitch) +
               box_.x;
    };
    const auto width = static_cast<std::size_t>(columns.end - columns.begin);
    for (int y = rows.begin; y < rows.end; ++y) {
        Uint32* out = rowAt(y);
        const SharpTap& tap = rowTaps_[static_cast<std::size_t>(y)];
        if (y > rows.begin && tap == rowTaps_[static_cast<std::size_t>(y) - 1]) {
            std::memcpy(out + columns.begin, rowAt(y - 1) + columns.begin, width * 4);
            continue;
        }
        const std::uint32_t* first = scaledRow(tap.first, columns);
        if (tap.weight == 0) {
            for (int x = columns.begin; x < columns.end; ++x) {
                out[x] = asRgb ? first[x] | format.Amask : surfacePixel(format, first[x]);
            }
            continue;
        }
        const std::uint32_t* second = scaledRow(tap.second, columns);
        for (int x = columns.begin; x < columns.end; ++x) {
            const std::uint32_t rgb =
                first[x] == second[x] ? first[x] : blendRgb(first[x], second[x], tap.weight);
            out[x] = asRgb ? rgb | format.Amask : surfacePixel(format, rgb);
        }
    }
    SDL_UnlockSurface(surface);
}

bool SdlScreen::fullScreen() const {
    return windowed_.has_value();
}

// Full screen is a window without borders over the whole display, not SDL's full-screen
// state: that asks a window manager for the change and takes the display's size as done,
// so that where none runs (a kiosk) the window keeps its size and shows a magnified corner
// of a picture drawn for the display, and keeps it after going back. A borderless window
// that covers the display is full screen to the window managers as well.
void SdlScreen::toggleFullScreen() {
    if (windowed_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
        SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
        windowed_.reset();
        return;
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
        return;
    }
    SDL_Rect windowed;
    SDL_GetWindowPosition(window_, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window_, &windowed.w, &windowed.h);
    windowed_ = windowed;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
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
