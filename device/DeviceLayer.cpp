#include "device/DeviceLayer.h"

#include "device/DecimalText.h"
#include "device/FileDevice.h"
#include "device/Graphics.h"
#include "device/HotKeyTrap.h"
#include "device/Keyboard.h"
#include "device/RandomSource.h"
#include "device/TextScreen.h"
#include "device/TypedEntry.h"

#include <algorithm>
#include <cmath>

namespace trainer {

namespace {

// The colours the EGA shows for attributes 0 to 15 until a palette is loaded.
constexpr std::array<std::uint8_t, 16> DefaultEgaPalette{0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

// The four colours of the CGA's 320 x 200 mode as it starts: black, cyan, magenta, white.
constexpr std::array<Rgb, 4> CgaColours{
    {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t EndOfFile = 26;
constexpr std::uint8_t Return = 13;

Framebuffer blankFramebuffer(const ScreenProfile& profile) {
    Framebuffer screen;
    screen.width = profile.width;
    screen.height = profile.height;
    screen.pixels.assign(static_cast<std::size_t>(profile.width) * profile.height, 0);
    return screen;
}

// " 6 ", "-2 ", " 2.5 ": the sign place, the shortest form of the value, one blank.
std::string numberText(float value) {
    std::string text(value < 0 ? "-" : " ");
    text += shortestDecimal(std::fabs(value));
    text.push_back(' ');
    return text;
}

} // namespace

struct DeviceLayer::State {
    State(const ScreenProfile& profile, Platform& platform, std::filesystem::path directory)
        : profile(profile), platform(platform), framebuffer(blankFramebuffer(profile)),
          graphics(framebuffer, this->profile), text(framebuffer, this->profile),
          keyboard(platform, hotKeys), files(std::move(directory)) {}

    ScreenProfile profile;
    Platform& platform;
    Framebuffer framebuffer;
    Graphics graphics;
    TextScreen text;
    HotKeyTrap hotKeys;
    Keyboard keyboard;
    FileDevice files;
    bool backgroundSound = false;
    ToneLog tones;
    RandomSource random;
    std::optional<std::uint64_t> presentedGeneration;
    double lastClock = 0;
};

DeviceLayer::DeviceLayer(const ScreenProfile& profile, Platform& platform,
                         std::filesystem::path currentDirectory)
    : state_(std::make_unique<State>(profile, platform, std::move(currentDirectory))) {
    resetColours();
    state_->random.seed(static_cast<std::uint64_t>(platform.now()));
}

DeviceLayer::~DeviceLayer() = default;

const ScreenProfile& DeviceLayer::profile() const {
    return state_->profile;
}
Platform& DeviceLayer::platform() {
    return state_->platform;
}

// --- Screen and text -----------------------------------------------------------------------

void DeviceLayer::setScreenMode() {
    pollHotKeys();
    State& s = *state_;
    std::fill(s.framebuffer.pixels.begin(), s.framebuffer.pixels.end(), std::uint8_t{0});
    resetColours();
    s.graphics.reset();
    s.text.reset();
    ++s.framebuffer.generation;
}

// The colours a screen mode starts with: the EGA's own palette, or the CGA's four colours.
void DeviceLayer::resetColours() {
    State& s = *state_;
    for (int attribute = 0; attribute < 16; ++attribute) {
        s.framebuffer.colours[attribute] = s.profile.palette
                                               ? egaColour(DefaultEgaPalette[attribute])
                                               : CgaColours[std::min(attribute, 3)];
    }
}

void DeviceLayer::setPalette(const std::array<std::uint8_t, 16>& egaCodes) {
    pollHotKeys();
    if (!state_->profile.palette) {
        return; // the CGA's four colours are fixed
    }
    for (int attribute = 0; attribute < 16; ++attribute) {
        state_->framebuffer.colours[attribute] = egaColour(egaCodes[attribute]);
    }
    ++state_->framebuffer.generation;
}

// Six bits: blue, green, red at two thirds, then blue, green, red at one third.
Rgb DeviceLayer::egaColour(std::uint8_t code) {
    auto channel = [code](int strong, int weak) {
        return static_cast<std::uint8_t>(((code >> strong) & 1) * 0xAA +
                                         ((code >> weak) & 1) * 0x55);
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

void DeviceLayer::printText(std::string_view text, bool lineEnd) {
    pollHotKeys();
    state_->text.print(text);
    if (lineEnd) {
        state_->text.lineEnd();
    }
}

void DeviceLayer::printNumber(float value, bool lineEnd) {
    printText(numberText(value), lineEnd);
}

void DeviceLayer::printSpaces(int count) {
    pollHotKeys();
    state_->text.spaces(count);
}

void DeviceLayer::setColor(int foreground, int background) {
    pollHotKeys();
    state_->text.setColours(foreground, background);
}

int DeviceLayer::foregroundColour() const {
    return state_->text.foreground();
}

void DeviceLayer::locate(std::optional<int> row, std::optional<int> column) {
    pollHotKeys();
    state_->text.locate(row, column);
}

int DeviceLayer::cursorRow() const {
    return state_->text.row();
}
int DeviceLayer::cursorColumn() const {
    return state_->text.column();
}
TextCursor DeviceLayer::saveCursor() const {
    return state_->text.cursor();
}

void DeviceLayer::restoreCursor(const TextCursor& cursor) {
    pollHotKeys();
    state_->text.setCursor(cursor);
}

bool DeviceLayer::cursorPending() const {
    return state_->text.pending();
}

void DeviceLayer::setTextWindow(int top, int bottom) {
    pollHotKeys();
    state_->text.setWindow(top, bottom);
}

void DeviceLayer::setTextWindow() {
    pollHotKeys();
    state_->text.setWindow(1, state_->profile.rows);
}

int DeviceLayer::textWindowTop() const {
    return state_->text.windowTop();
}
int DeviceLayer::textWindowBottom() const {
    return state_->text.windowBottom();
}

void DeviceLayer::clearTextWindow() {
    pollHotKeys();
    state_->text.clearWindow();
}

void DeviceLayer::clearScreen() {
    pollHotKeys();
    State& s = *state_;
    s.graphics.clearViewport();
    forgetCoveredCells({0, 0}, {s.framebuffer.width - 1, s.framebuffer.height - 1});
    s.text.home();
}

const TextCell& DeviceLayer::cellAt(int row, int column) const {
    return state_->text.cell(row, column);
}

std::string DeviceLayer::rowText(int row) const {
    return state_->text.rowText(row);
}

const Framebuffer& DeviceLayer::framebuffer() const {
    return state_->framebuffer;
}

// --- Graphics ------------------------------------------------------------------------------

void DeviceLayer::line(Point from, Point to, int colour) {
    pollHotKeys();
    state_->graphics.line(from, to, colour);
}

void DeviceLayer::lineTo(Point to, int colour) {
    pollHotKeys();
    state_->graphics.lineTo(to, colour);
}

void DeviceLayer::fillBox(Point corner1, Point corner2, int colour) {
    pollHotKeys();
    state_->graphics.fillBox(corner1, corner2, colour);
    forgetCoveredCells(corner1, corner2);
}

// The text cells that a filled rectangle (as clipped by the viewport) has painted over.
void DeviceLayer::forgetCoveredCells(Point corner1, Point corner2) {
    const auto [topLeft, bottomRight] = state_->graphics.clipped(corner1, corner2);
    state_->text.forgetCells(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void DeviceLayer::setPixel(Point at, int colour) {
    pollHotKeys();
    state_->graphics.setPixel(at, colour);
}

int DeviceLayer::pixel(Point at) const {
    return state_->graphics.pixel(at);
}

void DeviceLayer::circle(Point centre, float radius, int colour, std::optional<float> start,
                         std::optional<float> end, std::optional<float> aspect) {
    pollHotKeys();
    state_->graphics.circle(centre, radius, colour, start, end, aspect);
}

void DeviceLayer::paint(Point start, int colour, int border) {
    pollHotKeys();
    state_->graphics.paint(start, colour, border);
}

Point DeviceLayer::lastPoint() const {
    return state_->graphics.lastPoint();
}

Image DeviceLayer::getImage(Point corner1, Point corner2) const {
    return state_->graphics.getImage(corner1, corner2);
}

void DeviceLayer::putImageXor(Point topLeft, const Image& image) {
    pollHotKeys();
    state_->graphics.putImageXor(topLeft, image);
}

void DeviceLayer::setGraphicsViewport(Point corner1, Point corner2, std::optional<int> fillColour) {
    pollHotKeys();
    state_->graphics.setViewport(corner1, corner2, fillColour);
    if (fillColour) {
        forgetCoveredCells(corner1, corner2);
    }
}

void DeviceLayer::resetGraphicsViewport() {
    pollHotKeys();
    state_->graphics.resetViewport();
}

// --- Speaker -------------------------------------------------------------------------------

void DeviceLayer::setBackgroundSound() {
    pollHotKeys();
    state_->backgroundSound = true;
}

void DeviceLayer::tone(float hertz, float ticks) {
    pollHotKeys();
    State& s = *state_;
    PitTime requested = s.platform.now();
    PitTime previousEnd = s.tones.empty() ? 0 : s.tones.back().endsAt();
    PitTime starts = 0;
    if (s.backgroundSound) {
        starts = std::max(requested, previousEnd);
    } else {
        waitWithoutActions(previousEnd);
        starts = s.platform.now();
    }
    ToneRecord record{requested, starts, hertz, ticks};
    s.tones.add(record);
    s.platform.scheduleTone(record);
}

const ToneLog& DeviceLayer::toneLog() const {
    return state_->tones;
}

// --- Keyboard ------------------------------------------------------------------------------

std::string DeviceLayer::pollKey() {
    pollHotKeys();
    state_->keyboard.takeEvents();
    return state_->keyboard.takeKey();
}

char DeviceLayer::readKey() {
    pollHotKeys();
    return static_cast<char>(waitForByte());
}

std::string DeviceLayer::readLine(std::string_view prompt, bool questionMark) {
    pollHotKeys();
    for (;;) {
        state_->text.print(prompt);
        if (questionMark) {
            state_->text.print("? ");
        }
        if (auto value = typedText(typeEntry())) {
            return *value;
        }
        refuseEntry();
    }
}

float DeviceLayer::readNumber(std::string_view prompt) {
    pollHotKeys();
    for (;;) {
        state_->text.print(prompt);
        state_->text.print("? ");
        if (auto value = typedNumber(typeEntry())) {
            return *value;
        }
        refuseEntry();
    }
}

std::uint8_t DeviceLayer::waitForByte() {
    for (;;) {
        state_->keyboard.takeEvents();
        if (auto byte = state_->keyboard.takeByte()) {
            return *byte;
        }
        idleUntilKey();
    }
}

// Echoed entry up to Return. Backspace rubs out; extended keys (a zero and the scan code)
// are ignored, and so are a line feed and Ctrl-Z: a typed line ends up as one line of a
// message file, where either would split or end the file. Every other byte is part of it.
std::string DeviceLayer::typeEntry() {
    std::string typed;
    for (;;) {
        std::uint8_t byte = waitForByte();
        if (byte == Return) {
            state_->text.lineEnd();
            return typed;
        }
        if (byte == Backspace) {
            if (!typed.empty()) {
                typed.pop_back();
                state_->text.backspace();
            }
        } else if (byte == 0) {
            state_->keyboard.takeByte();
        } else if (byte == LineFeed || byte == EndOfFile) {
            continue;
        } else {
            typed.push_back(static_cast<char>(byte));
            state_->text.putCharacter(byte);
        }
    }
}

// The refusal stands on a line of its own: Return has already moved to a new one.
void DeviceLayer::refuseEntry() {
    if (state_->text.column() != 1 || state_->text.pending()) {
        state_->text.lineEnd();
    }
    state_->text.print("Redo from start");
    state_->text.lineEnd();
}

// --- Hot keys ------------------------------------------------------------------------------

void DeviceLayer::defineHotKey(int number, std::uint8_t scanCode, HotKeyStates counts) {
    pollHotKeys();
    state_->hotKeys.define(number, scanCode, counts);
}

void DeviceLayer::setHotKeyAction(int number, std::function<void()> action) {
    pollHotKeys();
    state_->hotKeys.setAction(number, std::move(action));
}

void DeviceLayer::enableHotKey(int number) {
    pollHotKeys();
    state_->hotKeys.enable(number);
}

void DeviceLayer::disableHotKey(int number) {
    pollHotKeys();
    state_->hotKeys.disable(number);
}

void DeviceLayer::pollHotKeys() {
    state_->keyboard.takeEvents();
    if (state_->hotKeys.anyDue()) {
        state_->hotKeys.dispatch();
    }
}

// --- Clock ---------------------------------------------------------------------------------

double DeviceLayer::clockSeconds() {
    pollHotKeys();
    State& s = *state_;
    PitTime ticks = s.platform.now() / PitUnitsPerTick;
    PitTime hundredths = ticks * (PitUnitsPerTick * 100) / PitUnitsPerSecond;
    s.lastClock = std::max(s.lastClock, static_cast<double>(hundredths) / 100.0);
    return s.lastClock;
}

PitTime DeviceLayer::now() {
    pollHotKeys();
    return state_->platform.now();
}

void DeviceLayer::seedRandomFromClock() {
    pollHotKeys();
    state_->random.seed(static_cast<std::uint64_t>(state_->platform.now()));
}

float DeviceLayer::randomUnit() {
    pollHotKeys();
    return state_->random.unit();
}

// The tick to sleep to is taken before the picture is shown: a picture that takes long to
// show may carry the clock into the next tick, and sleeping to the one after would make the
// caller's wait end a whole tick late.
void DeviceLayer::idle() {
    const PitTime tickEnds = nextTickEnds();
    presentIfChanged();
    state_->platform.sleepUntil(tickEnds);
    endIfQuitRequested();
}

void DeviceLayer::idleUntilKey() {
    State& s = *state_;
    if (!s.keyboard.empty()) {
        idle();
        return;
    }
    const PitTime tickEnds = nextTickEnds();
    presentIfChanged();
    s.platform.sleepUntilKey(tickEnds);
    endIfQuitRequested();
}

void DeviceLayer::idleUntil(PitTime due) {
    State& s = *state_;
    const PitTime tickEnds = nextTickEnds();
    if (!s.keyboard.empty() || due <= tickEnds) {
        idle();
        return;
    }
    presentIfChanged();
    s.platform.sleepUntilDue(due, tickEnds);
    endIfQuitRequested();
}

PitTime DeviceLayer::nextTickEnds() {
    return (state_->platform.now() / PitUnitsPerTick + 1) * PitUnitsPerTick;
}

void DeviceLayer::presentIfChanged() {
    State& s = *state_;
    if (s.presentedGeneration != s.framebuffer.generation) {
        s.platform.present(s.framebuffer);
        s.presentedGeneration = s.framebuffer.generation;
    }
}

void DeviceLayer::endIfQuitRequested() {
    if (state_->platform.quitRequested()) {
        endProgram();
    }
}

// Sleeps to the deadline; key presses are taken into the buffer (or trapped), but no hot-key
// action runs.
void DeviceLayer::waitWithoutActions(PitTime deadline) {
    State& s = *state_;
    while (s.platform.now() < deadline) {
        s.keyboard.takeEvents();
        presentIfChanged();
        s.platform.sleepUntil(deadline);
        endIfQuitRequested();
    }
}

// --- Files ---------------------------------------------------------------------------------

void DeviceLayer::runCommand(std::string_view commandLine) {
    state_->files.runCommand(commandLine);
}

bool DeviceLayer::openForReading(std::string_view name) {
    return state_->files.openForReading(name);
}

bool DeviceLayer::openForWriting(std::string_view name) {
    return state_->files.openForWriting(name);
}

bool DeviceLayer::atEndOfFile() {
    return state_->files.atEndOfFile();
}
std::string DeviceLayer::readTextLine() {
    return state_->files.readTextLine();
}
bool DeviceLayer::writeTextLine(std::string_view text) {
    return state_->files.writeTextLine(text);
}
bool DeviceLayer::closeFile() {
    return state_->files.closeFile();
}
void DeviceLayer::closeAllFiles() {
    state_->files.closeFile();
}
bool DeviceLayer::deleteFile(std::string_view name) {
    return state_->files.deleteFile(name);
}
bool DeviceLayer::fileExists(std::string_view name) const {
    return state_->files.exists(name);
}
std::vector<std::string> DeviceLayer::directoryNames() const {
    return state_->files.names();
}
const std::filesystem::path& DeviceLayer::currentDirectory() const {
    return state_->files.directory();
}

void DeviceLayer::endProgram() {
    closeAllFiles();
    throw ProgramEnded{};
}

} // namespace trainer
