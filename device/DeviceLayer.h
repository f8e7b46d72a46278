#pragma once

#include "device/FileIdentity.h"
#include "device/Framebuffer.h"
#include "device/Geometry.h"
#include "device/KeyEvent.h"
#include "device/KeyOffer.h"
#include "device/KeyTransition.h"
#include "device/NumberedListing.h"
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
// Rows and columns count from 1. Every operation that changes the PC, except the file
// operations, is a step boundary: it first lets due hot-key actions run (pollHotKeys). The
// parts are reached only through step(), which takes the boundary, so an operation cannot
// leave it out by a forgotten line; what must not be a boundary says so by its door.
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
    std::uint64_t textChanges() const;  // grows with every change of the text grid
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
    // A tone of the caller's making, put on the schedule as it is (its start may lie ahead).
    void scheduleTone(const ToneRecord& tone);
    // The latest tone ends at `at` instead, when that is sooner (the platform's endToneAt).
    void endToneAt(PitTime at);
    // The next tone is likely due at `at` (the platform's expectTone). No step boundary: a
    // hint changes nothing the program sees.
    void expectTone(PitTime at);

    // --- Keyboard ----------------------------------------------------------------------
    std::string pollKey(); // "", one character, or "\0" + scan code; never waits
    char readKey();        // waits, no echo; an extended key gives 0, the next read its scan code
    // Typed entry with echo and the quote and comma rules; refused entries get
    // "Redo from start" and are asked again.
    std::string readLine(std::string_view prompt, bool questionMark);
    float readNumber(std::string_view prompt);
    // Every key going down or coming up, with its time, while watched (a key held down).
    void watchKeyTransitions(bool on);
    std::optional<KeyTransition> takeKeyTransition();

    // --- Keys on offer ---------------------------------------------------------------------
    // What the waits from now on take (the hot keys that are on come with it); the offer
    // before is returned. The platform is told at the next sleep. No step boundary: see
    // OfferedKeys.
    KeyOffer offerKeys(KeyOffer offer);
    KeyOffer keyOffer() const; // the offer of the moment, hot keys included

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
    std::string localDateTime(); // "2026-12-25 14:30", the platform's local calendar
    float randomUnit();          // [0, 1)
    // Sleep until the next clock tick or key event; presents the screen first if it changed.
    void idle();
    // The same to a program time of the caller's: a picture changed for a moment ahead is
    // shown as soon as the moment has come.
    void idleUntil(PitTime deadline);
    // Sleep as idle() does, for a wait that only a key can end (a hot key too): the platform
    // may sleep through the ticks. With a key already in the buffer it sleeps only to the
    // next tick.
    void idleUntilKey();
    // The same, for a timed wait in which nothing but a key changes anything before `due`.
    void idleUntilDue(PitTime due);

    // --- Files of the current directory and the listing command --------------------------
    void allowListing(const NumberedListing& listing); // a command line runCommand carries out
    bool runCommand(std::string_view commandLine);     // false when its listing could not be made
    bool openForReading(std::string_view name);        // false when the file cannot be opened
    FileIdentity readIdentity() const; // of the file opened for reading last, read or not
    bool openForWriting(std::string_view name, WriteCondition condition = {});
    bool atEndOfFile();
    std::string readTextLine();
    bool writeTextLine(std::string_view text);
    bool closeFile(); // false when the data could not be written completely
    void closeAllFiles();
    bool deleteFile(std::string_view name, const FileIdentity* unchangedFrom = nullptr);
    FileOutcome lastFileOutcome() const;          // of the last close or removal
    bool fileExists(std::string_view name) const; // anything under the name, in any case
    FileIdentity fileIdentity(std::string_view name) const;
    std::vector<std::string> directoryNames() const; // names of the current directory
    const std::filesystem::path& currentDirectory() const;

    [[noreturn]] void endProgram();

    // True while the cursor waits at the end of a full row (see printText).
    bool cursorPending() const;

  private:
    struct State;
    // The doors to the PC's parts. step() is the step boundary, then the parts; unguarded()
    // is for the pieces of an operation already begun (a read's waits) and for the files,
    // which are no boundary; view() only looks.
    State& step();
    State& unguarded();
    const State& view() const;

    std::uint8_t waitForByte(); // the next key byte; waits without running hot-key actions
    std::string typeEntry();
    void refuseEntry();
    void showChanges(); // presentIfChanged, then tellKeyOffer
    void presentIfChanged();
    void tellKeyOffer();
    void resetColours();
    void endIfQuitRequested();
    void waitWithoutActions(PitTime deadline);
    void sleepUntil(PitTime deadline);
    PitTime programTime();
    PitTime nextTick();
    void forgetCoveredCells(Point corner1, Point corner2);

    std::unique_ptr<State> state_; // only the doors above reach it
};

// Offers keys for as long as it lives, then offers again what was offered before: a wait
// that a flow leaves by a jump gives back its keys all the same.
class OfferedKeys {
  public:
    OfferedKeys(DeviceLayer& device, KeyOffer offer)
        : device_(device), previous_(device.offerKeys(std::move(offer))) {}
    ~OfferedKeys() { device_.offerKeys(std::move(previous_)); }
    OfferedKeys(const OfferedKeys&) = delete;
    OfferedKeys& operator=(const OfferedKeys&) = delete;

  private:
    DeviceLayer& device_;
    KeyOffer previous_;
};

} // namespace trainer
