// A.C. voltammetry and its Fourier-transform form against the emulated cell: the
// fundamental of a reversible couple at E°' against n²F²AC√(ωD)ΔE/4RT and its 45° phase,
// the wave either side of 100 Hz against an independent simulation of the quarter sums, the
// table sizes and run words, the table kept when the instrument holds its amplitude,
// the FT series' fundamental from a discrete transform, and the refusals before any traffic.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "AcReference.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

using namespace closedform;

// Peak current of the fundamental at E°' for a sine of `amplitude` volts at `hz`.
double AcPeak(double hz, double amplitude)
{
    return kF * kF * kArea * 1e-6 * std::sqrt(2 * kPi * hz * 1e-5) * amplitude / (4 * kR * kT);
}

class AcLoopTest : public VoltammetryLoopFixture {
protected:
    static emu::CellParams NoDoubleLayer()
    {
        emu::CellParams p = ClosedFormCell();
        p.capacitance = 0;
        p.resistance = 0.01;
        return p;
    }
    std::unique_ptr<CEcRun> Acv(int id, float initE, float finalE, float incrE, float hz, float period)
    {
        auto r = Scan(id, initE, finalE, incrE);
        r->Amplitude = 0.005f;
        r->Frequency = hz;
        r->Period = period;
        return r;
    }
    std::unique_ptr<CEcRun> Ftacv(int perSine, float total, float segments)
    {
        auto r = Engine(41);
        r->InitE = -0.05f;
        r->FinalE = 0.05f;
        r->HighE = 0.05f;
        r->LowE = -0.05f;
        r->Frequency = 100;
        r->Amplitude = 0.005f;
        r->RunTime = float(perSine);
        r->TotalPoints = total;
        r->SweepSegments = segments;
        return r;
    }
};

TEST_F(AcLoopTest, FundamentalAtTheFormalPotentialMatchesTheReversibleClosedForm)
{
    Attach(NoDoubleLayer());
    auto r = Acv(9, -0.005f, 0.005f, 0.001f, 101, 0.1f);
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 10);
    // The timer's whole-number frequency stays in the engine.
    EXPECT_EQ(r->Frequency, std::trunc(r->Frequency));
    EXPECT_NEAR(r->Frequency, 101, 1);
    const int k = 4;  // E = 0
    EXPECT_NEAR(r->MainX[k], 0.0f, 1e-6);
    // The quarter sums demodulate with a square wave: a sine of peak I reads 2I/pi.
    const double expected = 2 / kPi * AcPeak(r->Frequency, 0.005);
    EXPECT_NEAR(r->MainY[k], expected, 0.03 * expected);
    const double inPhase = r->MainY[n + k], quadrature = r->MainY[2 * n + k];
    EXPECT_NEAR(std::hypot(inPhase, quadrature), r->MainY[k], 1e-6 * expected);
    EXPECT_NEAR(std::atan2(std::fabs(quadrature), std::fabs(inPhase)) * 180 / kPi, 45, 3);
    // The wave falls off either side of E°' as 1/cosh².
    EXPECT_LT(r->MainY[0], r->MainY[k]);
    EXPECT_LT(r->MainY[n - 1], r->MainY[k]);
    for (int c = 1; c < 3; ++c) EXPECT_FLOAT_EQ(r->MainX[c * n + k], r->MainX[k]);
    const std::vector<uint16_t> w = LastFrame(24);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 10);    // 266 points
    EXPECT_EQ(w[17], 100);   // 267 = N / 5 with N = 500
    EXPECT_EQ(w[18], 25);    // 268 = N / 5 / 4
    EXPECT_EQ(w[20], 0);     // 270: the fundamental
    EXPECT_EQ(w[24], int(std::trunc((r->Period - 0.05f) * 101)));  // K cycles a point
    EXPECT_EQ(w[29], 9);     // 292: conversions a table step
    EXPECT_EQ(w[30], 1);     // 293
    EXPECT_EQ(w[33], 5);     // 296
    // The table: N + 100 codes of the signed amplitude, announced with its code 50.
    ASSERT_EQ(inst->SineTable(0).size(), 600u);
    EXPECT_EQ(inst->SineTable(0)[125], uint16_t(0.005f / r->PotentialResolution + 32768 + 0.001f));
    EXPECT_EQ(FrameCount(23), 2);
}

// The frequency the table timer plays the sine at: N table steps of whole 10 ns timer ticks
// (below 100 Hz the engine keeps the frequency asked for).
double PlayedFrequency(const CEcRun& r)
{
    double ticks = 65536.0 - double(r.TimerWords[0] & 0xFFFF);
    if (r.TimerWords[2] == 1) ticks *= 12;
    if (r.TimerWords[2] == 2) ticks *= double(r.TimerWords[3]);
    if (r.TimerWords[2] == 3) ticks *= 12.0 * double(r.TimerWords[3]);
    return 1 / (5.0 * double(r.RunWordB) * ticks * 1e-8);
}

TEST_F(AcLoopTest, WaveFollowsTheSimulatedQuarterSumsAndTheClosedFormEitherSideOf100Hz)
{
    // Across E°' in 10 mV steps after a 5 s rest, 0.2 s a step (0.5 s at 20 Hz). At 100 Hz
    // and below the table has 5000 steps of one conversion (73 and 99 Hz) or five (20 Hz);
    // above it 500 steps of nine (101 Hz) or two (500 Hz). Reference: runcheck's
    // SimulateAcStaircase, an implicit finite-difference simulation of the same rest,
    // staircase, sine and quarter sums written apart from the instrument (each step settled
    // for 50 ms, then its K periods), playing the sine at the frequency the table timer gives
    // (73.26 Hz for 73): what is left of a step's decay projects on the quarter sums by the
    // sine's phase. And the reversible closed form at E°' and 40 mV either side. The last row
    // reads at the 0.1 A/V range, where the sine is a third of a converter code: the sums of
    // many conversions still resolve it (the host's single-precision sums leave about half a
    // per cent).
    struct Row {
        float hz, period;
        int sensitivityIndex;
        double tolerance;  // against the simulation
    };
    // clang-format off
    const Row rows[] = {
        {20, 0.5f, 3, 0.01},  // nine periods a step: three leave 3 % of each step's decay at 20 Hz
        {73, 0.2f, 3, 0.01},
        {99, 0.2f, 3, 0.01},
        {101, 0.2f, 3, 0.01},
        {500, 0.2f, 3, 0.01},
        {73, 0.2f, 0, 0.02},
    };
    // clang-format on
    const double f = kF / (kR * kT);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hz << " Hz, sensitivity index " << row.sensitivityIndex);
        Attach(NoDoubleLayer());
        auto r = Acv(9, -0.06f, 0.05f, 0.01f, row.hz, row.period);
        r->SensitivityIndex = row.sensitivityIndex;
        r->QuietTime = 5;  // the rest before the first step, as the simulation holds it
        ASSERT_EQ(r->Run(dc), 1);
        const int n = r->PointCount;
        ASSERT_EQ(n, 11);
        runcheck::AcCell cell;
        cell.area = kArea;
        cell.resistance = 0.01;
        runcheck::AcProgram p;
        p.before = -0.06;
        p.lead = 5;
        p.step = 0.01;
        p.steps = n;
        p.period = row.period;
        p.amplitude = 0.005;
        p.frequency = PlayedFrequency(*r);
        p.settle = 0.05;
        p.cycles = int(std::trunc((row.period - 0.05f) * r->Frequency));
        const std::vector<runcheck::AcReading> ref = runcheck::SimulateAcStaircase(cell, p);
        ASSERT_EQ(ref.size(), size_t(n));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(r->MainY[i], ref[size_t(i)].magnitude, row.tolerance * ref[size_t(i)].magnitude)
                << r->MainX[i];
        const double peak = 2 / kPi * AcPeak(p.frequency, 0.005);
        for (int i : {1, 5, 9}) {  // -40, 0 and +40 mV
            const double cf = peak / std::pow(std::cosh(f * r->MainX[i] / 2), 2);
            EXPECT_NEAR(r->MainY[i], cf, (i == 5 ? 0.03 : 0.05) * cf) << r->MainX[i];
        }
        EXPECT_NEAR(r->MainX[5], 0.0f, 1e-6);
        EXPECT_EQ(r->Overflow, 0);
    }
}

// The gains the auto-sensitivity run showed on its status line, one per step.
std::vector<double> StatusGains(const RecordingDrawContext& dc)
{
    std::vector<double> out;
    for (const std::string& t : dc.Texts()) {
        const size_t at = t.find("AutoSens = ");
        if (t.rfind("E = ", 0) == 0 && at != std::string::npos) out.push_back(std::stod(t.substr(at + 11)));
    }
    return out;
}

TEST_F(AcLoopTest, AutoSensitivityRangesTheConverterItDrives)
{
    // The instrument's converter takes the gain bytes and clips at its rails, so a wrong gain
    // reads a wrong or saturated signal. Far from E°' the signal is small: the gain rises until
    // it reads above 0.6 V; nearer E°' the sine and the diffusion current grow until they
    // overload it and the gain falls back, never to rise again.
    Attach(NoDoubleLayer());
    auto r = Acv(9, 0.15f, -0.05f, 0.005f, 101, 0.1f);
    r->AutoSensitivity = 1;
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 40);
    const double f = kF / (kR * kT);
    const double peak = 2 / kPi * AcPeak(r->Frequency, 0.005);
    auto closed = [&](double e) { return peak / std::pow(std::cosh(f * e / 2), 2); };
    auto reduced = [&](double e) { return 1 / (1 + std::exp(f * e)); };
    const std::vector<double> gains = StatusGains(dc);
    ASSERT_EQ(gains.size(), size_t(n));
    // First step: the gain (A/V = 10^-step) at which the sine's closed-form peak reaches 0.6 V.
    int start = 3;
    while (closed(r->MainX[0]) * kPi / 2 * std::pow(10.0, start) < 0.6) ++start;
    EXPECT_DOUBLE_EQ(gains[0], std::pow(10.0, -start));
    // The largest single conversion of a step: the staircase's diffusion current where its
    // measurement begins, 50 ms after the step (the superposed Cottrell terms of the steps,
    // one Sample Period apart), on the sine's peak. The gain ends at the most sensitive step
    // holding every one below the 9 V overload.
    double largest = 0;
    for (int i = 0; i < n; ++i) {
        double diffusion = 0, before = reduced(0.15);
        for (int m = 0; m <= i; ++m) {
            diffusion += (reduced(r->MainX[m]) - before) / std::sqrt(0.05 + (i - m) * 0.1);
            before = reduced(r->MainX[m]);
        }
        largest = std::max(largest, CottrellConstant() * diffusion + closed(r->MainX[i]) * kPi / 2);
    }
    int last = start;
    while (largest * std::pow(10.0, last) > 9) --last;
    EXPECT_DOUBLE_EQ(gains.back(), std::pow(10.0, -last));
    EXPECT_FLOAT_EQ(r->ActiveSensitivity, float(std::pow(10.0, -last)));
    EXPECT_LT(last, start - 1);  // it fell more than once
    for (int i = 1; i < n; ++i) EXPECT_GE(gains[size_t(i)], gains[size_t(i - 1)]) << i;
    // Each step read at its gain: the magnitudes follow the reversible wave (what is left of
    // the 5 mV steps' own decay 50 ms on costs up to two per cent away from E°').
    for (int i = 0; i < n; ++i) {
        const double cf = closed(r->MainX[i]);
        EXPECT_NEAR(r->MainY[i], cf, 0.03 * cf) << i << " at " << r->MainX[i];
    }
    EXPECT_EQ(LastText("Point "), "");  // no overflow reached the data
}

TEST_F(AcLoopTest, DcBiasTracksTheDiffusionCurrentWithTheOffsetPotential)
{
    // Through the wave onto the reduction plateau at a gain of 1e-6 A/V (range 1e-4 A/V and
    // two stages). Each step the offset takes up the DC level the converter read, so it ends at
    // the last step's diffusion current on the range: the superposed Cottrell terms of the
    // staircase, averaged over the step's K periods, which begin 50 ms after it.
    Attach(NoDoubleLayer());
    auto r = Acv(9, 0.25f, -0.15f, 0.01f, 101, 0.1f);
    r->BiasMode = 3;
    r->SensitivityIndex = 5;
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 40);
    const double f = kF / (kR * kT);
    auto reduced = [&](double e) { return 1 / (1 + std::exp(f * e)); };
    const double window = std::trunc((0.1 - 0.05) * r->Frequency) / r->Frequency;
    // The steps begin as the host releases them (the instrument's clock: each step's 24 bytes
    // go out as its K periods end, the settling and the K periods after its release).
    std::vector<double> ends;
    for (const emu::LogEntry& e : inst->Log().Entries())
        if (e.kind == emu::LogEntry::Kind::Reply && e.bytes.size() == 24) ends.push_back(double(e.timeUs) / 1e6);
    ASSERT_EQ(ends.size(), size_t(n));
    double dcCurrent = 0, before = reduced(0.25);
    for (int m = 0; m < n; ++m) {
        const double age = ends.back() - ends[size_t(m)];
        dcCurrent += (reduced(r->MainX[m]) - before) * MeanInvSqrt(age + 0.05, age + 0.05 + window);
        before = reduced(r->MainX[m]);
    }
    dcCurrent *= CottrellConstant();
    EXPECT_NEAR(r->AcDcOffset, -dcCurrent / 1e-4, 0.03 * dcCurrent / 1e-4);
}

TEST_F(AcLoopTest, TableLengthsByTechniqueAndFrequencyAndTheHeldTableIsKept)
{
    Attach(NoDoubleLayer());
    struct Row {
        int id;
        float hz;
        int word267;  // N / 5
    };
    // clang-format off
    const Row rows[] = {
        {9, 1000, 100},
        {9, 100, 1000},
        {10, 50, 1000},
        {10, 51, 200},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hz);
        auto r = Acv(row.id, 0, 0.01f, 0.01f, row.hz, 0.06f);
        ASSERT_EQ(r->Run(dc), 1);
        EXPECT_EQ(LastFrame(24)[17], row.word267);
        EXPECT_EQ(LastFrame(24)[20], row.id == 10 ? 1 : 0);
    }
    // Same amplitude code again: the instrument's table is kept, nothing is transmitted.
    auto transmitting = [&] {
        const std::vector<std::string> texts = dc.Texts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.rfind("Transmitting", 0) == 0; });
    };
    const int tables = FrameCount(23);
    const auto shown = transmitting();
    auto r = Acv(9, 0, 0.01f, 0.01f, 1000, 0.06f);
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(FrameCount(23), tables);
    EXPECT_EQ(transmitting(), shown);
}

TEST_F(AcLoopTest, FtacvSeriesHoldsTheClosedFormFundamental)
{
    Attach(NoDoubleLayer());
    auto r = Ftacv(32, 6400, 1);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 6400);
    const std::vector<uint16_t> w = LastFrame(21);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[29], 8);   // 292 = D / 2
    EXPECT_EQ(w[30], 4);   // 293 = log2 D
    EXPECT_EQ(w[17], 512);
    EXPECT_EQ(w[19], 0);   // D x C = 0.3125 ms: mode 0
    // Sixteen periods of 32 samples about E°' (point 3200), the ramp's trend removed.
    const int m = 512, first = 3200 - m / 2;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < m; ++i) {
        sx += i, sy += r->MainY[first + i], sxx += double(i) * i, sxy += i * double(r->MainY[first + i]);
    }
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx), icpt = (sy - slope * sx) / m;
    std::complex<double> x = 0;
    for (int i = 0; i < m; ++i)
        x += (double(r->MainY[first + i]) - icpt - slope * i) * std::polar(1.0, -2 * kPi * i / 32);
    const double peak = 2 * std::abs(x) / m;
    // Each sample averages 1/32 of a period: sinc(pi/32) of the peak.
    const double expected = AcPeak(1 / (512 * 1.953e-5), 0.005) * std::sin(kPi / 32) / (kPi / 32);
    EXPECT_NEAR(peak, expected, 0.03 * expected);
    EXPECT_NEAR(r->MainX[3200], 0.0f, 1e-5);
    EXPECT_EQ(LastText("time=").rfind("time=", 0), 0u);
}

TEST_F(AcLoopTest, FtacvRefusesAnUnusablePointsPerSineBeforeAnyTrafficAndKeepsTheConvertersSign)
{
    Attach(NoDoubleLayer());
    auto bad = Ftacv(3, 400, 1);
    EXPECT_EQ(bad->Run(dc), 0);
    EXPECT_EQ(bad->LoopRefused, 1);
    EXPECT_EQ(FrameCount(67) + FrameCount(23) + FrameCount(21), 0);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().caption, "Error");
    EXPECT_NE(ui->boxes.back().text.find("Data Points Per Sine"), std::string::npos);
    // The series is stored as the converter read it, whatever the polarity convention.
    std::vector<float> series[2];
    for (int polarity : {0, 1}) {
        auto r = Ftacv(4, 256, 1);
        r->CurrentPolarity = polarity;
        ASSERT_EQ(r->Run(dc), 1);
        series[polarity].assign(r->MainY, r->MainY + r->PointCount);
    }
    ASSERT_EQ(series[0].size(), 256u);
    ASSERT_EQ(series[1].size(), 256u);
    // The reduction wave at the ramp's end reads the same sign under either convention.
    double mean[2] = {0, 0};
    for (int p : {0, 1})
        for (size_t i = 0; i < 64; ++i) mean[p] += series[p][i] / 64;
    EXPECT_NE(mean[0], 0);
    EXPECT_GT(mean[0] * mean[1], 0);
}

}  // namespace
