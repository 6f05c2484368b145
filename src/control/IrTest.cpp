// The iR compensation test: measures Ru and RC of the cell at Test E, then raises the
// compensation level towards the target while the current's answer to a small step stays
// free of ringing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/EcApp.h"
#include "app/Globals.h"
#include "control/ControlTexts.h"
#include "control/Fourier.h"
#include "control/IrCompDialog.h"
#include "control/IrTestMath.h"
#include "link/LinkRetry.h"
#include "control/Test23F.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"

namespace {
// These are the dialog's control ids. ShowResults fills the first two, Ramp and Fail also write
// the level and the uncompensated resistance, and Ramp ticks the last one.
constexpr int kIdRu = 370, kIdRc = 371, kIdLevel = 353, kIdUncompR = 354, kIdNextRun = 372;
constexpr int kSinePoints = 512;
constexpr int kTableSamples = 5130, kTableLength = 5121;

// Code 32768 is 0 V and code 0 is -10 V, so one code is about 0.3 mV. The argument is a double
// because averaged readings carry fractions of a code.
double ConverterVolts(double code) { return (code - 32768.0) / 32768.0 * 10.0; }

std::string Percent(double level, const char* format) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, level);
    return buf;
}

// The level stopped where the run's current range could no longer measure the step's
// current: the user learns why, and which range would hold it at the level that was tried.
void SayRangeTooSensitive(double amplitude, int optionCode, double ru, double rf, double tried,
                          double kept) {
    // The current follows from the resistance left uncompensated: 0.05 V across 100 ohm at 80 % is
    // 0.05 / (100 * 0.2) = 2.5 mA. The floor of 0.01 keeps the divisor above zero when the tried
    // level is 100 % or more.
    const double amps = amplitude / (ru * std::max(1.0 - tried / 100.0, 0.01));
    const double holding = IrTestMath::SensitivityHolding(amps, optionCode);
    char text[640];
    if (holding > 0)
        std::snprintf(text, sizeof text, ControlText::kIrRangeTooSensitive, amps, tried, 1.0 / rf, kept,
                      holding);
    else
        std::snprintf(text, sizeof text, ControlText::kIrNoRangeHoldsStep, amps, tried, 1.0 / rf, kept);
    ShowMessage(text, ControlText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
}
}  // namespace

using namespace IrTestMath;

void CIRComp2::WriteWord(int w) {
    m_port.WriteByte(w & 0xFF);
    m_port.WriteByte((w >> 8) & 0xFF);
}

void CIRComp2::Wait(uint32_t ms) { ::Sleep(ms); }

// Sends the handshake, the command word, the count of parameter words and then the words, low byte
// first. The parameters come from members, so a caller must set those before the call. When the
// handshake fails nothing of the command is written, and m_linkOk tells the caller not to wait for
// an answer.
void CIRComp2::SendCommand(int command) {
    m_port.m_nModel = m_model;
    // A handshake whose answer a busy machine took past its window is tried again, as every
    // other command's is; a link that already failed this test gets one try, so its end is short.
    m_linkOk = m_lost ? m_port.Handshake() : HandshakeWithRetries(m_port);
    if (!m_linkOk) {
        // Stays set until the next OnTest, so the commands that follow, those of EndTest included,
        // get a single handshake each.
        m_lost = true;
        return;
    }
    std::vector<int> words;
    // A listed command without parameters still sends a count of zero. A command that reaches the
    // default case sends its own word and no count.
    bool counted = true;
    switch (command) {
    case 0: words = {m_gainIndex}; break;
    case 1: case 2: case 35: case 38: case 39: break;
    case 3: words = {m_stepCode1}; break;
    case 4: words = {m_testECode}; break;
    case 5: words = {m_testECode, m_biasFlag}; break;
    case 6: words = {m_switchWord[0], m_switchWord[1], m_switchWord[2]}; break;
    case 8: words = {m_gainSwitch[0], m_gainSwitch[1], m_gainSwitch[2]}; break;
    case 23: words = {m_sineWords[0], m_sineWords[1], m_sineWords[2]}; break;
    case 44: case 45:
        words = {m_stepCode1, m_stepCode2, m_sampleTimer, m_stepWord4, m_averages, 1, m_pointCount};
        break;
    case 46: words = {m_compRangeX10}; break;
    case 56:
        // Words not assigned below must go out as zeros, since the block has a fixed length of 37.
        // The 32-bit m_sineCountWord is split into a low word followed by a high word.
        words.assign(37, 0);
        words[9] = m_sampleTimer;
        words[15] = m_sineCountWord & 0xFFFF;
        words[16] = (m_sineCountWord >> 16) & 0xFFFF;
        words[17] = kSinePoints;
        words[18] = m_sineWord19;
        words[24] = m_sineAverages;
        break;
    case 57: words = {m_levelCode}; break;
    case 74: words = {m_outputRange}; break;
    case 95: words = {m_fourElectrodeWord}; break;
    case 120: words = {m_packedGain}; break;
    case 123: words = {m_potentialGain[0], m_potentialGain[1], m_potentialGain[2]}; break;
    default: counted = false; break;
    }
    WriteWord(command);
    if (!counted) return;
    WriteWord(int(words.size()));
    for (int w : words) WriteWord(w);
}

// Runs Prepare, one of the two measurements and then Ramp, with each stage depending on the one
// before. Fail(1) reports a stage that returned false, while Fail(0) reports a cell whose figures
// cannot be used and leaves m_lost alone, so the closing commands keep their handshake retries.
void CIRComp2::OnTest() {
    if (!UpdateData(true)) return;
    m_lost = false;
    m_port.m_nModel = m_model;
    if (!HandshakeWithRetries(m_port)) {
        ShowError(1);
        GotoDlgCtrl(367);
        return;
    }
    CurrentUi().SetCursor(m_waitCursor);
    // A zero offset is the sign that the calibration has not been loaded yet. It must be in place
    // before SendTestPotential and the sine conversion use the calibration globals.
    if (g_fAdcOff1 == 0) {
        CTest23F cal;
        cal.m_iModel = m_model;
        cal.m_hArrow = m_arrowCursor;
        cal.m_hWait = m_waitCursor;
        cal.LoadCalibration();
    }
    double ru = 0, rc = 0;
    // The && skips the measurement if Prepare fails. ru and rc hold results only when the chosen
    // method returned true.
    const bool measured = Prepare() && (UsesStepMethod(m_stepAmplitude, m_optionCode)
                                            ? RunStepTest(&ru, &rc)
                                            : RunMultiSineTest(&ru, &rc));
    if (!measured) {
        Fail(1);
        return;
    }
    // A flat or open cell leaves nothing to fit.
    if (!std::isfinite(ru) || !std::isfinite(rc) || ru <= 0 || rc <= 0) {
        Fail(0);
        return;
    }
    if (!Ramp(ru, rc)) Fail(1);
}

// The step of +-Amplitude/2 on the step DAC.
void CIRComp2::SendStep() {
    // An amplitude of 0.05 V gives the codes 32518 and 33018. Command 3 sends just the first,
    // where the step starts; the second travels with the acquisition commands 44 and 45.
    m_stepCode1 = StepCode(-m_stepAmplitude / 2.0);
    m_stepCode2 = StepCode(m_stepAmplitude / 2.0);
    SendCommand(3);
    Wait(50);
}

// Stores the code as well as sending it, because command 5 in the multi-sine test sends
// m_testECode again together with the bias flag.
void CIRComp2::SendTestPotential(uint32_t waitMs) {
    const TestPotential e = TestPotentialCode(m_testE, g_fDacGain);
    m_testECode = e.code;
    m_testEFraction = e.fraction;
    SendCommand(4);
    Wait(waitMs);
}

bool CIRComp2::Prepare() {
    if (m_knockCount != 0) {
        SendCommand(35);
        Wait(1000);
    }
    SendStep();
    SendTestPotential(50);
    // The level and the compensation range are taken to zero before the measurement, so that ru
    // and rc describe the cell without compensation.
    m_levelCode = 0;
    SendCommand(57);
    Wait(50);
    m_compRangeX10 = 0;
    SendCommand(46);
    Wait(50);
    m_switchWord[0] = 2, m_switchWord[1] = 0, m_switchWord[2] = 1;
    SendCommand(6);
    Wait(50);
    m_compSwitch = 0;
    SendCommand(39);
    Wait(50);
    m_gainSwitch[0] = m_gainSwitch[1] = m_gainSwitch[2] = 0;
    SendCommand(8);
    Wait(50);
    SendCommand(2);
    Wait(50);
    if (g_bFourElectrodeMode) {
        m_fourElectrodeWord = 1;
        SendCommand(95);
        Wait(50);
    }
    return m_linkOk != 0;
}

// One step acquisition (command 44): the baseline, then the points into m_y as converter
// codes; the peak is the largest excursion in volts at the converter.
bool CIRComp2::Transient(int ticks, int averages, int points, float* baseline, float* peak) {
    // The caller must have set m_stepWord4, which goes out in the same command. A tick is 10 ns:
    // 100 ticks give the 1 us spacing that RunStepTest uses as kDt.
    m_sampleTimer = SampleTimerWord(ticks);
    m_averages = averages;
    m_pointCount = points;
    SendCommand(44);
    if (!m_linkOk) return false;
    m_y.assign(size_t(points), 0.0f);
    auto read = [&](float* v) {
        // Each value arrives as the sum over all averages, so it is divided by their number to get
        // back to a converter code. A timeout ends the read at once and leaves the rest of m_y at
        // zero.
        const float sum = m_port.ReadUInt24();
        if (m_port.m_bTimedOut) return false;
        *v = sum / float(averages);
        return true;
    };
    if (!read(baseline)) return false;
    // The starting values lie at the opposite ends of the code range, so the first sample replaces
    // them. The baseline is not part of the peak.
    float hi = 0, lo = 65535;
    for (int i = 0; i < points; ++i) {
        if (!read(&m_y[size_t(i)])) return false;
        hi = std::max(hi, m_y[size_t(i)]);
        lo = std::min(lo, m_y[size_t(i)]);
    }
    *peak = float(std::max(std::fabs(ConverterVolts(hi)), std::fabs(ConverterVolts(lo))));
    return true;
}

// Finds the range, then fits a straight line to the logarithm of the decaying current. The slope
// gives RC and the value at time zero gives Ru. A slow cell gets a second, longer acquisition for
// RC alone.
bool CIRComp2::RunStepTest(double* ru, double* rc) {
    constexpr double kDt = 1e-6;
    int t = 3;
    m_gainIndex = 3;
    m_rangeDown = 0;
    float baseline = 0, peak = 0;
    // Coarse ranging on short transients, then the fine one on the full millisecond.
    for (int fine = 0; fine < 2; ++fine) {
        // A step down during the coarse pass must not count in the fine pass, where StepRanging
        // would take it as a reason to stop at the first weak signal.
        m_rangeDown = 0;
        // t counts range and extra gain as one ladder. Below the split it is the range itself;
        // from the split on the range is t - 1 with the third gain switch on. With t = 4 the
        // coarse pass uses range 4 and the fine pass uses range 3 plus the switch.
        const int split = fine ? 4 : 6;
        for (;;) {
            m_switchWord[1] = std::clamp(5 - m_gainIndex, 0, 6);
            SendCommand(6);
            if (fine) Wait(10);
            m_gainIndex = t < split ? t : t - 1;
            m_gainSwitch[2] = t < split ? 0 : 1;
            SendCommand(0);
            if (fine) Wait(10);
            SendCommand(8);
            Wait(50);
            m_stepWord4 = 10;
            // The fine pass takes 1000 points of 1 us. The added 0.001 keeps a quotient such as
            // 999.9999 from being cut to 999.
            const int points = fine ? int(0.001 / kDt + 0.001) : 100;
            if (!Transient(100, fine ? 256 : 16, points, &baseline, &peak)) return false;
            const RangeStep r =
                StepRanging(peak, t, m_rangeDown != 0, fine ? 9.0 : 3.0, fine ? 0.25 : 0.15);
            t = r.t;
            m_rangeDown = r.rangedDown;
            if (r.stop) break;
        }
    }
    // Turns converter volts into amperes for the index at which the ranging stopped, so it must be
    // computed after the loops.
    const double scale = 1.0 / SensitivityFromIndex(t, m_optionCode);
    // Works in place on m_y: codes become current changes, and these become logarithms. It can
    // therefore run once per acquisition. The baseline is captured by reference, so the second
    // call sees the one read by the second Transient.
    auto fitRc = [&](int points, double dt, double hi, double lo, int minWidth, bool absolute,
                     double* intercept) {
        const double i0 = ConverterVolts(baseline) * scale;
        m_x.assign(size_t(points), 0.0f);
        for (int i = 0; i < points; ++i) {
            double d = i0 - ConverterVolts(m_y[size_t(i)]) * scale;
            if (absolute) d = std::fabs(d);
            // No current change at all (a flat or open cell) must not reach the logarithm.
            m_y[size_t(i)] = float(d > 0 ? d : 1e-9);
        }
        // The window is searched before the logarithm is taken, because hi and lo are fractions of
        // the peak current.
        const FitWindow win = DecayWindow(m_y.data(), points, hi, lo, minWidth);
        for (int i = 0; i < points; ++i) {
            // The first sample lies one interval after the step, so time starts at dt. Starting at
            // zero would shift the intercept, and Ru with it.
            m_x[size_t(i)] = float((i + 1) * dt);
            m_y[size_t(i)] = std::log(m_y[size_t(i)]);
        }
        const LineFit f = FitLine(m_x.data(), m_y.data(), win.v, win.w);
        if (intercept) *intercept = f.intercept;
        // The slope is -1/RC per second, and 1e6 turns the result into microseconds: a slope of
        // -10000 gives 100.
        return std::fabs(1e6 / f.slope);
    };
    // The exponential of the intercept is the current at the moment of the step, when the whole
    // amplitude drops across Ru: 0.05 V and 0.5 mA give 100 ohm.
    double intercept = 0;
    *rc = fitRc(int(m_y.size()), kDt, 0.95, 0.55, 5, true, &intercept);
    *ru = m_stepAmplitude / std::exp(intercept);
    ::PumpMessages();
    CurrentUi().SetCursor(m_waitCursor);
    // Above 2000 us the one-millisecond record covers less than half a time constant, too little
    // decay for a good slope. The second pass samples more slowly and replaces rc; ru keeps its
    // value from the fast record, which lies closest to the step.
    if (*rc > 2000) {
        const SlowSampling s = SecondPassSampling(*rc);
        m_stepWord4 = s.stepWord4;
        if (!Transient(s.ticks, 2, 400, &baseline, &peak)) return false;
        *rc = fitRc(400, s.ticks * 1e-8, 0.8, 0.25, 10, false, nullptr);
    }
    ::PumpMessages();
    CurrentUi().SetCursor(m_waitCursor);
    return true;
}

// Keeps the scale along with the switches, because SineAcquisition multiplies by m_currentScale.
// The gain must therefore be set before an acquisition starts.
void CIRComp2::SetGain(int index) {
    const GainSetting g = GainFor(index, m_optionCode);
    m_currentScale = g.scale;
    m_gainIndex = g.range;
    m_gainSwitch[0] = g.s1, m_gainSwitch[1] = g.s2, m_gainSwitch[2] = g.s3;
    m_packedGain = g.Packed();
    SendCommand(120);
    Wait(5);
    Wait(20);
}

int CIRComp2::SelectPotentialGain() {
    const PotentialGain p = PotentialGainFor(m_stepAmplitude);
    m_potentialGain[0] = p.s1, m_potentialGain[1] = p.s2, m_potentialGain[2] = p.s3;
    SendCommand(123);
    Wait(100);
    // SineAcquisition divides the measured potential by this factor to undo the gain just sent.
    return p.factor;
}

bool CIRComp2::DownloadTable(int length, int address, const std::vector<uint8_t>& bytes) {
    m_sineWords[0] = length, m_sineWords[1] = address, m_sineWords[2] = 0;
    SendCommand(23);
    // Raw table bytes without their command would be read as commands.
    if (!m_linkOk || !m_port.WriteBlock(bytes.data(), bytes.size())) return false;
    // Waits for the answer byte. The limit grows with the table, at ten bits per byte and 115200
    // baud: 10260 bytes add 890 ms to the usual limit.
    m_port.ReadByteTimed(uint32_t(bytes.size() * 10000 / 115200) + CComPort::kBlockingReadLimitMs);
    return !m_port.m_bTimedOut;
}

// One multi-sine acquisition: the current into m_re (A), the potential into m_y (V); the
// extremes of the current converter's volts.
bool CIRComp2::SineAcquisition(int n, int word19, int countWord, double* vMin, double* vMax) {
    const int factor = SelectPotentialGain();
    m_sineAverages = int(n + 0.001);
    m_sineWord19 = word19;
    m_sineCountWord = countWord;
    SendCommand(56);
    if (!m_linkOk) return false;
    // Each reading is a sum, and d brings it back to a converter code: 3 for the short search (4,
    // 1) and 1020 for the long one (256, 4).
    const double d = double(n - 1) * word19;
    double uMin = 10, uMax = -10;
    *vMin = 10, *vMax = -10;
    m_y.assign(kSinePoints, 0.0f);
    for (int i = 0; i < kSinePoints; ++i) {
        const float a = m_port.ReadUInt32();
        if (m_port.m_bTimedOut) return false;
        const float b = m_port.ReadUInt32();
        if (m_port.m_bTimedOut) return false;
        const double v = ConverterVolts(a / d), u = ConverterVolts(b / d);
        *vMin = std::min(*vMin, v), *vMax = std::max(*vMax, v);
        uMin = std::min(uMin, u), uMax = std::max(uMax, u);
        // The current is stored with its sign reversed and in amperes. The potential goes to m_y
        // because m_re and m_im are the work arrays of the transform and are needed for the
        // current first.
        m_re[i] = float(-v * m_currentScale / g_fAdcFs1);
        m_im[i] = 0;
        m_y[size_t(i)] = float(u / factor / g_fAdcFs2);
    }
    return true;
}

// Puts a sum of sines on the cell, finds a gain that suits the current, and divides the
// transformed potential by the transformed current at each harmonic. Ru comes from the real part
// at the first harmonic in the table, RC from the capacitance at the last.
bool CIRComp2::RunMultiSineTest(double* ru, double* rc) {
    // Dividing by 0.7071 turns an rms value into a peak, and the tenth is the share of one
    // harmonic: 0.01 V gives about 1.41 mV. Eight times that picks the output range.
    const double a = m_stepAmplitude / 0.70710677 / 10.0;
    const SineOutput out = SineOutputFor(8 * a, g_fDacScale[0], g_fDacScale[1]);
    m_outputRange = out.range;
    SendCommand(74);
    Wait(3);
    std::vector<uint8_t> table;
    table.reserve(2 * kTableSamples);
    for (int i = 0; i < kTableSamples; ++i) {
        const int code = SineTableCode(i, a, out.step);
        table.push_back(uint8_t(code & 0xFF));
        table.push_back(uint8_t(code >> 8));
    }
    // The bytes 0x00, 0x80 are code 32768, low byte first, the middle of the scale on which
    // SineTableCode builds its waveform.
    const std::vector<uint8_t> mid2 = {0x00, 0x80, 0x00, 0x80};
    const std::vector<uint8_t> mid4 = {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80};
    if (!DownloadTable(kTableLength, 0, table) || !DownloadTable(2, 0xFFFE, mid2) ||
        !DownloadTable(4, 0x7FFE, mid4))
        return false;
    Wait(10);
    // Centres the step DAC, so the step left by Prepare is not added to the sines. Ramp has to
    // send the step codes again for this reason.
    m_stepCode1 = StepCode(0);
    SendCommand(3);
    Wait(10);
    SendTestPotential(10);
    m_biasFlag = 1;
    SendCommand(5);
    Wait(2);
    int g = 3;
    SetGain(g);
    SendCommand(2);
    Wait(50);
    m_sampleTimer = 20;
    m_switchWord[0] = 1, m_switchWord[1] = 0, m_switchWord[2] = 1;
    SendCommand(6);
    Wait(10);

    double vMin = 0, vMax = 0;
    bool steppedDown = false;
    // Short acquisitions find a rough gain first. Once the search has stepped down it can go down
    // further or stop, but not up again, so it cannot swing between two gains.
    for (int c = 0;; ++c) {
        SetGain(g);
        if (!SineAcquisition(4, 1, 3, &vMin, &vMax)) return false;
        const SineSearch s = FirstSineSearch(vMin, vMax, g, c, steppedDown);
        if (s.stop) break;
        g = s.g;
        steppedDown = s.steppedDown;
    }
    // A signal that flips between two neighbouring gains would hold the test here.
    for (int pass = 0; pass < 2 * kMaxSineGain; ++pass) {
        // The long acquisition of the last pass is also the data evaluated below. It was converted
        // with the scale in force at that time, so it stays correct even if the pass limit ends
        // the loop after a further SetGain.
        if (!SineAcquisition(256, 4, 254, &vMin, &vMax)) return false;
        DebugPrintf(ControlText::kIrGainDebug, m_currentScale, m_gainIndex, m_gainSwitch[0],
                    m_gainSwitch[1], m_gainSwitch[2]);
        const int next = SecondSineSearch(vMin, vMax, g);
        if (next < 0) break;
        g = next;
        SetGain(g);
    }

    float iRe[kHarmonics], iIm[kHarmonics];
    // The current is transformed first and its harmonics are copied out, because the potential
    // then goes through the same two arrays.
    FourierTransform(m_re, m_im, kSinePoints);
    for (int k = 0; k < kHarmonics; ++k) {
        const int bin = int(kHarmonic[k] + 0.001);
        iRe[k] = m_re[bin], iIm[k] = m_im[bin];
    }
    for (int i = 0; i < kSinePoints; ++i) m_re[i] = m_y[size_t(i)], m_im[i] = 0;
    FourierTransform(m_re, m_im, kSinePoints);
    for (int k = 0; k < kHarmonics; ++k) {
        const int bin = int(kHarmonic[k] + 0.001);
        const Impedance z = ImpedanceOf(m_re[bin], m_im[bin], iRe[k], iIm[k]);
        m_zRe[k] = float(z.re), m_zIm[k] = float(z.im), m_zMag[k] = float(z.mag);
    }
    m_packedGain = m_gainIndex;
    SendCommand(120);
    Wait(5);
    // Ramp sends its step codes after this, and StepCode counts 0.1 mV per code, which is the step
    // of output range 1.
    m_outputRange = 1;
    SendCommand(74);

    // From here m_zIm holds farads in place of ohms, so the impedances must be complete before
    // this loop. RC is then Ru times C in microseconds: 100 ohm and 1 uF give 100.
    for (int k = 0; k < kHarmonics; ++k) m_zIm[k] = float(CapacitanceOf(kHarmonic[k], m_zIm[k]));
    *ru = std::fabs(m_zRe[0]);
    *rc = std::fabs(*ru * m_zIm[kHarmonics - 1] * 1e6);
    return true;
}

void CIRComp2::ShowResults(double ru, double rc) {
    SetDlgItemText(kIdRu, FormatOhms(ru, ru));
    SetDlgItemText(kIdRc, FormatRc(rc));
}

// Raises the level in steps and checks the current's answer at each one, until the target is
// reached, the output is at its limit or a level is refused. It returns false when the link fails;
// a refused or clipped level is still a result.
bool CIRComp2::Ramp(double ru, double rc) {
    ShowResults(ru, rc);
    ::PumpMessages();
    CurrentUi().SetCursor(m_waitCursor);
    SendStep();
    // A range without a known sensing resistance cannot be compensated: the measurement
    // stands, with no level.
    const double rf = SensitivityFromIndex(m_runGainIndex, m_optionCode);
    // These stay at zero when the range has no sensing resistance, so the code after the ramp
    // reports a level of 0 and no compensated resistance.
    double level = 0, full = 0;
    double clippedAt = -1;  // the level whose check ran past the converter's end
    if (rf > 0) {
        const double scale = 1.0 / rf;
        m_feedbackR = rf;
        // full is the output voltage for 100 %. The normal range reaches rf / 10 ohm at 10 V and
        // the other one reaches rf. With rf = 1000 and a target of 90 %, ru = 100 stays on the
        // normal range with full = 10 V, while ru = 200 needs the larger one and gets 2 V.
        if (rf / 10 < ru * m_compLevel / 100) {
            m_compRangeX10 = 1;
            full = ru / rf * 10;
        } else {
            m_compRangeX10 = 0;
            full = ru / rf * 100;
        }
        // The ramp is checked on the range chosen for the run, not on the one the measurement
        // ended with, because the ringing has to be judged under the run's own conditions.
        m_gainIndex = m_runGainIndex;
        m_switchWord[0] = 2, m_switchWord[1] = std::clamp(5 - m_gainIndex, 0, 6),
        m_switchWord[2] = 1;
        SendCommand(6);
        SendCommand(0);
        Wait(50);
        m_gainSwitch[0] = m_gainSwitch[1] = m_gainSwitch[2] = 0;
        SendCommand(8);
        Wait(50);
        SendCommand(46);
        Wait(50);

        double remembered = 0, out = 0;
        int ticks = 65536 - m_sampleTimer;
        do {
            level = NextLevel(level, m_compLevel);
            out = full * level / 100;
            // The level is worked back from the limited output, so the two stay in step: with full
            // = 16 V, 65 % would need 10.4 V and becomes 62.5 %. An output of 9.999 V also ends
            // the outer loop after this check.
            if (out > 10) {
                out = 9.999;
                level = 9.999 / full * 100;
                ShowMessage(ControlText::kIrLevelLimited, ControlText::kCaptionInformation,
                            MB_OK | MB_ICONINFORMATION);
            }
            m_levelCode = CompLevelCode(out);
            SendCommand(57);
            Wait(50);
            ticks = RampTimerTicks(rc, ticks);
            m_sampleTimer = SampleTimerWord(ticks);
            m_stepWord4 = 25, m_averages = 1, m_pointCount = 500;
            bool accepted = false;
            // Runs at most twice for a level. The second try has m_compSwitch set and leaves the
            // loop whatever the answer; once on, the switch stays on for the higher levels.
            for (;;) {
                SendCommand(45);
                if (!m_linkOk) return false;
                double v[3], s[3];
                for (int k = 0; k < 3; ++k) {
                    v[k] = ConverterVolts(m_port.ReadUInt16());
                    if (m_port.m_bTimedOut) return false;
                    s[k] = v[k] * scale;
                }
                // Samples held at the converter's end show the range, not ringing: neither the
                // compensation switch nor another try at this level would change them.
                if (CheckClipped(v[0], v[1], v[2])) {
                    clippedAt = level;
                    break;
                }
                accepted = LevelAccepted(s[0], s[1], s[2], m_overshoot);
                if (accepted || m_compSwitch) break;
                // Ringing at a new level: try once more with the compensation switch on.
                m_compSwitch = 1;
                SendCommand(38);
                Wait(50);
                // Marks the level at which the switch came on. If that same level is refused, the
                // switch did not help and is turned off again below, since the lower levels were
                // accepted without it.
                remembered = level;
            }
            if (clippedAt >= 0) {
                level = StepBack(level);
                break;
            }
            if (!accepted) {
                if (level == remembered) {
                    m_compSwitch = 0;
                    SendCommand(39);
                }
                level = StepBack(level);
                break;
            }
            SetDlgItemText(kIdLevel, Percent(level, "%.1f   "));
            // The compensated resistance is the output's share of 10 V times the reach of the
            // range: 4 V with rf = 1000 on the normal range is 40 ohm.
            const double comp = out / 10 * rf / (m_compRangeX10 ? 1 : 10);
            SetDlgItemText(kIdUncompR, FormatOhms(std::max(0.0, ru - comp), ru));
            ::PumpMessages();
            CurrentUi().SetCursor(m_waitCursor);
        } while (m_compLevel > level && out < 9.99);
    }
    // Computed afresh because level may have been stepped back since the loop's own out was set.
    const double out = full * level / 100;
    const double comp = rf > 0 ? out / 10 * rf / (m_compRangeX10 ? 1 : 10) : 0;
    // These members outlive the test: when a later one fails, Fail puts them back on the dialog,
    // provided m_testDone is set.
    m_resultRu = float(ru);
    m_resultRc = float(rc);
    m_resultLevel = float(level);
    m_resultCompR = float(comp);
    m_resultUncompR = float(std::max(0.0, ru - comp));
    ShowResults(ru, rc);
    SetDlgItemText(kIdLevel, Percent(level, "%.1f"));
    SetDlgItemText(kIdUncompR, FormatOhms(m_resultUncompR, ru));
    m_testDone = 1;
    m_nextRun = 1;
    CheckDlgButton(kIdNextRun, 1);
    GotoDlgCtrl(367);
    CurrentUi().MessageBeep(0);
    // Takes the compensation off before the range message is shown, so the level is not left
    // applied while the user reads it.
    EndTest();
    if (clippedAt >= 0) SayRangeTooSensitive(m_stepAmplitude, m_optionCode, ru, rf, clippedAt, level);
    return true;
}

void CIRComp2::EndTest() {
    // The zero is meant for the instrument alone. The member gets its value back, so the range
    // chosen by Ramp survives the end of the test.
    const int flag = m_compRangeX10;
    m_compRangeX10 = 0;
    SendCommand(46);
    m_compRangeX10 = flag;
    Wait(50);
    m_levelCode = 0;
    SendCommand(57);
    Wait(50);
    SendCommand(1);
    CurrentUi().SetCursor(m_arrowCursor);
}

void CIRComp2::Fail(int code) {
    // Must come before EndTest, so that its commands do not go through the full series of retries
    // on a dead link.
    if (code) m_lost = true;
    EndTest();
    // The fields show the results that stand.
    if (m_testDone) {
        ShowResults(m_resultRu, m_resultRc);
        SetDlgItemText(kIdLevel, Percent(m_resultLevel, "%.1f"));
        SetDlgItemText(kIdUncompR, FormatOhms(m_resultUncompR, m_resultRu));
    } else {
        // Without an earlier result the fields are cleared, so figures from a ramp that broke off
        // do not pass for a measurement.
        for (int id : {kIdRu, kIdRc, kIdLevel, kIdUncompR}) SetDlgItemText(id, "");
    }
    if (code) {
        ShowError(code);
    } else {
        CurrentUi().MessageBeep(0);
        ShowMessage(ControlText::kIrTestFailed, ControlText::kCaptionError,
                    MB_OK | MB_ICONWARNING);
    }
    GotoDlgCtrl(367);
}
