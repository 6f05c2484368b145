/*
 * Measures the instrument's calibration constants and stores them in its memory. CalibrateAdc runs
 * the sequence: converter offsets and scales first, then the Fourier gains and phases, which are
 * computed with those fresh scales, then the write. Results collect in m_cal and become the
 * process-wide values only after the instrument has confirmed the write; otherwise the earlier
 * values are put back. m_bLinkOk carries link failures between the steps, m_bAdcTestOk decides
 * whether anything is written, and m_bFtOk is passed on to the encoder.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "control/ControlTexts.h"
#include "control/Fourier.h"
#include "control/Test23F.h"
#include "control/Test23FCommands.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkRetry.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"

using namespace HardwareCommand;

namespace {
// The multi-sine test signal: harmonic numbers and phases (degrees) of its twelve parts.
constexpr int kHarmonic[12] = {99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12};
constexpr int kPhase[12] = {75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12};
// Twelve parts of this size add up to at most 0.0849, about 27800 codes in the table, which stays
// within the 32768 available on either side of the middle.
constexpr float kAmplitude = 0.0070710676f;
// Ten samples more than the 5120 of a full period, so the table's end repeats its beginning.
constexpr int kTableSamples = 5130;
constexpr int kPoints = 512;

void Box(const std::string& text, const char* caption)
{
    ShowMessage(text, caption, MB_OK);
}
}  // namespace

// Turns a time into units of 10 ns and picks the finest stage whose count fits 16 bits; m_iReload
// is 65536 minus that count. 0.005 s is 500000 units, too many for stage 0, so stage 1 divides by
// 12 and gets 41666, a reload of 23870. Stages 0 and 1 leave m_uExtra as it was.
void CTest23F::SetTimeBase(float seconds)
{
    float t = seconds * 1e8f;
    // Converting a negative, NaN or too large float to an integer is undefined in C++, so these
    // become 0 or the maximum.
    auto whole = [](float x) -> uint64_t { return x > 0 ? (x < 1.8e19f ? uint64_t(x) : UINT64_MAX) : 0; };
    if (t < 65536) {
        m_iReload = int(65536 - whole(t));
        m_iStage = 0;
    } else if (t < 786432) {
        m_iReload = int(65536 - whole(t / 12));
        m_iStage = 1;
    } else {
        // Splits a long time into extra equal rounds that each fit 16 bits: 0.01 s is 1000000
        // units, giving 16 rounds of 62500 and a reload of 3036. From about 43 s the number of
        // rounds would itself outgrow 16 bits, and stage 3 divides the units by 12 first.
        uint64_t extra = whole(t / 65536) + 1;
        m_iStage = 2;
        if (extra >= 65536) {
            t = t / 12;
            extra = whole(t / 65536) + 1;
            m_iStage = 3;
        }
        extra = std::min<uint64_t>(extra, UINT32_MAX);
        m_uExtra = uint32_t(extra);
        m_iReload = int(65536 - std::min<uint64_t>(whole(t) / extra, 65536));
    }
}

// Averages a sum of 50000 readings, so callers must have set m_iAdcAverages to the same number.
// Code 32768 is zero volts: a mean of 49152 on a range of 10 is 5 V before off and fs are applied.
// Passing off 0 and fs 1 gives the uncorrected voltage.
double CTest23F::SumVolts(double sum, float range, float off, float fs) const
{
    return ((sum / 50000 - 32768) * range / 32768 - off) / fs;
}

// Each stage relies on the ones before it, so the order is fixed. A lost link abandons the run
// with m_bAdcTestOk at 0. A value outside its limits is replaced by a neutral one; for the
// offsets, the converter scales and ccCap this also clears m_bAdcTestOk, while the sensitivity and
// DAC scales fall back without failing the run.
void CTest23F::MeasureAdcCalibration()
{
    m_bAdcTestOk = 1;
    SetOutputRange(1);
    if (!m_bLinkOk) {
        ShowError(1);
        m_bAdcTestOk = 0;
        return;
    }
    FiltersOff();
    SetSensitivity(3);
    ::Sleep(2);
    CurrentUi().SetCursor(m_hWait);
    ZeroDacs();
    SetGainStages(0, 0, 0);
    SetEGainStages(0, 0, 0);
    SetAdcRanges(1, 1);
    SetSwitch93(1);
    SetSwitch92(0);
    SetSwitch91(0);
    ::Sleep(50);

    CalibrationBlock& c = m_cal;
    // Reads both converters raw (no calibration applied); false when the link went.
    auto readPair = [&](double* s1, double* s2) {
        m_iAdcChannel = 5;
        m_iAdcAverages = 50000;
        SendCommand(7);
        if (!m_bLinkOk) return false;
        *s1 = ReadLong();
        if (m_bLinkOk) *s2 = ReadLong();
        return m_bLinkOk != 0;
    };
    auto readOne = [&](int input, double* s) {
        m_iAdcChannel = input;
        m_iAdcAverages = 50000;
        SendCommand(7);
        if (!m_bLinkOk) return false;
        *s = ReadLong();
        return m_bLinkOk != 0;
    };
    // Each exit after the wait cursor is set goes through here, so the arrow comes back and the
    // caller sees the run as failed.
    auto lost = [&] {
        m_bAdcTestOk = 0;
        CurrentUi().SetCursor(m_hArrow);
    };
    double s1 = 0, s2 = 0;
    if (!readPair(&s1, &s2)) return lost();
    // The input is at zero here, so whatever is read is the offset itself. Entries 0 and 1 belong
    // to converters 1 and 2 at range setting 1, entries 2 and 3 to the same converters at setting
    // 0.
    c.off[0] = float(SumVolts(s1, m_fAdcRange1, 0, 1));
    c.off[1] = float(SumVolts(s2, m_fAdcRange2, 0, 1));
    SetSwitch93(0);
    ::Sleep(10);
    SetE2(9);
    ::Sleep(500);
    if (!readPair(&s1, &s2)) return lost();
    // The scale is the offset-free reading over the 9 V applied: 9.10 V read with an offset of
    // 0.01 V gives 9.09 / 9 = 1.01. The absolute value makes the input's polarity irrelevant.
    c.fs[0] = float(std::fabs(SumVolts(s1, m_fAdcRange1, c.off[0], 1) / 9));
    c.fs[1] = float(std::fabs(SumVolts(s2, m_fAdcRange2, c.off[1], 1) / 9));
    SetAdcRanges(0, 0);
    SetE2(0);
    ::Sleep(500);
    if (!readPair(&s1, &s2)) return lost();
    c.off[2] = float(SumVolts(s1, m_fAdcRange1, 0, 1));
    c.off[3] = float(SumVolts(s2, m_fAdcRange2, 0, 1));
    SetSwitch93(0);
    ::Sleep(10);
    SetE2(2.7f);
    ::Sleep(500);
    if (!readPair(&s1, &s2)) return lost();
    c.fs[2] = float(std::fabs(SumVolts(s1, m_fAdcRange1, c.off[2], 1) / 2.7));
    c.fs[3] = float(std::fabs(SumVolts(s2, m_fAdcRange2, c.off[3], 1) / 2.7));

    SetE2(0);
    SetGainStages(0, 0, 1);
    SetAdcRanges(1, 1);
    // The remaining stages convert with these members, so they must hold the new constants of
    // range setting 1, which has just been selected again.
    m_fAdcOff1 = c.off[0], m_fAdcFs1 = c.fs[0], m_fAdcOff2 = c.off[1], m_fAdcFs2 = c.fs[1];
    SetSensitivity(1);
    ::Sleep(10);
    double a = 0, b = 0;
    if (!readOne(1, &s1)) return lost();
    a = SumVolts(s1, m_fAdcRange1, m_fAdcOff1, m_fAdcFs1);
    SetE2(-9);
    ::Sleep(500);
    if (!readOne(1, &s1)) return lost();
    b = SumVolts(s1, m_fAdcRange1, m_fAdcOff1, m_fAdcFs1);
    // Moving E2 by 9 V should move input 1 by 0.9 V; 0.927 V gives 1.03. Using the difference of
    // two readings cancels any offset common to both.
    c.sens1Scale = float(std::fabs(b - a) / 0.9);
    // Written as a negated range so that NaN also takes the fallback.
    if (!(c.sens1Scale >= 1 && c.sens1Scale <= 1.25f)) c.sens1Scale = 1.02f;

    SetGainStages(0, 0, 0);
    SetE2(0);
    SetSensitivity(3);
    ::Sleep(500);
    m_iFilter[0] = 2, m_iFilter[1] = 0, m_iFilter[2] = 2;
    SendCommand(kCmdFilters);
    SetE1(0);
    SetE2(0);

    int passes = 0;
    // Each pass expects the two words to lie 5 V apart, so a difference of 4.9 V gives 0.98. Both
    // passes must fall between 0.85 and 1.15, yet only the second one's value is kept.
    for (int pass = 0; pass < 2; ++pass) {
        m_iE1Code = E1Code(1.0f);
        SetTimeBase(0.005f);
        SendCommand(kCmdIntegrate);
        if (!m_bLinkOk) return lost();
        float j = ReadWord();
        float n = m_bLinkOk ? ReadWord() : 0;
        if (!m_bLinkOk) return lost();
        auto v = [&](float w) { return ((double(w) - 32768) * m_fAdcRange1 / 32768 - m_fAdcOff1) / m_fAdcFs1; };
        double h = std::fabs(v(n) - v(j)) / 5;
        SetE1(0);
        if (h > 0.85 && h < 1.15) ++passes;
        c.ccCap = float(h);
    }

    static const int kStages[4][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 1}};
    // The swing expected on each output range when its scale is exactly 1; on range 3 a swing of
    // 2.004 V gives 1.01.
    static const double kDivisor[4] = {1.3, 1.984, 9.92, 1.984};
    for (int r = 2; r <= 5; ++r) {
        SetOutputRange(r);
        // This code and 268 below lie 32500 above and below the middle, 32768, so the difference
        // of the two readings holds no offset.
        m_iE1Code = 65268;
        SendCommand(3);
        ::Sleep(2);
        SetGainStages(kStages[r - 2][0], kStages[r - 2][1], kStages[r - 2][2]);
        if (!readOne(2, &s1)) return lost();
        a = SumVolts(s1, m_fAdcRange1, m_fAdcOff2, m_fAdcFs2);
        m_iE1Code = 268;
        SendCommand(3);
        ::Sleep(2);
        if (!readOne(2, &s1)) return lost();
        b = SumVolts(s1, m_fAdcRange1, m_fAdcOff2, m_fAdcFs2);
        c.dacScale[r - 2] = float(std::fabs(b - a) / kDivisor[r - 2]);
    }
    SetGainStages(0, 0, 0);
    SetE1(0);
    m_iSelectChannel = 5;
    SendCommand(kCmdSelectInput);

    using namespace ControlText;
    auto fail = [&](const char* fmt, const char* caption, float value) {
        Box(Format(fmt, double(value)), caption);
    };
    // The commas keep the message, the neutral value and the cleared flag under one condition. No
    // check returns early, so one run can show several messages.
    if (std::fabs(c.off[0]) > m_fOffsetLimit) fail(kAdcOffset1, kAdcOffset1Caption, c.off[0]), c.off[0] = 0, m_bAdcTestOk = 0;
    if (std::fabs(c.off[1]) > m_fOffsetLimit) fail(kAdcOffset2, kAdcOffset2Caption, c.off[1]), c.off[1] = 0, m_bAdcTestOk = 0;
    if (!(c.fs[0] <= m_fScaleMax && c.fs[0] >= m_fScaleMin)) fail(kAdcScale1, kAdcScale1Caption, c.fs[0]), c.fs[0] = 1, m_bAdcTestOk = 0;
    if (!(c.fs[1] <= m_fScaleMax && c.fs[1] >= m_fScaleMin)) fail(kAdcScale2, kAdcScale2Caption, c.fs[1]), c.fs[1] = 1, m_bAdcTestOk = 0;
    if (passes < 2) fail(kCcCap, kCcCapCaption, c.ccCap), c.ccCap = 1, m_bAdcTestOk = 0;
    // A DAC scale out of range is reported and set to 1 but leaves m_bAdcTestOk alone, so the
    // block can still be stored.
    for (int i = 0; i < 3; ++i)
        if (!(c.dacScale[i] <= 1.5f && c.dacScale[i] >= 0.5f)) fail(kDacScale[i], kDacScaleCaption[i], c.dacScale[i]), c.dacScale[i] = 1;
    // The last range gets no message and only has to be finite and positive.
    if (!std::isfinite(c.dacScale[3]) || c.dacScale[3] <= 0) c.dacScale[3] = 1;

    // Changes a process-wide value directly rather than through m_cal, which is why CalibrateAdc
    // saves and restores it separately.
    g_fDacGain = 1;
    ReadDacGainFactor();
    CurrentUi().SetCursor(m_hArrow);
}

// Divides the complex value p by the reference r. The current is recorded with its sign reversed,
// so an ideal ratio is -1000: gain 1 and an angle of 180 degrees, which is reported as phase 0. An
// angle of -179 gives c = 359, wrapped to -1, hence a phase of 1. ok is only ever cleared, so one
// flag can gather the verdict of several calls; gain and phase are written even when the check
// fails.
void CTest23F::FtComponent(float pRe, float pIm, float rRe, float rIm, float* gain, float* phase, int* ok)
{
    double den = double(rRe) * rRe + double(rIm) * rIm;
    double re = (double(pRe) * rRe + double(pIm) * rIm) / den;
    double im = (double(pIm) * rRe - double(pRe) * rIm) / den;
    double m = std::hypot(re, im);
    double a = std::atan2(im, re) * 180 / 3.1415927f;
    double c = 180 - a;
    if (c > 180) c -= 360;
    double ph = -c;
    *gain = float(m / 1000);
    *phase = float(ph);
    // A reference bin of 0 gives no ratio at all: that fails as well.
    if (!std::isfinite(m) || !std::isfinite(ph) || m < 980 || m > 1020 || ph < -3 || ph > 3) *ok = 0;
}

void CTest23F::MeasureFtCalibration()
{
    // Stays 0 until all points have arrived, so each return on a lost link counts as a failed
    // measurement.
    m_bFtOk = 0;
    SetOutputRange(3);
    ::Sleep(3);
    // The table: twelve sines over a period of 5120 samples.
    std::vector<uint8_t> table;
    table.reserve(2 * kTableSamples);
    for (int p = 0; p < kTableSamples; ++p) {
        double sum = 0;
        for (int i = 0; i < 12; ++i) {
            float arg = float(p) * float(kHarmonic[i]) * 0.0012271845f + float(kPhase[i]) * 0.017453292f;
            sum += double(kAmplitude) * double(SinF(arg));
        }
        // The sign is inverted and one code is 3.0517e-6: a sum of 0.01 lies 3277 codes below the
        // middle, at 29491.
        int sample = int(std::clamp(32768 - sum / 3.0517e-6 + 0.001, 0.0, 65535.0));
        table.push_back(uint8_t(sample & 0xFF));
        table.push_back(uint8_t(sample >> 8));
    }
    // For the full table of 10260 bytes the wait comes to 890 + 1000 ms. Only the arrival of the
    // reply counts; its value is not looked at.
    auto sendTable = [&](int w0, int w1, const std::vector<uint8_t>& bytes) {
        m_iSineWords[0] = w0, m_iSineWords[1] = w1, m_iSineWords[2] = 0;
        SendCommand(kCmdSineTable);
        if (!m_bLinkOk) return false;
        // The acknowledgement waits as long as the table takes on the line, plus a second.
        uint32_t ms = uint32_t(bytes.size() * 10000 / 115200) + 1000;
        if (!m_port.WriteBlock(bytes.data(), bytes.size())) return (m_bLinkOk = 0), false;
        m_port.ReadByteTimed(ms);
        if (m_port.m_bTimedOut) m_bLinkOk = 0;
        return m_bLinkOk != 0;
    };
    if (!sendTable(5121, 0, table)) return;
    const std::vector<uint8_t> mid = {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80};
    if (!sendTable(4, 32766, mid)) return;
    ::Sleep(10);
    SendCommand(kCmdCellOff);
    ::Sleep(6);
    SetE1(0);
    SetE2(0);
    SetInputMode(2, 1, 1, 0);
    ::Sleep(20);
    m_iEGain[0] = 0, m_iEGain[1] = 1, m_iEGain[2] = 0;
    SendCommand(123);
    ::Sleep(5);
    m_iFilter[0] = 2, m_iFilter[1] = 0, m_iFilter[2] = 0;
    SendCommand(kCmdFilters);
    SetTimeBase(2e-7f);
    m_uBlockCount = 254;
    m_iBlockPoints = kPoints;
    m_iBlockWord19 = 4;
    m_iBlockMode = 0;
    m_fBlockWord25 = 255;
    m_iBlockSettings[0] = 0, m_iBlockSettings[1] = 10, m_iBlockSettings[2] = kPoints;
    SendCommand(kCmdAcquire);
    if (!m_bLinkOk) return;
    // Divisor that turns each sum into a mean code: 1016, the product of m_uBlockCount and
    // m_iBlockWord19 set above, so a change there must be followed here.
    const double n = (255 - 1) * 4;
    std::vector<float> current(kPoints), potential(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        double s1 = ReadLong();
        double s2 = m_bLinkOk ? ReadLong() : 0;
        if (!m_bLinkOk) return;
        // With 1 V on both converters and scales of 1, current is -0.0001 and potential 0.1, which
        // is the ratio of -1000 that FtComponent expects.
        current[size_t(i)] = float(-((s1 / n - 32768) * m_fAdcRange1 / 32768) * 0.0001 / m_cal.fs[0]);
        potential[size_t(i)] = float(((s2 / n - 32768) * m_fAdcRange1 / 32768) / 10 / m_cal.fs[1]);
    }
    std::copy(current.begin(), current.end(), m_fRe);
    std::fill(m_fIm, m_fIm + kPoints, 0.0f);
    FourierTransform(m_fRe, m_fIm, kPoints);
    // The transform works in place, so the reference bins must be copied out before potential
    // overwrites the arrays. Harmonic h is read from bin h, which holds only while the 512 points
    // span one period of the table.
    for (int i = 0; i < 12; ++i) m_fRefRe[i] = m_fRe[kHarmonic[i]], m_fRefIm[i] = m_fIm[kHarmonic[i]];
    std::copy(potential.begin(), potential.end(), m_fRe);
    std::fill(m_fIm, m_fIm + kPoints, 0.0f);
    // Has to be 1 before the loop, because FtComponent can only clear it.
    m_bFtOk = 1;
    FourierTransform(m_fRe, m_fIm, kPoints);
    for (int i = 0; i < 12; ++i)
        FtComponent(m_fRe[kHarmonic[i]], m_fIm[kHarmonic[i]], m_fRefRe[i], m_fRefIm[i], &m_cal.ftGain[i],
                    &m_cal.ftPhase[i], &m_bFtOk);
    if (!m_bFtOk) Box(ControlText::kFtError, ControlText::kCaptionInform);
}

// The timeout is tested as well as the value, so whatever the read returns after a timeout cannot
// pass for the expected byte.
int CTest23F::AwaitByte(int expected, uint32_t ms)
{
    int b = m_port.ReadByteTimed(ms);
    return !m_port.m_bTimedOut && b == expected;
}

// The instrument must echo four bytes in turn, then send 1 before the data and 1 again after it.
// Only that last 1 makes the result true; any other outcome shows a message and returns false.
bool CTest23F::WriteMemory(int address, const std::vector<uint8_t>& bytes)
{
    m_iCalAddr = address;
    m_iCalCount = int(bytes.size());
    SendCommand(kCmdWriteCalibration);
    if (!m_bLinkOk) {
        ShowError(1);
        return false;
    }
    struct Step { int byte; uint32_t ms; };
    static const Step kExchange[4] = {{90, 10000}, {170, 1000}, {0, 1000}, {255, 1000}};
    for (int i = 0; i < 4; ++i) {
        WriteByte(kExchange[i].byte);
        if (!AwaitByte(kExchange[i].byte, kExchange[i].ms)) {
            // The message index is the exchange step, so a wrong echo of 170 shows the second
            // text.
            Box(ControlText::kWriteErrors[i], ControlText::kCaptionInformation);
            return false;
        }
    }
    if (!AwaitByte(1, 10000)) {
        Box(ControlText::kWriteErrors[4], ControlText::kCaptionInformation);
        return false;
    }
    for (uint8_t b : bytes) WriteByte(b);
    if (!AwaitByte(1, 10000)) {
        Box(ControlText::kCalibrationNotSaved, ControlText::kCaptionInformation);
        return false;
    }
    Box(ControlText::kCalibrationSaved, ControlText::kCaptionInformation);
    return true;
}

void CTest23F::CalibrateAdc()
{
    // Nothing of what is measured counts until the instrument has stored it.
    const CalibrationBlock before = CurrentCalibration();
    const float gainBefore = g_fDacGain;
    // Starting from the current values means that anything a broken-off run did not reach keeps
    // its old value in m_cal.
    m_cal = before;
    m_bCalibrating = 1;
    m_port.m_nModel = m_iModel;
    m_bLinkOk = HandshakeWithRetries(m_port);
    bool saved = false;
    if (!m_bLinkOk) {
        ShowError(1);
    } else {
        m_iSine[0] = 0, m_iSine[1] = 0, m_iSine[2] = 1, m_iSine[3] = 5368, m_iSine[4] = 0, m_iSine[5] = 0, m_iSine[6] = 0;
        SendCommand(kCmdSine);
        ::Sleep(100);
        MeasureAdcCalibration();
        if (m_bAdcTestOk) {
            // A failed Fourier measurement does not stop the write; m_bFtOk tells the encoder
            // about it.
            MeasureFtCalibration();
            ::Sleep(50);
            const CalibrationWords words = EncodeCalibrationBlock(m_cal, m_bFtOk);
            std::vector<uint8_t> bytes;
            // Low byte first.
            for (uint16_t w : words) bytes.push_back(uint8_t(w & 0xFF)), bytes.push_back(uint8_t(w >> 8));
            saved = WriteMemory(0, bytes);
            // Applies the decoded words instead of m_cal, so the running program uses the values
            // exactly as rounded for storage, the same ones a later load would give.
            if (saved) ApplyCalibrationBlock(DecodeCalibrationBlock(words.data()));
        }
    }
    m_bCalibrating = 0;
    // Reached for a lost link, a failed test and a refused write alike. m_fRefVolts is derived
    // from the DAC gain, so it is recomputed after the gain is restored.
    if (!saved) {
        ApplyCalibrationBlock(before);
        g_fDacGain = gainBefore;
        m_fRefVolts = 5 * g_fDacGain;
    }
}
