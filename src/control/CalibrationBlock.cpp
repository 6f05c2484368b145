/*
 * Translates between the 38 raw words, the CalibrationBlock struct and the global calibration
 * values. Encoding and decoding share one word layout: offsets 0 to 3, full-scale factors 4 to 7,
 * then two single factors, DAC scales 10 to 13, gains 14 to 25 and phases 26 to 37.
 * CurrentCalibration and ApplyCalibrationBlock use matching field orders, so a change on one side
 * needs the same change on the other.
 */
#include "control/CalibrationBlock.h"

#include <algorithm>
#include <cmath>

#include "link/CalibrationGlobals.h"

namespace {
uint16_t Word(double x)
{
    // Written as a negated test so that NaN also ends up as 0.
    if (!(x > 0)) return 0;
    // The limit comes before the cast because converting a double beyond the range of uint16_t is
    // undefined; fractions are cut off, not rounded.
    return x >= 65535 ? 65535 : uint16_t(x);
}
// Offsets are centred on 32768: 0 gives 32768, -1 gives 0, and 1 would give 65536 and is held at
// 65535.
uint16_t OffsetWord(float x) { return Word(double(x) * 32768 + 32768); }
uint16_t FactorWord(float x) { return Word(double(x) * 32768); }
float Factor(uint16_t w)
{
    float f = float(w) / 32768;
    return f > 0 ? f : 1.0f;
}
}  // namespace

CalibrationBlock DecodeCalibrationBlock(const uint16_t* w)
{
    CalibrationBlock b;
    for (int i = 0; i < 4; ++i) b.off[i] = float(int(w[i]) - 32768) / 32768;
    for (int i = 0; i < 4; ++i) b.fs[i] = Factor(w[4 + i]);
    b.sens1Scale = Factor(w[8]);
    b.ccCap = Factor(w[9]);
    for (int i = 0; i < 4; ++i) b.dacScale[i] = Factor(w[10 + i]);
    for (int i = 0; i < 12; ++i) b.ftGain[i] = float(w[14 + i]) / 30000;
    for (int i = 0; i < 12; ++i) b.ftPhase[i] = float(int(w[26 + i]) - 32768) / 1000;
    return b;
}

CalibrationWords EncodeCalibrationBlock(const CalibrationBlock& b, int ftOk)
{
    CalibrationWords w{};
    for (int i = 0; i < 4; ++i) w[size_t(i)] = OffsetWord(b.off[i]);
    for (int i = 0; i < 4; ++i) w[size_t(4 + i)] = FactorWord(b.fs[i]);
    w[8] = FactorWord(b.sens1Scale);
    w[9] = FactorWord(b.ccCap);
    for (int i = 0; i < 4; ++i) w[size_t(10 + i)] = FactorWord(b.dacScale[i]);
    for (int i = 0; i < 12; ++i) {
        w[size_t(14 + i)] = ftOk ? Word(double(b.ftGain[i]) * 30000) : 30000;
        w[size_t(26 + i)] = ftOk ? Word(double(b.ftPhase[i]) * 1000 + 32768) : 32768;
    }
    return w;
}

CalibrationBlock CurrentCalibration()
{
    CalibrationBlock b;
    const float off[4] = {g_fAdcOff1, g_fAdcOff2, g_fAdcOff1Lo, g_fAdcOff2Lo};
    const float fs[4] = {g_fAdcFs1, g_fAdcFs2, g_fAdcFs1Lo, g_fAdcFs2Lo};
    std::copy(off, off + 4, b.off);
    std::copy(fs, fs + 4, b.fs);
    b.sens1Scale = g_fSens1Scale;
    b.ccCap = g_fCcCap;
    std::copy(g_fDacScale, g_fDacScale + 4, b.dacScale);
    std::copy(g_fFtGain, g_fFtGain + 12, b.ftGain);
    std::copy(g_fFtPhase, g_fFtPhase + 12, b.ftPhase);
    return b;
}

void ApplyCalibrationBlock(const CalibrationBlock& b)
{
    g_fAdcOff1 = b.off[0], g_fAdcOff2 = b.off[1], g_fAdcOff1Lo = b.off[2], g_fAdcOff2Lo = b.off[3];
    g_fAdcFs1 = b.fs[0], g_fAdcFs2 = b.fs[1], g_fAdcFs1Lo = b.fs[2], g_fAdcFs2Lo = b.fs[3];
    g_fSens1Scale = b.sens1Scale;
    g_fCcCap = b.ccCap;
    std::copy(b.dacScale, b.dacScale + 4, g_fDacScale);
    std::copy(b.ftGain, b.ftGain + 12, g_fFtGain);
    std::copy(b.ftPhase, b.ftPhase + 12, g_fFtPhase);
}
