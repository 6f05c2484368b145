// The probe runs' single-frequency impedance: band set-up and ranged readings.
#include "probe/ProbeImpedance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/Fourier.h"
#include "impedance/ImpRunState.h"
#include "run/EcRun.h"
#include "probe/ProbeEngine.h"

namespace {

using Phase = ProbeImpPhase;

// Ranging rows: {overloadA, at 1, largeA, at 1, raiseA, divisor at 1, headroom, upper step,
// bias rule, overload marks, overloadB, at 1, raiseB, B lowering reads B}.
// clang-format off
const ProbeRangeRow kImagingStart[4] = {
    {2.5f,  2.0f, 2.0f, 2.0f, 0.16f, 1,  0.28f, 4, 1, 1, 2.5f, 2.2f, 0.12f, 0},
    {2.8f,  2.2f, 2.5f, 2.0f, 0.2f,  1,  0.28f, 6, 1, 1, 2.4f, 2.4f, -1,    0},
    {2.8f,  2.2f, 2.0f, 2.0f, 0.16f, 1,  0.28f, 6, 1, 1, 2.4f, 2.4f, -1,    0},
    {8.0f,  2.4f, 5.0f, 2.0f, 0.6f,  1,  0.8f,  6, 1, 1, 8.0f, 2.4f, 0.45f, 0},
};
const ProbeRangeRow kImagingPoint[4] = {
    {2.49f, 2.49f, 1.6f, 1.6f, 0.08f, 1, 0.28f, 7, 0, 1, 2.5f, 2.5f, -1,    0},
    {2.49f, 2.49f, 1.2f, 1.2f, 0.08f, 1, 0.28f, 6, 0, 1, 2.4f, 2.4f, -1,    0},
    {2.49f, 2.49f, 1.0f, 1.0f, 0.08f, 1, 0.28f, 6, 0, 1, 2.4f, 2.4f, -1,    0},
    {5.0f,  2.4f,  1.6f, 1.6f, 0.1f,  1, 0.8f,  7, 0, 1, 5.0f, 5.0f, -1,    0},
};
const ProbeRangeRow kScanStart[4] = {
    {2.5f,  2.0f, 2.0f, 2.0f, 0.16f, 1,  0.28f, 4, 1, 1, 2.5f, 2.2f, 0.12f, 0},
    {2.9f,  2.0f, 2.5f, 2.0f, 0.2f,  1,  0.28f, 5, 1, 1, 2.9f, 2.4f, 0.15f, 0},
    {2.9f,  2.0f, 2.0f, 2.0f, 0.16f, 1,  0.28f, 5, 1, 1, 2.9f, 2.4f, 0.12f, 0},
    {8.0f,  2.4f, 5.0f, 2.0f, 0.6f,  1,  0.8f,  6, 1, 1, 8.0f, 2.4f, 0.45f, 0},
};
const ProbeRangeRow kScanPoint[4] = {
    {2.49f, 2.49f, 1.6f, 1.6f, 0.08f, 1,  0.28f, 7, 0, 0, 2.5f, 2.2f, -1,   0},
    {2.49f, 2.49f, 1.2f, 1.2f, 0.08f, 10, 0.28f, 6, 0, 0, 2.4f, 2.4f, -1,   1},
    {2.49f, 2.49f, 1.0f, 1.0f, 0.06f, 10, 0.28f, 6, 0, 0, 2.4f, 2.4f, -1,   1},
    {5.0f,  2.4f,  1.6f, 1.6f, 0.1f,  1,  0.8f,  7, 0, 1, 5.0f, 2.4f, -1,   1},
};

// Reading rows {apply step, input gain, command 6 word, filter offset, sum count}, per band
// 1..3, phase A then B.
const ProbeReadingRow kImagingStartReads[3][2] = {
    {{1, 1, 0, 0,  10}, {0, 0, 0, 0,  0}},
    {{1, 1, 2, -3, 64}, {0, 0, 0, 0,  64}},
    {{1, 1, 2, -1, 64}, {0, 1, 2, -1, 64}},
};
const ProbeReadingRow kImagingPointReads[3][2] = {
    {{1, 0, 0, 0,  10}, {0, 1, 6, 0,  0}},
    {{1, 0, 2, -2, 64}, {0, 1, 0, 0,  64}},
    {{1, 1, 2, -1, 64}, {0, 1, 2, -1, 64}},
};
const ProbeReadingRow kScanStartReads[3][2] = {
    {{1, 1, 0, 0,  10}, {0, 0, 0, 0,  0}},
    {{1, 1, 0, 0,  64}, {0, 0, 0, 0,  64}},
    {{1, 1, 0, 0,  64}, {0, 0, 0, 0,  64}},
};
const ProbeReadingRow kScanPointReads[3][2] = {
    {{1, 0, 0, 0,  10}, {0, 1, 6, 0,  0}},
    {{1, 0, 2, -2, 64}, {0, 1, 0, 0,  64}},
    {{1, 1, 2, -1, 64}, {0, 1, 2, -1, 64}},
};
// clang-format on

int BandIndex(int band) { return std::clamp(band, 1, 3) - 1; }

// The table's first four words: points per period, the table word, the amplitude code (left
// as it is), the length word.
constexpr int kTableWord[2] = {4096, 4100};

}  // namespace

ProbeImpPhase ProbeRangeNext(const ProbeRangeRow& row, Phase phase, bool phaseAOn, float w, float v, float bias,
                             ProbeImpRanging& g)
{
    const float pp = w - v;
    const bool atOne = g.step <= 1;
    const bool mayRaise = !g.lowered && g.tries <= 5 && g.step < row.upper &&
                          (!row.useBias || std::fabs(bias) < 0.9f) && w <= row.headroom && v >= -row.headroom;
    auto lower = [&g](bool mark) {
        --g.step;
        ++g.tries;
        if (mark) g.lowered = 1;
    };
    if (phase == Phase::A) {
        const float over = atOne ? row.overloadA1 : row.overloadA;
        if (w > over || v < -over) {
            if (atOne) return Phase::B;
            lower(row.markOverload != 0);
            return Phase::A;
        }
        if (pp > (atOne ? row.largeA1 : row.largeA)) {
            if (atOne) return Phase::B;
            lower(true);
            return Phase::A;
        }
        if (pp <= row.raiseA / (atOne ? row.raiseDiv1 : 1) && mayRaise) {
            ++g.step;
            ++g.tries;
            return Phase::A;
        }
        return Phase::B;
    }
    const float over = atOne ? row.overloadB1 : row.overloadB;
    if (w > over || v < -over) {
        if (atOne) return Phase::Accept;
        lower(true);
        return row.lowerBToB || !phaseAOn ? Phase::B : Phase::A;
    }
    if (row.raiseB >= 0 && pp <= row.raiseB && mayRaise) {
        ++g.step;
        ++g.tries;
        return phaseAOn ? Phase::A : Phase::B;
    }
    return Phase::Accept;
}

int ProbeImpBandOf(ProbeImpForm form, float f)
{
    const float lowest = form == ProbeImpForm::Imaging ? 999.0f : 999.9f;
    if (f > 100000.01f) return 1;
    if (f > 10000.01f) return 2;
    if (f > lowest) return 3;
    return 0;  // also NaN
}

ProbeTableGrid ProbeTableGridOf(int band, float f, int previousPoints)
{
    ProbeTableGrid g{previousPoints, 0};
    auto search = [&g, &f](int from, int to, float clock, float best) {
        for (int k = from; k <= to; ++k) {
            const float d = std::fabs(f - clock / float(k));
            if (d < best) {
                best = d;
                g.points = k;
            }
        }
        g.clock = clock;
        f = clock / float(g.points);
        return best;
    };
    if (band == 2) {
        search(50, 500, 5000000, 100000);
        return g;
    }
    // The three grids are tried one after the other on the frequency left by the one before.
    float best = 10000;
    if (f >= 5000) best = search(200, 399, 2000000, best);
    if (f >= 2500 && f < 5000) best = search(200, 399, 1000000, best);
    if (f >= 1000 && f < 2500) search(200, 500, 500000, best);
    return g;
}

const ProbeRangeRow& ProbeRangeRowOf(ProbeImpForm form, int band, bool start, float amplitude)
{
    const bool imaging = form == ProbeImpForm::Imaging;
    const ProbeRangeRow* rows = imaging ? (start ? kImagingStart : kImagingPoint) : (start ? kScanStart : kScanPoint);
    const int b = BandIndex(band);
    // Band 2 has a second row for amplitudes above 0.02 V.
    if (b == 0) return rows[0];
    if (b == 1) return rows[amplitude > 0.02f ? 2 : 1];
    return rows[3];
}

const ProbeReadingRow& ProbeReadingRowOf(ProbeImpForm form, int band, bool start, ProbeImpPhase phase)
{
    const bool imaging = form == ProbeImpForm::Imaging;
    const ProbeReadingRow(*rows)[2] =
        imaging ? (start ? kImagingStartReads : kImagingPointReads) : (start ? kScanStartReads : kScanPointReads);
    return rows[BandIndex(band)][phase == Phase::A ? 0 : 1];
}

bool ProbePhaseAOn(ProbeImpForm form, int band, bool start, int autoSens)
{
    if (autoSens) return true;
    // The scan curve ranges bands 1 and 2 at the start position, and band 2 at every point,
    // whatever the setting.
    if (form == ProbeImpForm::ScanCurve) return band == 2 || (start && band == 1);
    return false;
}

namespace {

// The table of one sine period, n + 2 codes, downloaded raw after command 43.
int DownloadProbeSine(CEcRun& r, DrawContext& dc, ProbeImpForm form, int n, int lengthWord)
{
    const float peak = ImpedanceOf(r).m_fImpAmplitude / 0.70710677f;
    SetAcAmplitudeRange(r, peak);
    r.Sleep(3);
    r.RunWordB = n;
    r.RunWordC = kTableWord[form == ProbeImpForm::Imaging ? 0 : 1];
    r.RunTailWords[7] = lengthWord;
    std::vector<uint16_t> codes(size_t(n) + 2);
    const float res = r.PotentialResolution > 0 ? r.PotentialResolution : 1e-4f;
    for (int i = 0; i <= n + 1; ++i) {
        const float x = float(i) / float(n);
        const float v = peak * SinF((x + x) * 3.1415927f);
        const double code = std::trunc(double(v / res + 32768 + 0.001f));
        codes[size_t(i)] = uint16_t(std::clamp(code, 0.0, 65535.0));
    }
    return r.WriteRawTable(dc, 43, codes.data(), codes.size());
}

// The 50 MHz divisor for n samples holding whole periods of f with the sine well below half
// the sample rate (its bin inside the transform) and samples no closer than two conversions.
int TableDivisorOf(float f, int n)
{
    int best = 0;
    double bestRemainder = 1;
    if (!(f > 0) || n < 1) return 200;
    for (int d = 200; d <= 65535; ++d) {
        const double cycles = double(n) * d * f / 5e7;
        if (cycles > 0.45 * n) break;
        const double remainder = std::fabs(cycles - std::round(cycles));
        if (cycles >= 1 && remainder < bestRemainder) {
            bestRemainder = remainder;
            best = d;
            if (remainder <= 1e-4) break;
        }
    }
    return best > 0 ? best : 200;
}

// The sample clock holding whole periods of the table's sine, and the transform bin.
void SetTableSampling(CEcRun& r)
{
    ImpRunState& ir = ImpedanceOf(r);
    ir.m_fSampleDivisor = float(TableDivisorOf(ir.m_freq, r.RunWordA));
    const float si = float(1 / (5e7 / double(ir.m_fSampleDivisor)));
    r.SetSampleTimer(si);
    const float fs = 1 / si;
    const float n = float(r.RunWordA);
    ir.m_iComp = ir.m_freq < fs / 2 ? int32_t(n * ir.m_freq * si + 0.5f)
                                  : int32_t(std::fabs(ir.m_freq - fs) * n * si + 0.5f);
    ir.ImpTimerFrequency = ir.m_freq;
}

// The scan curve's table-clock timer word: 65536 - mK x (65535 div mK).
int TimerWordOf(int m, int k)
{
    const int mk = m * k;
    return 65536 - mk * (65535 / mk);
}

}  // namespace

int SetupProbeImpedance(CEcRun& r, DrawContext& dc, ProbeImpForm form, ProbeImpRanging& g)
{
    ImpRunState& ir = ImpedanceOf(r);
    const int band = ProbeImpBandOf(form, ir.m_freq);
    if (band == 0) return 0;
    ir.m_iImpBand = band;
    ir.m_iImpPointFlag = r.BiasMode == 1 ? 1 : 0;
    r.RunWordA = 2048;
    g.tries = 0;
    g.lowered = 0;
    const bool scan = form == ProbeImpForm::ScanCurve;
    if (band == 1) {
        const float signedStep = ir.m_si;  // the loop's own step survives the synthesiser set-up
        r.SetPositioner116And118(6, 0);
        r.TransferMode = 13;
        ir.m_freq = std::min(ir.m_freq, 992000.0f);
        SnapImpFrequency(r);
        SetImpSineFrequency(r);
        ir.m_si = signedStep;
    } else {
        // The imaging run sets no relay for band 3; the scan curve always does.
        if (band == 2 || scan) r.SetPositioner116And118(2, 0);
        r.TransferMode = 15;
        SnapImpFrequency(r);
        const ProbeTableGrid grid = ProbeTableGridOf(band, ir.m_freq, 200);
        if (grid.clock > 0) ir.m_freq = grid.clock / float(grid.points);
        const int lengthWord = (band == 2 ? 6500 : 2400) / grid.points;
        if (!DownloadProbeSine(r, dc, form, grid.points, lengthWord)) return -1;
        // The instrument plays the table on 50 MHz divided by this word.
        if (grid.clock > 0) r.RunTailWords[0] = int32_t(5e7f / grid.clock + 0.5f);
        if (scan && grid.clock > 0) {
            r.RunTailWords[2] = band == 3 && ir.m_freq < 2500 ? 1 : 0;
            const int m = band == 2 ? 20 : (ir.m_freq >= 2500 && ir.m_freq < 5000) ? 100 : 50;
            r.RunWordB = TimerWordOf(m, grid.points);
        }
        SetTableSampling(r);
    }
    g.inputGain = float(SetImpInputGain(r, ir.m_freq, 0));
    return band;
}

int ReadProbeImpedance(CEcRun& r, DrawContext& dc, ProbeImpForm form, bool start, ProbeImpRanging& g)
{
    ImpRunState& ir = ImpedanceOf(r);
    const int band = ir.m_iImpBand;
    if (band < 1 || band > 3) return 0;
    const bool aOn = ProbePhaseAOn(form, band, start, r.AutoSensitivity);
    const ProbeRangeRow& row = ProbeRangeRowOf(form, band, start, ir.m_fImpAmplitude);
    Phase phase = aOn ? Phase::A : Phase::B;
    while (phase != Phase::Accept) {
        const ProbeReadingRow& how = ProbeReadingRowOf(form, band, start, phase);
        auto switches = [&r, &how] {
            if (how.switchA == 6) r.SetSwitches6(6, 0, 0);
            else if (how.switchA == 2) r.SetSwitches6(2, ClampFilterIndex(how.filterOffset, r.SensitivityCode), 0);
        };
        if (how.applyStep) SetImpGainAndFilter(r, g.step, ir.m_freq);
        if (phase == Phase::B) switches();
        if (how.inputGain) g.inputGain = float(SetImpInputGain(r, ir.m_freq, 0));
        if (ir.m_iImpPointFlag) CompensateImpDcCurrent(r);
        if (phase == Phase::A) switches();
        if (how.sumCount > 0) r.RunWordE = how.sumCount;
        else SetImpAcquisitionTiming(r);
        const int ok = ReadImpWaveforms(r, dc, g.inputGain);
        if (r.Stopped || !ok) return 0;
        phase = ProbeRangeNext(row, phase, aOn, ir.m_fWaveMax, ir.m_fWaveMin, ir.m_bias, g);
    }
    if (!ComputeImpedanceFromWaveforms(r)) return 0;
    float phi = ir.m_fZPhase + 180;
    if (phi > 180) phi -= 360;
    if (phi < -180) phi += 360;
    const float a = phi / 180 * 3.1415927f;
    ProbeOf(r).m_fZRe = std::cos(a) * ir.m_fZMod;
    ProbeOf(r).m_fZIm = SinF(a) * ir.m_fZMod;
    g.lowered = 0;
    return 1;
}

namespace {

// The band-1 output falls with frequency; each row gives the fall from f0 over 200 kHz.
struct AmplitudeRow {
    float above, upTo, f0, c0, delta;
};
// clang-format off
const AmplitudeRow kBand1Amplitude[] = {
    {99000,  200000,  100000, 1.64f, 0.01999998f},
    {200000, 300000,  200000, 1.62f, 0.08000004f},
    {300000, 400000,  300000, 1.54f, 0.07999992f},
    {400000, 500000,  400000, 1.46f, 0.08000004f},
    {500000, 600000,  500000, 1.38f, 0.09000003f},
    {600000, 700000,  600000, 1.29f, 0.07999992f},
    {700000, 800000,  700000, 1.21f, 0.08000004f},
    {800000, 900000,  800000, 1.13f, 0.07000005f},
    {900000, 1010000, 900000, 1.06f, 0.05999994f},
};
// clang-format on

}  // namespace

float PscBand1Amplitude(float a, float f)
{
    for (const AmplitudeRow& row : kBand1Amplitude)
        if (f > row.above && f <= row.upTo) return std::min(a * 1.64f / (row.c0 - (f - row.f0) / 200000 * row.delta), 0.707f);
    return std::min(a, 0.707f);
}

int SetupPscConstantImpedance(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    const float f = ir.m_freq;
    const int band = f > 100000.01f ? 1 : f > 10000.01f ? 2 : f > 900 ? 3 : 0;
    if (band == 0) return 0;  // also NaN
    ir.m_iImpBand = band;
    r.RunWordA = 2048;
    if (band == 1) {
        ir.m_iImpPointFlag = r.BiasMode == 1 ? 1 : 0;
        const float signedStep = ir.m_si, amplitude = r.Amplitude;
        r.SetPositioner116And118(6, 0);
        SnapImpFrequency(r);
        r.Amplitude = PscBand1Amplitude(amplitude, ir.m_freq);
        SetImpSineFrequency(r);
        r.Amplitude = amplitude;
        ir.m_si = signedStep;
        r.TransferMode = 13;
        return 1;
    }
    r.SetSwitches6(2, ClampFilterIndex(band == 2 ? -2 : -1, r.SensitivityCode), 0);
    SnapImpFrequency(r);
    const ProbeTableGrid grid = ProbeTableGridOf(band, ir.m_freq, 200);
    if (grid.clock > 0) ir.m_freq = grid.clock / float(grid.points);
    const int lengthWord = (band == 2 ? 6500 : 2400) / grid.points;
    if (!DownloadProbeSine(r, dc, ProbeImpForm::Imaging, grid.points, lengthWord)) return -1;
    if (grid.clock > 0) r.RunTailWords[0] = int32_t(5e7f / grid.clock + 0.5f);
    r.TransferMode = 15;
    // The readings expect a sampling clock and a transform bin; the table bands take them
    // from the table's frequency as the impedance scan curve does.
    SetTableSampling(r);
    return band;
}
