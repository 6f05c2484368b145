#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

// The instrument's own reading of the run engine's frames: the word count each counted
// command carries and named views of the larger blocks. Kept apart from the host's table on
// purpose, so a slip on either side shows in a test.
namespace EngineLayouts {
// Words after the count of a run-engine command; -1 when the number travels bare.
int WordCount(int command);
bool IsRunBlockCommand(int command);  // the commands carrying the 37-word run block
}  // namespace EngineLayouts

// The 37-word run-parameter block, words joined where the host splits a 32-bit value.
struct RunBlock {
    int initialCode = 0;        // word 1
    int secondCode = 0;         // word 2
    int secondFraction = 0;     // word 3
    uint32_t stepA = 0;         // words 4 (low), 5 (high)
    uint32_t stepB = 0;         // words 6 (high), 7 (low)
    int sensitivity = 0;        // word 8
    int range8 = 0;             // word 9
    int timerReload = 0;        // word 10: 65536 minus the timer ticks per period
    int timerMode = 0;          // word 11: 0 10 ns ticks, 1 /12, 2 with divider, 3 /12 with divider
    uint32_t timerDivider = 0;  // words 12, 13
    int current[2] = {0, 0};    // words 14, 15
    uint32_t runWordA = 0;      // words 16, 17
    int runWordB = 0, runWordC = 0;  // 18, 19
    int transferMode = 0;       // 20
    int runWordD = 0;           // 21
    int averagingCount = 0;     // 22
    int averagingShift = 0;     // 23
    int runWordF = 0;           // 24
    int segments = 0;           // 25
    int initPN = 0;             // 26
    int polarographic = 0;      // 27
    int trigger = 0;            // 28
    int tail[8] = {};           // 29..36
    int last = 0;               // 37

    // Words missing from a short frame read as 0.
    static RunBlock Decode(const std::vector<uint16_t>& words, size_t first = 0);
    // Seconds between samples by the block's timer words and averaging count.
    double SampleSeconds() const;
};

// The sample timer's period in seconds: (65536 - reload) ticks of 10 ns, 12 times that in
// modes 1 and 3, times the divider (0 read as 1) in modes 2 and 3.
double TimerPeriodSeconds(int reload, int mode, uint32_t divider);

// Bytes of one reading in a transfer mode: its last digit 3, 4 or 5 sends that many, the
// others 2.
int ReadingWidth(int transferMode);

// A swept output index that passes the end of its window [low, high] the sweep is heading
// for is reflected back inside and the sweep turns. Only that end turns it: a sweep that
// starts beyond the other end (Init E outside the window) runs through the window to the far
// limit first, as its first segment asks.
inline void ReflectIntoWindow(long& index, int& direction, long low, long high)
{
    if (direction > 0 && index > high) {
        index = 2 * high - index;
        direction = -1;
    } else if (direction < 0 && index < low) {
        index = 2 * low - index;
        direction = 1;
    }
}

// The sine generator words of commands 98 and 128, back in their field order.
struct SineSetup {
    int words[7] = {};  // SineWords[0..6]
    static SineSetup Decode(const std::vector<uint16_t>& wire);
};

}  // namespace emu
