#pragma once

namespace trainer {

enum class Edition { Hi, Lo };

// The per-edition constants of the emulated display and its text layout.
struct ScreenProfile {
    Edition edition;
    const char* programName; // window title
    int width;               // graphics size in pixels
    int height;
    int colourCount; // 16 attributes through a palette, or 4 fixed colours
    bool palette;    // a palette of EGA codes is loaded at start-up
    int columns;     // text grid
    int rows;
    int windowTop; // working text window
    int windowBottom;
    int statusRow;
    int promptRow;
    int cardTop; // alphabet card window
    int cardBottom;
    bool textColours;
    bool nightSignalling;
    bool backgroundTones;
    float defaultAspect; // circle aspect when a step gives none
    int initialColour;   // text/drawing colour right after the screen mode is set
    // From a tone's due time to its sound through a sound server. The first tone after a rest
    // starts a new stream, which takes a few milliseconds to be placed on the sink's clock; the
    // rest is the room the tone has to be written in. The course's sine tones may be ended at
    // any moment (a key let go), so they are written only as they come due, and the program's
    // sound thread needs more room to be late in.
    int soundLatencyMs = 11;
};

} // namespace trainer
