#pragma once

#include <cstdint>

// The page's side of the web backend (library_signal.js); only WebPlatform calls these.
extern "C" {
void signal_attach();
double signal_clock_ms();
// Yields to the browser for at most this long (an infinite time: until a key press); a key
// press ends it early.
void signal_wait(double milliseconds);
int signal_take_key(char* code, int codeSize, char* key, int keySize);
// The whole screen in RGBA, of which only the given area has changed.
void signal_show(const std::uint8_t* rgba, int width, int height, int x, int y, int areaWidth,
                 int areaHeight);
// edgeMs 0: the speaker's square wave; else a sine whose edges rise and fall over edgeMs.
void signal_tone(double startMs, double lengthMs, double hertz, double edgeMs);
void signal_end_tone(double atMs);
void signal_ended();
// The keys the program's wait takes (code TAB key lines), for the page's on-screen keys.
void signal_offer_keys(const char* keys, int everyKey, int typedLine);
}
