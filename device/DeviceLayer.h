#pragma once

#include "device/Framebuffer.h"
#include "device/Geometry.h"
#include "device/KeyEvent.h"
#include "device/Platform.h"
#include "device/ScreenProfile.h"
#include "device/TextCell.h"
#include "device/TextCursor.h"
#include "device/ToneLog.h"
#include "device/ToneRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainer {

// The emulated PC: screen with its text grid, graphics, speaker, keyboard with hot-key
// trapping, clock, and the files of the current directory. Texts are code page 437 bytes.
// Rows and columns count from 1. Every operation except the file operations is a step
// boundary: it first lets due hot-key actions run (pollHotKeys).
class DeviceLayer {
  public:
    DeviceLayer(const ScreenProfile& profile, Platform& platform,
                std::filesystem::path currentDirectory = ".");
    ~DeviceLayer();
    DeviceLayer(const DeviceLayer&) = delete;
    DeviceLayer& operator=(const DeviceLayer&) = delete;

    const ScreenProfile& profile() const;
    Platform& platform();

    // --- Screen and text ---------------------------------------------------------------
    void setScreenMode(); // blank screen, whole-screen text window, cursor at 1,1, initial colour
    void setPalette(const std::array<std::uint8_t, 16>& egaCodes);
    static Rgb egaColour(std::uint8_t code);

    void printText(std::string_view text, bool lineEnd);
    void printNumber(float value, bool lineEnd);
    void printSpaces(int count);
    void setColor(int foreground, int background = 0);
    int foregroundColour() const;
    void locate(std::optional<int> row, std::optional<int> column);
    int cursorRow() const;
    int cursorColumn() const; // a full row leaves it at the last column, pending
    // For whoever writes elsewhere and then goes on where the text was: unlike locate, the
    // restore keeps a full row's pending end.
    TextCursor saveCursor() const;
    void restoreCursor(const TextCursor& cursor);
    void setTextWindow(int top, int bottom);
    void setTextWindow(); // the whole screen
    int textWindowTop() const;
    int textWindowBottom() const;
    void clearTextWindow();
    void clearScreen();

    // Shadow of the text grid, for tests and the runner.
    const TextCell& cellAt(int row, int column) const;
    std::string rowText(int row) const; // code page 437, full width
    const Framebuffer& framebuffer() const;

    // --- Graphics (pixel coordinates, clipped to the viewport and the screen) ------------
    void line(Point from, Point to, int colour);
    void lineTo(Point to, int colour); // from the last point used
    void fillBox(Point corner1, Point corner2, int colour);
    void setPixel(Point at, int colour);
    int pixel(Point at) const; // -1 off screen
    // Angles in radians counter-clockwise from +x; aspect = vertical / horizontal radius.
    void circle(Point centre, float radius, int colour, std::optional<float> start = {},
                std::optional<float> end = {}, std::optional<float> aspect = {});
    void paint(Point start, int colour, int border);
    Point lastPoint() const;
    Image getImage(Point corner1, Point corner2) const;
    void putImageXor(Point topLeft, const Image& image);
    void setGraphicsViewport(Point corner1, Point corner2, std::optional<int> fillColour = {});
    void resetGraphicsViewport();

    // --- Speaker --------------------------------------------------------------------------
    void setBackgroundSound();
    void tone(float hertz, float ticks);
    const ToneLog& toneLog() const; // the latest tones; the platform is handed every one

    // --- Keyboard ----------------------------------------------------------------------
    std::string pollKey(); // "", one character, or "\0" + scan code; never waits
    char readKey();        // waits, no echo; an extended key gives 0, the next read its scan code
    // Typed entry with echo and the quote and comma rules; refused entries get
    // "Redo from start" and are asked again.
    std::string readLine(std::string_view prompt, bool questionMark);
    float readNumber(std::string_view prompt);

    // --- Hot keys ------------------------------------------------------------------------
    void defineHotKey(int number, std::uint8_t scanCode, HotKeyStates counts);
    void setHotKeyAction(int number, std::function<void()> action);
    void enableHotKey(int number);
    void disableHotKey(int number);
    void pollHotKeys();

    // --- Clock ---------------------------------------------------------------------------
    double clockSeconds(); // seconds with hundredths, in steps of one tick; never goes back
    PitTime now();
    void seedRandomFromClock();
    float randomUnit(); // [0, 1)
    // Sleep until the next clock tick or key event; presents the screen first if it changed.
    void idle();
    // The same, for a wait that only a key can end (a hot key too): the platform may sleep
    // through the ticks. With a key already in the buffer it sleeps only to the next tick.
    void idleUntilKey();
    // The same, for a timed wait in which nothing but a key changes anything before `due`.
    void idleUntil(PitTime due);

    // --- Files of the current directory and the listing command --------------------------
    void runCommand(std::string_view commandLine);
    bool openForReading(std::string_view name); // false when the file cannot be opened
    bool openForWriting(std::string_view name);
    bool atEndOfFile();
    std::string readTextLine();
    bool writeTextLine(std::string_view text);
    bool closeFile(); // false when the data could not be written completely
    void closeAllFiles();
    bool deleteFile(std::string_view name);
    bool fileExists(std::string_view name) const;    // anything under the name, in any case
    std::vector<std::string> directoryNames() const; // names of the current directory
    const std::filesystem::path& currentDirectory() const;

    [[noreturn]] void endProgram();

    // True while the cursor waits at the end of a full row (see printText).
    bool cursorPending() const;

  private:
    std::uint8_t waitForByte(); // the next key byte; waits without running hot-key actions
    std::string typeEntry();
    void refuseEntry();
    void presentIfChanged();
    void resetColours();
    void endIfQuitRequested();
    void waitWithoutActions(PitTime deadline);
    PitTime nextTickEnds();
    void forgetCoveredCells(Point corner1, Point corner2);

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace trainer
