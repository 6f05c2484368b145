/*
 * Describes the shape of run-engine frames: how many words follow a command, where each value of a
 * run block sits, and the sample timing and reading width that follow. Decode turns a frame's
 * words into a RunBlock, whose SampleSeconds passes the timer words on to TimerPeriodSeconds. The
 * tables are constant, so calls may come in any order.
 */
#include "EngineLayouts.h"

#include <algorithm>

namespace emu {

namespace {

struct Count {
    int n;
    std::vector<int> commands;
};

// Keyed by word count. A command belongs in one group, as WordCount takes the first match. The 152
// words of command 88 are 115 ahead of a 37-word run block.
const std::vector<Count>& Counts()
{
    static const std::vector<Count> kCounts = {
        {0, {1, 2, 31, 32, 35, 38, 39, 41, 47, 48, 49, 50, 62, 63, 65, 67, 97, 101, 102, 139, 144}},
        {1, {0, 40, 3, 103, 4, 10, 11, 12, 96, 33, 34, 46, 57, 74, 77, 83, 84, 86, 87, 91, 92, 93,
             94, 95, 116, 117, 118, 120, 121, 134, 141, 142, 145}},
        {2, {5, 7, 9, 64, 89, 111, 112, 126}},
        {3, {6, 8, 122, 123}},
        {4, {23, 43}},
        {5, {14, 90}},
        {6, {131, 133}},
        {7, {98, 128}},
        {8, {78}},
        {9, {73, 132}},
        {10, {25}},
        {13, {53, 58, 59}},
        {17, {100}},
        {21, {99}},
        {25, {75}},
        {30, {80}},
        {37, {13, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68, 72}},
        {43, {76}},
        {56, {69, 70, 71}},
        {152, {81, 82, 85, 88}},
    };
    return kCounts;
}

int W(const std::vector<uint16_t>& w, size_t i) { return i < w.size() ? w[i] : 0; }

}  // namespace

int EngineLayouts::WordCount(int command)
{
    for (const Count& c : Counts())
        if (std::find(c.commands.begin(), c.commands.end(), command) != c.commands.end()) return c.n;
    return -1;
}

bool EngineLayouts::IsRunBlockCommand(int command)
{
    // Commands 19 and 72 also carry 37 words but are not listed, so a count of 37 alone does not
    // mark a run block.
    static const int kBlock[] = {13, 15, 16, 17, 18, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68};
    return std::find(std::begin(kBlock), std::end(kBlock), command) != std::end(kBlock);
}

RunBlock RunBlock::Decode(const std::vector<uint16_t>& w, size_t f)
{
    RunBlock b;
    auto at = [&](int word) { return W(w, f + size_t(word - 1)); };  // 1-based word numbers
    b.initialCode = at(1);
    b.secondCode = at(2);
    b.secondFraction = at(3);
    // Word order differs between the pairs: 0x2345, 0x0001 gives 0x00012345 here, while stepB
    // needs 0x0001, 0x2345 for the same value.
    b.stepA = uint32_t(at(4)) | uint32_t(at(5)) << 16;
    b.stepB = uint32_t(at(6)) << 16 | uint32_t(at(7));
    b.sensitivity = at(8);
    b.range8 = at(9);
    b.timerReload = at(10);
    b.timerMode = at(11);
    b.timerDivider = uint32_t(at(12)) | uint32_t(at(13)) << 16;
    b.current[0] = at(14);
    b.current[1] = at(15);
    b.runWordA = uint32_t(at(16)) | uint32_t(at(17)) << 16;
    b.runWordB = at(18);
    b.runWordC = at(19);
    b.transferMode = at(20);
    b.runWordD = at(21);
    b.averagingCount = at(22);
    b.averagingShift = at(23);
    b.runWordF = at(24);
    b.segments = at(25);
    b.initPN = at(26);
    b.polarographic = at(27);
    b.trigger = at(28);
    for (int i = 0; i < 8; ++i) b.tail[i] = at(29 + i);
    b.last = at(37);
    return b;
}

double TimerPeriodSeconds(int reload, int mode, uint32_t divider)
{
    // The mask keeps the result within 1 to 65536 ticks. A reload of 15536 leaves 50000 ticks, 500
    // us in mode 0 and 6 ms in mode 1.
    double ticks = 65536.0 - double(reload & 0xFFFF);
    const double d = divider ? double(divider) : 1.0;
    switch (mode) {
    case 0: break;
    case 1: ticks *= 12; break;
    case 2: ticks *= d; break;
    default: ticks *= 12 * d; break;
    }
    return ticks * 1e-8;
}

int ReadingWidth(int transferMode)
{
    switch (transferMode % 10) {
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    default: return 2;
    }
}

double RunBlock::SampleSeconds() const
{
    // The 3.5 us is added to every conversion, not once per sample: a 500 us period averaged 4
    // times takes 2014 us.
    return (TimerPeriodSeconds(timerReload, timerMode, timerDivider) + 3.5e-6) * std::max(averagingCount, 1);
}

SineSetup SineSetup::Decode(const std::vector<uint16_t>& wire)
{
    // Wire order: [6], [1], [0], [2], [3], [4], [5].
    static const int kField[7] = {6, 1, 0, 2, 3, 4, 5};
    SineSetup s;
    // kField gives the destination, not the source: the first wire word lands in words[6] and the
    // third in words[0].
    for (size_t i = 0; i < 7; ++i) s.words[kField[i]] = W(wire, i);
    return s;
}

}  // namespace emu
