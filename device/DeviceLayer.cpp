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
#include <cstdio>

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
    KeyOffer flowOffer = KeyOffer::everyKey();
    std::optional<KeyOffer> toldOffer;
    double lastClock = 0;
    PitTime wokeFor = 0; // the deadline or key the last sleep ended on
};

DeviceLayer::DeviceLayer(const ScreenProfile& profile, Platform& platform,
                         std::filesystem::path currentDirectory)
    : state_(std::make_unique<State>(profile, platform, std::move(currentDirectory))) {
    resetColours();
    state_->random.seed(static_cast<std::uint64_t>(platform.now()));
    state_->wokeFor = platform.now();
}

DeviceLayer::~DeviceLayer() = default;

DeviceLayer::State& DeviceLayer::step() {
    pollHotKeys();
    return *state_;
}

DeviceLayer::State& DeviceLayer::unguarded() {
    return *state_;
}

const DeviceLayer::State& DeviceLayer::view() const {
    return *state_;
}

const ScreenProfile& DeviceLayer::profile() const {
    return view().profile;
}
Platform& DeviceLayer::platform() {
    return unguarded().platform;
}

// --- Screen and text -----------------------------------------------------------------------

void DeviceLayer::setScreenMode() {
    State& s = step();
    std::fill(s.framebuffer.pixels.begin(), s.framebuffer.pixels.end(), std::uint8_t{0});
    resetColours();
    s.graphics.reset();
    s.text.reset();
    ++s.framebuffer.generation;
}

// The colours a screen mode starts with: the EGA's own palette, or the CGA's four colours.
void DeviceLayer::resetColours() {
    State& s = unguarded();
    for (int attribute = 0; attribute < 16; ++attribute) {
        s.framebuffer.colours[attribute] = s.profile.palette
                                               ? egaColour(DefaultEgaPalette[attribute])
                                               : CgaColours[std::min(attribute, 3)];
    }
}

void DeviceLayer::setPalette(const std::array<std::uint8_t, 16>& egaCodes) {
    State& s = step();
    if (!s.profile.palette) {
        return; // the CGA's four colours are fixed
    }
    for (int attribute = 0; attribute < 16; ++attribute) {
        s.framebuffer.colours[attribute] = egaColour(egaCodes[attribute]);
    }
    ++s.framebuffer.generation;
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
    State& s = step();
    s.text.print(text);
    if (lineEnd) {
        s.text.lineEnd();
    }
}

void DeviceLayer::printNumber(float value, bool lineEnd) {
    printText(numberText(value), lineEnd);
}

void DeviceLayer::printSpaces(int count) {
    step().text.spaces(count);
}

void DeviceLayer::setColor(int foreground, int background) {
    step().text.setColours(foreground, background);
}

int DeviceLayer::foregroundColour() const {
    return view().text.foreground();
}

void DeviceLayer::locate(std::optional<int> row, std::optional<int> column) {
    step().text.locate(row, column);
}

int DeviceLayer::cursorRow() const {
    return view().text.row();
}
int DeviceLayer::cursorColumn() const {
    return view().text.column();
}
TextCursor DeviceLayer::saveCursor() const {
    return view().text.cursor();
}

void DeviceLayer::restoreCursor(const TextCursor& cursor) {
    step().text.setCursor(cursor);
}

bool DeviceLayer::cursorPending() const {
    return view().text.pending();
}

void DeviceLayer::setTextWindow(int top, int bottom) {
    step().text.setWindow(top, bottom);
}

void DeviceLayer::setTextWindow() {
    State& s = step();
    s.text.setWindow(1, s.profile.rows);
}

int DeviceLayer::textWindowTop() const {
    return view().text.windowTop();
}
int DeviceLayer::textWindowBottom() const {
    return view().text.windowBottom();
}

void DeviceLayer::clearTextWindow() {
    step().text.clearWindow();
}

void DeviceLayer::clearScreen() {
    State& s = step();
    s.graphics.clearViewport();
    forgetCoveredCells({0, 0}, {s.framebuffer.width - 1, s.framebuffer.height - 1});
    s.text.home();
}

const TextCell& DeviceLayer::cellAt(int row, int column) const {
    return view().text.cell(row, column);
}

std::string DeviceLayer::rowText(int row) const {
    return view().text.rowText(row);
}

std::uint64_t DeviceLayer::textChanges() const {
    return view().text.changes();
}

const Framebuffer& DeviceLayer::framebuffer() const {
    return view().framebuffer;
}

// --- Graphics ------------------------------------------------------------------------------

void DeviceLayer::line(Point from, Point to, int colour) {
    step().graphics.line(from, to, colour);
}

void DeviceLayer::lineTo(Point to, int colour) {
    step().graphics.lineTo(to, colour);
}

void DeviceLayer::fillBox(Point corner1, Point corner2, int colour) {
    State& s = step();
    s.graphics.fillBox(corner1, corner2, colour);
    forgetCoveredCells(corner1, corner2);
}

// The text cells that a filled rectangle (as clipped by the viewport) has painted over.
void DeviceLayer::forgetCoveredCells(Point corner1, Point corner2) {
    State& s = unguarded();
    const auto [topLeft, bottomRight] = s.graphics.clipped(corner1, corner2);
    s.text.forgetCells(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void DeviceLayer::setPixel(Point at, int colour) {
    step().graphics.setPixel(at, colour);
}

int DeviceLayer::pixel(Point at) const {
    return view().graphics.pixel(at);
}

void DeviceLayer::circle(Point centre, float radius, int colour, std::optional<float> start,
                         std::optional<float> end, std::optional<float> aspect) {
    step().graphics.circle(centre, radius, colour, start, end, aspect);
}

void DeviceLayer::paint(Point start, int colour, int border) {
    step().graphics.paint(start, colour, border);
}

Point DeviceLayer::lastPoint() const {
    return view().graphics.lastPoint();
}

Image DeviceLayer::getImage(Point corner1, Point corner2) const {
    return view().graphics.getImage(corner1, corner2);
}

void DeviceLayer::putImageXor(Point topLeft, const Image& image) {
    step().graphics.putImageXor(topLeft, image);
}

void DeviceLayer::setGraphicsViewport(Point corner1, Point corner2, std::optional<int> fillColour) {
    State& s = step();
    s.graphics.setViewport(corner1, corner2, fillColour);
    if (fillColour) {
        forgetCoveredCells(corner1, corner2);
    }
}

void DeviceLayer::resetGraphicsViewport() {
    step().graphics.resetViewport();
}

// --- Speaker -------------------------------------------------------------------------------

void DeviceLayer::setBackgroundSound() {
    step().backgroundSound = true;
}

void DeviceLayer::tone(float hertz, float ticks) {
    State& s = step();
    PitTime requested = programTime();
    PitTime previousEnd = s.tones.empty() ? 0 : s.tones.back().endsAt();
    if (!s.backgroundSound) {
        waitWithoutActions(previousEnd);
    }
    PitTime starts = std::max(s.backgroundSound ? requested : programTime(), previousEnd);
    ToneRecord record{requested, starts, hertz, ticks};
    s.tones.add(record);
    s.platform.scheduleTone(record);
}

// Where the program is in time: the tick (or key) its last sleep ended on, however late the
// thread woke for it, unless it has since worked on into a later tick. A tone stamped so
// lands on the speaker's timeline exactly one tick after the one before.
PitTime DeviceLayer::programTime() {
    State& s = unguarded();
    const PitTime now = s.platform.now();
    const PitTime tickStarted = now / PitUnitsPerTick * PitUnitsPerTick;
    return std::clamp(s.wokeFor, tickStarted, now);
}

void DeviceLayer::scheduleTone(const ToneRecord& tone) {
    State& s = step();
    s.tones.add(tone);
    s.platform.scheduleTone(tone);
}

void DeviceLayer::endToneAt(PitTime at) {
    State& s = step();
    s.tones.endLastAt(at);
    s.platform.endToneAt(at);
}

void DeviceLayer::expectTone(PitTime at) {
    unguarded().platform.expectTone(at);
}

const ToneLog& DeviceLayer::toneLog() const {
    return view().tones;
}

// --- Keyboard ------------------------------------------------------------------------------

std::string DeviceLayer::pollKey() {
    State& s = step();
    s.keyboard.takeEvents();
    return s.keyboard.takeKey();
}

void DeviceLayer::watchKeyTransitions(bool on) {
    step().keyboard.watchTransitions(on);
}

std::optional<KeyTransition> DeviceLayer::takeKeyTransition() {
    State& s = step();
    s.keyboard.takeEvents();
    return s.keyboard.takeTransition();
}

char DeviceLayer::readKey() {
    step();
    return static_cast<char>(waitForByte());
}

std::string DeviceLayer::readLine(std::string_view prompt, bool questionMark) {
    State& s = step();
    for (;;) {
        s.text.print(prompt);
        if (questionMark) {
            s.text.print("? ");
        }
        if (auto value = typedText(typeEntry())) {
            return *value;
        }
        refuseEntry();
    }
}

float DeviceLayer::readNumber(std::string_view prompt) {
    State& s = step();
    for (;;) {
        s.text.print(prompt);
        s.text.print("? ");
        if (auto value = typedNumber(typeEntry())) {
            return *value;
        }
        refuseEntry();
    }
}

std::uint8_t DeviceLayer::waitForByte() {
    State& s = unguarded();
    for (;;) {
        s.keyboard.takeEvents();
        if (auto byte = s.keyboard.takeByte()) {
            return *byte;
        }
        idleUntilKey();
    }
}

// Echoed entry up to Return. Backspace rubs out; extended keys (a zero and the scan code)
// are ignored, and so are a line feed and Ctrl-Z: a typed line ends up as one line of a
// message file, where either would split or end the file. Every other byte is part of it.
std::string DeviceLayer::typeEntry() {
    const OfferedKeys line(*this, KeyOffer::typedLine());
    State& s = unguarded();
    std::string typed;
    for (;;) {
        std::uint8_t byte = waitForByte();
        if (byte == Return) {
            s.text.lineEnd();
            return typed;
        }
        if (byte == Backspace) {
            if (!typed.empty()) {
                typed.pop_back();
                s.text.backspace();
            }
        } else if (byte == 0) {
            s.keyboard.takeByte();
        } else if (byte == LineFeed || byte == EndOfFile) {
            continue;
        } else {
            typed.push_back(static_cast<char>(byte));
            s.text.putCharacter(byte);
        }
    }
}

// The refusal stands on a line of its own: Return has already moved to a new one.
void DeviceLayer::refuseEntry() {
    State& s = unguarded();
    if (s.text.column() != 1 || s.text.pending()) {
        s.text.lineEnd();
    }
    s.text.print("Redo from start");
    s.text.lineEnd();
}

// --- Keys on offer -------------------------------------------------------------------------

// No step boundary: an offer ends as its wait is left, also by a jump, and no action may run
// then.
KeyOffer DeviceLayer::offerKeys(KeyOffer offer) {
    std::swap(unguarded().flowOffer, offer);
    return offer;
}

KeyOffer DeviceLayer::keyOffer() const {
    KeyOffer hotKeys;
    for (std::uint8_t scanCode : view().hotKeys.scanCodesOn()) {
        hotKeys.add(scanCode);
    }
    return view().flowOffer.with(hotKeys);
}

void DeviceLayer::tellKeyOffer() {
    State& s = unguarded();
    KeyOffer offer = keyOffer();
    if (s.toldOffer != offer) {
        s.platform.offerKeys(offer);
        s.toldOffer = std::move(offer);
    }
}

// --- Hot keys ------------------------------------------------------------------------------

void DeviceLayer::defineHotKey(int number, std::uint8_t scanCode, HotKeyStates counts) {
    step().hotKeys.define(number, scanCode, counts);
}

void DeviceLayer::setHotKeyAction(int number, std::function<void()> action) {
    step().hotKeys.setAction(number, std::move(action));
}

void DeviceLayer::enableHotKey(int number) {
    step().hotKeys.enable(number);
}

void DeviceLayer::disableHotKey(int number) {
    step().hotKeys.disable(number);
}

void DeviceLayer::pollHotKeys() {
    State& s = *state_;
    s.keyboard.takeEvents();
    if (s.hotKeys.anyDue()) {
        s.hotKeys.dispatch();
    }
}

// --- Clock ---------------------------------------------------------------------------------

double DeviceLayer::clockSeconds() {
    State& s = step();
    PitTime ticks = s.platform.now() / PitUnitsPerTick;
    PitTime hundredths = ticks * (PitUnitsPerTick * 100) / PitUnitsPerSecond;
    s.lastClock = std::max(s.lastClock, static_cast<double>(hundredths) / 100.0);
    return s.lastClock;
}

PitTime DeviceLayer::now() {
    State& s = step();
    return s.platform.now();
}

void DeviceLayer::seedRandomFromClock() {
    State& s = step();
    s.random.seed(static_cast<std::uint64_t>(s.platform.now()));
}

float DeviceLayer::randomUnit() {
    State& s = step();
    return s.random.unit();
}

// Days to a civil date by Howard Hinnant's days_from_civil, run backwards.
std::string DeviceLayer::localDateTime() {
    const std::int64_t seconds = step().platform.localTime();
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t ofDay = seconds - days * 86400;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(ofDay / 3600),
                  static_cast<long long>(ofDay % 3600 / 60));
    return text;
}

// The tick to sleep to is taken before the picture is shown: a picture that takes long to
// show may carry the clock into the next tick, and sleeping to the one after would make the
// caller's wait end a whole tick late.
void DeviceLayer::idle() {
    const PitTime tickEnds = nextTick();
    showChanges();
    sleepUntil(tickEnds);
    endIfQuitRequested();
}

PitTime DeviceLayer::nextTick() {
    return (unguarded().platform.now() / PitUnitsPerTick + 1) * PitUnitsPerTick;
}

void DeviceLayer::idleUntil(PitTime deadline) {
    showChanges();
    sleepUntil(deadline);
    endIfQuitRequested();
}

void DeviceLayer::idleUntilKey() {
    State& s = unguarded();
    if (!s.keyboard.empty()) {
        idle();
        return;
    }
    const PitTime tickEnds = nextTick();
    showChanges();
    s.platform.sleepUntilKey(tickEnds);
    s.wokeFor = s.platform.now();
    endIfQuitRequested();
}

void DeviceLayer::idleUntilDue(PitTime due) {
    State& s = unguarded();
    const PitTime tickEnds = nextTick();
    if (!s.keyboard.empty() || due <= tickEnds) {
        idle();
        return;
    }
    showChanges();
    s.platform.sleepUntilDue(due, tickEnds);
    // A platform that slept on past tickEnds woke on a later tick; programTime takes the
    // tick it woke in.
    s.wokeFor = std::min(s.platform.now(), tickEnds);
    endIfQuitRequested();
}

// What every sleep does before it sleeps: the page shows the picture and the keys of the
// moment the program is about to wait in.
void DeviceLayer::showChanges() {
    presentIfChanged();
    tellKeyOffer();
}

void DeviceLayer::presentIfChanged() {
    State& s = unguarded();
    if (s.presentedGeneration != s.framebuffer.generation) {
        s.platform.present(s.framebuffer);
        s.presentedGeneration = s.framebuffer.generation;
    }
}

void DeviceLayer::endIfQuitRequested() {
    if (unguarded().platform.quitRequested()) {
        endProgram();
    }
}

// Sleeps to the deadline; key presses are taken into the buffer (or trapped), but no hot-key
// action runs.
void DeviceLayer::waitWithoutActions(PitTime deadline) {
    State& s = unguarded();
    while (s.platform.now() < deadline) {
        s.keyboard.takeEvents();
        showChanges();
        sleepUntil(deadline);
        endIfQuitRequested();
    }
}

void DeviceLayer::sleepUntil(PitTime deadline) {
    State& s = unguarded();
    s.platform.sleepUntil(deadline);
    s.wokeFor = std::min(s.platform.now(), deadline);
}

// --- Files ---------------------------------------------------------------------------------

void DeviceLayer::allowListing(const NumberedListing& listing) {
    unguarded().files.allowListing(listing);
}

bool DeviceLayer::runCommand(std::string_view commandLine) {
    return unguarded().files.runCommand(commandLine);
}

bool DeviceLayer::openForReading(std::string_view name) {
    return unguarded().files.openForReading(name);
}

FileIdentity DeviceLayer::readIdentity() const {
    return view().files.readIdentity();
}

bool DeviceLayer::openForWriting(std::string_view name, WriteCondition condition) {
    return unguarded().files.openForWriting(name, condition);
}

bool DeviceLayer::atEndOfFile() {
    return unguarded().files.atEndOfFile();
}
std::string DeviceLayer::readTextLine() {
    return unguarded().files.readTextLine();
}
bool DeviceLayer::writeTextLine(std::string_view text) {
    return unguarded().files.writeTextLine(text);
}
bool DeviceLayer::closeFile() {
    return unguarded().files.closeFile();
}
void DeviceLayer::closeAllFiles() {
    unguarded().files.closeFile();
}
bool DeviceLayer::deleteFile(std::string_view name, const FileIdentity* unchangedFrom) {
    return unguarded().files.deleteFile(name, unchangedFrom);
}
FileOutcome DeviceLayer::lastFileOutcome() const {
    return view().files.lastOutcome();
}
bool DeviceLayer::fileExists(std::string_view name) const {
    return view().files.exists(name);
}
FileIdentity DeviceLayer::fileIdentity(std::string_view name) const {
    return view().files.identityOf(name);
}
std::vector<std::string> DeviceLayer::directoryNames() const {
    return view().files.names();
}
const std::filesystem::path& DeviceLayer::currentDirectory() const {
    return view().files.directory();
}

void DeviceLayer::endProgram() {
    closeAllFiles();
    throw ProgramEnded{};
}

} // namespace trainer
