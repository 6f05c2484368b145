// The A.C. and transducer loops on the bench, each figure beside its closed form: the A.C.
// fundamental of the reversible couple at E°' (n²F²AC√(ωD)ΔE/4RT, 45°), the same from the
// FT series' transform, the LVDT distance against the scripted core, the modulated disk's
// plateau against the Levich equation at the table's speeds.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "AcTransducerChecks.h"
#include "AcTransducerStreams.h"
#include "BenchEngine.h"

namespace runcheck {

namespace {

// The starting cell of the four checks here. Their closed forms know neither ohmic drop nor
// charging current, so the resistance is next to nothing and the double layer is absent.
emu::CellParams Couple()
{
    emu::CellParams p;
    p.resistance = 0.01;
    p.capacitance = 0;
    return p;
}

// The couple with the --cell values the check follows; null when it refused.
std::optional<emu::CellParams> Couple(const Options& o)
{
    return CheckCell(o, Couple());
}

// AcClosedForm at E0', where its cosh² term is 1, and without the 2/pi of the quarter sums: this
// is the sine's true peak. Linear in the amplitude, so it holds for small sines such as the 5 mV
// used below.
double AcPeak(const emu::CellParams& p, double hz, double amplitude)
{
    const double n = p.electrons;
    return n * n * kF * kF * p.area * p.oxidised * std::sqrt(2 * kPi * hz * p.diffusion) * amplitude / (4 * kR * kT);
}

// Callers return on false before they touch the data, since the code after it indexes the points.
// A short or failed run counts as one failure, whatever figures it would have given.
bool Ran(const CEcRun& r, int ran)
{
    std::printf("technique %d: %d points\n", r.TechniqueId, r.PointCount);
    if (ran && r.PointCount >= 3) return true;
    std::printf("the run did not complete\n");
    ++g_failures;
    return false;
}

void CheckAcv(const Options& o)
{
    const std::optional<emu::CellParams> cell = Couple(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(9);
    r->InitE = -0.005f;
    r->FinalE = 0.005f;
    r->IncrE = 0.001f;
    r->Amplitude = 0.005f;
    r->Frequency = 101;
    r->Period = 0.1f;
    r->Sensitivity = 1e-4f;
    r->SensitivityIndex = 3;
    r->HighE = 0.005f;
    r->LowE = -0.005f;
    if (!Ran(*r, b.Run(*r))) return;
    const int n = r->PointCount;
    int k = 0;
    // The nearest point to 0 V stands for E0': the catalogue lets acv take no E0 from --cell, so
    // the couple stays there.
    for (int i = 0; i < n; ++i)
        if (std::fabs(r->MainX[i]) < std::fabs(r->MainX[k])) k = i;
    // The quarter sums demodulate with a square wave: a sine of peak I reads 2I/pi.
    const double theory = 2 / kPi * AcPeak(p, r->Frequency, r->Amplitude);
    Figure("magnitude at E0' / closed form", r->MainY[k] / theory, "", 0.97, 1.03);
    std::printf("%-34s %14.6g A\n", "  closed form (2/pi of the peak)", theory);
    // MainY holds three blocks of n values: the magnitude, then the two parts whose ratio gives
    // the phase. Taking both without sign folds the angle into 0 to 90 degrees, so the quadrant
    // does not matter.
    Figure("phase at E0'", std::atan2(std::fabs(r->MainY[2 * n + k]), std::fabs(r->MainY[n + k])) * 180 / kPi, "deg", 42,
           48);
    NoOverflow(*r);
    WriteCsv(o.csv, r->MainX, r->MainY, n);
}

void CheckFtacv(const Options& o)
{
    const std::optional<emu::CellParams> cell = Couple(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(41);
    r->InitE = -0.05f;
    r->FinalE = 0.05f;
    r->HighE = 0.05f;
    r->LowE = -0.05f;
    r->Frequency = 100;
    r->Amplitude = 0.005f;
    r->RunTime = 32;  // data points per sine
    r->TotalPoints = 6400;
    r->SweepSegments = 1;
    r->Sensitivity = 1e-4f;
    r->SensitivityIndex = 3;
    if (!Ran(*r, b.Run(*r))) return;
    // Sixteen periods about E°', the ramp's trend removed, one bin of the transform.
    const int m = 512, first = r->PointCount / 2 - m / 2;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < m; ++i) {
        const double y = r->MainY[first + i];
        sx += i, sy += y, sxx += double(i) * i, sxy += i * y;
    }
    // The least-squares line over the window. A constant would cancel over whole periods, but a
    // slope leaves a remainder in the bin and has to be taken out first.
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx), icpt = (sy - slope * sx) / m;
    std::complex<double> x = 0;
    for (int i = 0; i < m; ++i) x += (double(r->MainY[first + i]) - icpt - slope * i) * std::polar(1.0, -2 * kPi * i / 32);
    // A point that averages the current over 1/32 of a period lowers the peak by sin(x)/x with x =
    // pi/32, about 0.9984. The transform yields the peak itself, so no 2/pi enters.
    const double theory = AcPeak(p, r->Frequency, r->Amplitude) * std::sin(kPi / 32) / (kPi / 32);
    Figure("FFT fundamental at E0' / closed form", 2 * std::abs(x) / m / theory, "", 0.97, 1.03);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

void CheckLvdt(const Options& o)
{
    const std::optional<emu::CellParams> cell = Couple(o);
    if (!cell) return;
    Bench b{*cell};
    auto r = b.Engine(40);
    r->RunTime = 10;
    r->Period = 0.1f;
    if (!Ran(*r, b.Run(*r))) return;
    const auto& st = *b.cell->transducer;
    double worst = 0;
    for (int i = 0; i < r->PointCount; ++i) {
        // Point i is compared at 0.1 (i + 1) s, and distances count from the first point: it must
        // read exactly 0, and the script's displacement at 0.1 s is subtracted from the others.
        const double t = 0.1 * (i + 1);
        worst = std::max(worst, std::fabs(r->MainY[i] - (st.displacement(t) - st.displacement(0.1))));
    }
    Figure("first distance", r->MainY[0], "um", 0, 0);
    Figure("largest distance error", worst, "um", 0, 0.1);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

void CheckHmv(const Options& o)
{
    const std::optional<emu::CellParams> cell = Couple(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(13);
    // The sweep is centred on E0' because hmv follows that value from --cell. It ends 150 mV
    // beyond it, where the last point can be taken as the plateau.
    const float e0 = float(p.formalPotential);
    r->InitE = e0 + 0.15f;
    r->FinalE = e0 - 0.15f;
    r->HighE = e0 + 0.15f;
    r->LowE = e0 - 0.15f;
    r->IncrE = 0.005f;
    r->RdeRate = 1600;
    r->Amplitude = 400;
    r->Frequency = 1;
    r->SweepSegments = 1;
    r->Sensitivity = 1e-4f;
    r->SensitivityIndex = 3;
    if (!Ran(*r, b.Run(*r))) return;
    const auto& st = *b.cell->transducer;
    // The Levich limiting current at one speed, with rpm turned into rad/s by 2 pi / 60.
    auto levich = [&](double rpm) {
        return 0.620 * p.electrons * kF * p.area * std::pow(p.diffusion, 2.0 / 3) * std::sqrt(2 * kPi * rpm / 60) *
               std::pow(st.kinematicViscosity, -1.0 / 6) * p.oxidised;
    };
    // Currents are averaged, not speeds, because the current goes with the square root of the
    // speed: 900 and 2500 rpm average to a root of 40, while their mean of 1700 rpm has 41.2. The
    // first half of the table counts as fast, the second as slow, and the 100 makes each sum a
    // mean over 100 codes.
    double fast = 0, slow = 0;
    for (size_t j = 0; j < st.speedTable.size(); ++j)
        (2 * j < st.speedTable.size() ? fast : slow) += levich(emu::TransducerState::RpmOfCode(st.speedTable[j])) / 100;
    const double plateau = (fast - slow) / 2;
    const int n = r->PointCount;
    Figure("plateau / Levich", std::fabs(r->MainY[n - 1]) / plateau, "", 0.97, 1.03);
    // Stays NaN if the wave never crosses half the plateau upwards.
    double e12 = NAN;
    for (int i = 1; i < n; ++i) {
        // Heights relative to half the plateau. With a = -0.1 and c = 0.3 the crossing lies a
        // quarter of the way between the points. The loop runs on, so the last upward crossing
        // counts.
        const double a = std::fabs(r->MainY[i - 1]) / plateau - 0.5, c = std::fabs(r->MainY[i]) / plateau - 0.5;
        if (a < 0 && c >= 0) e12 = r->MainX[i - 1] + (r->MainX[i] - r->MainX[i - 1]) * (-a) / (c - a);
    }
    Figure("half-wave potential", e12, "V", p.formalPotential - 0.005, p.formalPotential + 0.005);
    WriteCsv(o.csv, r->MainX, r->MainY, n);
}

}  // namespace

// True means only that the name belongs here. A failed run shows in g_failures and a refused cell
// in g_refused.
bool RunAcTransducerCheck(const Options& o)
{
    if (o.technique == "acv") CheckAcv(o);
    else if (o.technique == "ftacv") CheckFtacv(o);
    else if (o.technique == "lvdt") CheckLvdt(o);
    else if (o.technique == "hmv") CheckHmv(o);
    else return false;
    return true;
}

}  // namespace runcheck
