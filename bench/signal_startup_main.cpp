// Start-up to the title page on screen: runs an edition in its real window, as the program
// does, and stops at the first picture rendered into the window that holds the title page's
// text. Prints the time from the start of main to that picture.
//
//   signal_startup hi|lo        (needs a display)
#include "backends/sdl/SdlPlatform.h"
#include "device/ScreenProfiles.h"
#include "shell/Program.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace trainer {
namespace {

struct TitleOnScreen {};

// The window platform, watched: once the text window shows something (the title page's
// lines; the scene lies above it) and a picture has been rendered since, the title is seen.
class Watched final : public Platform {
  public:
    Watched(SdlPlatform& inner, const ScreenProfile& profile)
        : inner_(inner), firstTextRow_((profile.windowTop - 1) * 8) {}

    PitTime now() override { return inner_.now(); }
    std::optional<KeyEvent> takeKeyEvent() override { return inner_.takeKeyEvent(); }
    void sleepUntil(PitTime deadline) override {
        const bool titleDrawn = shown_ != nullptr && textShown(*shown_);
        const auto frames = inner_.measurements().frames;
        inner_.sleepUntil(deadline);
        check(titleDrawn, frames);
    }
    void present(const Framebuffer& screen) override {
        shown_ = &screen;
        const bool titleDrawn = textShown(screen);
        const auto frames = inner_.measurements().frames;
        inner_.present(screen);
        check(titleDrawn, frames);
    }
    void scheduleTone(const ToneRecord& tone) override { inner_.scheduleTone(tone); }
    bool quitRequested() override { return inner_.quitRequested(); }

  private:
    bool textShown(const Framebuffer& screen) const {
        for (int y = firstTextRow_; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                if (screen.at(x, y) != 0) {
                    return true;
                }
            }
        }
        return false;
    }
    void check(bool titleDrawn, std::uint64_t framesBefore) {
        if (titleDrawn && inner_.measurements().frames > framesBefore) {
            throw TitleOnScreen{};
        }
    }

    SdlPlatform& inner_;
    int firstTextRow_;
    const Framebuffer* shown_ = nullptr;
};

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int run(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const std::string name = argc == 2 ? argv[1] : "";
    if (name != "hi" && name != "lo") {
        std::fprintf(stderr, "usage: signal_startup hi|lo\n");
        return 2;
    }
    const Edition edition = name == "hi" ? Edition::Hi : Edition::Lo;
    SdlPlatform window(profileOf(edition));
    const double windowMs = msSince(start);
    Watched watched(window, profileOf(edition));
    try {
        runEdition(profileOf(edition), watched, std::filesystem::temp_directory_path());
    } catch (const TitleOnScreen&) {
        std::printf("window %.1f ms, title on screen %.1f ms after main\n", windowMs,
                    msSince(start));
        return 0;
    }
    std::fprintf(stderr, "the program ended before its title page was seen\n");
    return 1;
}

} // namespace
} // namespace trainer

int main(int argc, char** argv) {
    return trainer::run(argc, argv);
}
