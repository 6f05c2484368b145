// The probe approach curve and patterned conditioning against the in-process instrument's
// probe stage and tip, on virtual time, beside the approach curves' closed forms and the
// tip's steady-state wave.
#include "ProbeChecks.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "ApproachReference.h"
#include "BenchEngine.h"
#include "BenchHome.h"
#include "ProbeBench.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeInterrogation.h"
#include "ProbeRegulation.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "SweepReference.h"
#include "app/Globals.h"
#include "impedance/ImpRunState.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "probe/PacFit.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"

namespace {

constexpr double kF = 96485.33212, kR = 8.314462618;

using runcheck::Options;
using runcheck::ProbeBench;

// The published approach curves for the bench's tip.
double Ins(const ProbeBench& b, double L) { return runcheck::PublishedInsulator(L, b.tip->params.rg); }
double Con(const ProbeBench& b, double L) { return runcheck::PublishedConductor(L, b.tip->params.rg); }

// The tip's steady-state current far from any substrate, 4 n F D C a beta(RG) (A; a in um).
double FarCurrent(const emu::CellParams& p, double radiusUm, double rg)
{
    return 4 * p.electrons * kF * p.diffusion * p.oxidised * radiusUm * 1e-4 * runcheck::PublishedSheathFactor(rg);
}

// The probe potential of the checks: 0.3 V past E°', where the tip works at its plateau.
float PlateauE(const ProbeBench& b) { return float(b.solution.formalPotential - 0.3); }

// The decade range from 1e-8 A/V up that holds three times the far current.
double RangeFor(const emu::CellParams& p, double radiusUm, double rg)
{
    double s = 1e-8;
    while (3 * FarCurrent(p, radiusUm, rg) > 9.8 * s) s *= 10;
    return s;
}

int g_failures = 0;

void Figure(const char* name, double value, const char* unit, double low, double high)
{
    const bool ok = value >= low && value <= high && std::isfinite(value);
    if (!ok) ++g_failures;
    std::printf("%-34s %14.6g %-6s [%g, %g] %s\n", name, value, unit, low, high, ok ? "ok" : "OUT OF RANGE");
}


// `csv` opened for writing; null, with the reason on stderr, where it cannot be.
FILE* OpenCsv(const std::string& csv)
{
    FILE* out = std::fopen(csv.c_str(), "w");
    if (!out) std::fprintf(stderr, "qel-runcheck: cannot write %s\n", csv.c_str());
    return out;
}

// The first `count` points as position, value.
int WriteCurve(const std::string& csv, const CEcRun& r, int count)
{
    if (csv.empty()) return 0;
    FILE* out = OpenCsv(csv);
    if (!out) return 1;
    for (int k = 0; k < count; ++k) std::fprintf(out, "%.7g,%.7g\n", double(r.MainX[k]), double(r.MainY[k]));
    std::fclose(out);
    return 0;
}

// The image's first nx x ny cells as ix, iy, value.
int WriteImage(const std::string& csv, const CEcRun& r, int nx, int ny)
{
    if (csv.empty()) return 0;
    FILE* out = OpenCsv(csv);
    if (!out) return 1;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) std::fprintf(out, "%d,%d,%.7g\n", ix, iy, double(r.ProbeImage[iy * 512 + ix]));
    std::fclose(out);
    return 0;
}

// Positions with both parts (impedance: Z', Z''; constant impedance: height, current).
int WriteScanCurve(const std::string& csv, const CEcRun& r)
{
    if (csv.empty()) return 0;
    FILE* out = OpenCsv(csv);
    if (!out) return 1;
    const int n = r.PointCount;
    for (int k = 0; k < n; ++k)
        std::fprintf(out, "%.7g,%.7g,%.7g\n", double(r.MainX[k]), double(r.MainY[k]), double(r.MainY[n + k]));
    std::fclose(out);
    return 0;
}

// The approach from `--gap` + 50 um (the withdrawal) over an insulator or a conductor, with the
// tip's radius and RG and the probe potential as given: the far current, the current at d = a
// over its start value and the fit beside the published approach curves.
int CheckPac(const Options& o)
{
    g_failures = 0;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    const emu::CellParams& p = *solution;
    const bool conductor = o.substrate == "conductor";
    const double gapUm = o.gap, a = o.radius, rg = o.rg;
    ProbeBench b(false, p);
    b.tip->params.radiusUm = a;
    b.tip->params.rg = rg;
    auto r = b.Engine(24, RangeFor(p, a, rg));
    b.tip->params.conductor = conductor;
    b.tip->params.substrateZUm = b.stage->StepperUm(2) + gapUm;
    r->ProbeE = PlateauE(b);
    r->EndCurrentMode = 0;
    r->MaxIncr = 0.5f;
    r->WithdrawDist = 50;
    // The approach stops past d = a: at the ratio the published curve has at d = a / 2.
    const double start = (gapUm + r->WithdrawDist) / a;
    r->EndCurrentRatio = float(100 * (conductor ? Con(b, 0.5) / Con(b, start) : Ins(b, 0.5) / Ins(b, start)));
    r->IncrTime = 0.04f;
    r->QuietTime = 0.2f;
    r->LineFrequency = 50;
    r->SecondCurrentOn = conductor ? 1 : 0;
    if (!runcheck::ApplySets(*r, o)) return 0;
    RunPac(*r, b.Context());
    // The tip's steady-state wave at the probe potential (reversible couple).
    const double f = p.electrons * kF / (kR * (p.temperatureC + 273.15));
    const double wave = 1 / (1 + std::exp(f * (r->ProbeE - p.formalPotential)));
    const double iInf = FarCurrent(p, a, rg) * wave;
    const double L0 = (gapUm + r->WithdrawDist) / a;
    const double far = conductor ? Con(b, L0) : Ins(b, L0);
    const int n = r->PointCount;
    std::printf("probe approach curve over %s, start gap %.1f um (L = %.3g), tip radius %g um, RG %g, "
                "probe at %g V, %d points\n",
                conductor ? "a conductor" : "an insulator", gapUm + r->WithdrawDist, L0, a, rg, double(r->ProbeE), n);
    std::printf("reference: %s\n", conductor ? "Lefrou, J. Electroanal. Chem. 592 (2006) 103"
                                              : "Cornut & Lefrou, J. Electroanal. Chem. 608 (2007) 59");
    Figure("i0 / (i_inf(RG) wave I(L0))", ProbeOf(*r).m_fRefCurrent / (iInf * far), "", 0.98, 1.02);
    double atOne = NAN;
    const double zOne = gapUm - a;
    for (int k = 1; k < n; ++k) {
        if (r->MainX[k - 1] <= zOne && r->MainX[k] >= zOne) {
            const double t = (zOne - r->MainX[k - 1]) / (r->MainX[k] - r->MainX[k - 1]);
            atOne = (r->MainY[k - 1] + t * (r->MainY[k] - r->MainY[k - 1])) / ProbeOf(*r).m_fRefCurrent;
        }
    }
    const double want = (conductor ? Con(b, 1) : Ins(b, 1)) / far;
    Figure("i/i0 at d = a over I(1)/I(L0)", atOne / want, "", 0.97, 1.03);
    const double last = n > 0 ? r->MainY[n - 1] / ProbeOf(*r).m_fRefCurrent : NAN;
    const double stop = r->EndCurrentRatio / 100;
    if (conductor) Figure("last ratio (stop at the end ratio)", last / stop, "", 1, 2);
    else Figure("last ratio (stop at the end ratio)", last / stop, "", 0, 1);
    double lo = 1e9, hi = 0;
    for (int k = 1; k < n; ++k) {
        lo = std::min(lo, double(r->MainX[k] - r->MainX[k - 1]));
        hi = std::max(hi, double(r->MainX[k] - r->MainX[k - 1]));
    }
    Figure("smallest step", lo, "um", 0.005 - 1e-4, r->MaxIncr);
    Figure("largest step", hi, "um", 0.005, r->MaxIncr + 1e-4);
    // The program's own fit of the curve (its approach curves are its own).
    const PacFitResult fit = FitPacCurve(r->MainX, r->MainY, n, a, conductor ? 1 : 0, rg);
    Figure("fitted contact z - true", fit.contactZ - gapUm, "um", -0.04 * a, 0.04 * a);
    Figure("fitted io / i_inf(RG) wave", fit.currentInf / iInf, "", 0.98, 1.02);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    // Over a conductor the second channel's current follows in a third column.
    if (conductor ? WriteScanCurve(o.csv, *r) : WriteCurve(o.csv, *r, n)) return 1;
    return g_failures;
}

int CheckSpc(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto r = b.Engine(34, 1e-9);
    const double e0 = b.solution.formalPotential;
    r->ProbeE = float(e0 + 0.05);
    r->ProbeEOnValue = float(e0 - 0.05);
    r->XDistance = 100;
    r->YDistance = 50;
    r->IncrDist = 10;
    r->StepTime[0] = 0.01f;
    r->StepTime[1] = 0.02f;
    for (int iy = 0; iy < 5; ++iy)
        for (int ix = 0; ix < 10; ++ix) r->ProbeImage[iy * 512 + ix] = (ix + iy) % 2 == 0 ? 1.0f : 0.0f;
    RunSpc(*r, b.Context());
    const auto& bytes = b.tip->patternBytes;
    int inOrder = 0;
    for (size_t k = 0; k < bytes.size() && k < 50; ++k) inOrder += bytes[k] == ((k % 10 + k / 10) % 2 == 0 ? 1 : 0);
    std::printf("patterned conditioning, checkerboard 10 x 5 cells\n");
    Figure("pattern bytes", double(bytes.size()), "", 50, 50);
    Figure("bytes in raster order", inOrder, "", 50, 50);
    // The host's readings, from its status lines.
    std::vector<double> i;
    for (const std::string& t : b.Recorded().Texts()) {
        const size_t at = t.find("i=");
        double v = 0;
        if (t.rfind("X=", 0) == 0 && at != std::string::npos && std::sscanf(t.c_str() + at + 2, "%lf", &v) == 1)
            i.push_back(v);
    }
    const double f = b.solution.electrons * kF / (kR * (b.solution.temperatureC + 273.15));
    const double wave = (1 / (1 + std::exp(f * -0.05))) / (1 / (1 + std::exp(f * 0.05)));
    double worst = 0;
    for (size_t k = 0; k + 1 < i.size(); k += 2) {
        const bool on = bytes.size() > k && bytes[k];
        const double ratio = (on ? i[k] / i[k + 1] : i[k + 1] / i[k]) / wave;
        worst = std::max(worst, std::fabs(ratio - 1));
    }
    Figure("on/off current over the wave's ratio", 1 + worst, "", 0.99, 1.01);
    if (!csv.empty()) {
        FILE* out = std::fopen(csv.c_str(), "w");
        if (!out) return 1;
        for (size_t k = 0; k < i.size(); ++k)
            std::fprintf(out, "%d,%d,%d,%.7g\n", int(k % 10), int(k / 10), k < bytes.size() ? int(bytes[k]) : -1, i[k]);
        std::fclose(out);
    }
    return g_failures;
}

int CheckSecm(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto r = b.Engine(23, 1e-8);
    // A conducting disk of 25 µm radius in an insulating plane, centred in a 100 x 100 µm
    // raster, the tip one radius above the plane.
    const double a = b.tip->params.radiusUm;
    b.tip->params.conductor = false;
    b.tip->params.diskRadiusUm = 25;
    b.tip->params.diskX = b.stage->StepperUm(0) + 50;
    b.tip->params.diskY = b.stage->StepperUm(1) + 50;
    b.tip->params.substrateZUm = b.tip->TipZ() + a;
    r->ControlMode = 0;
    r->ProbeE = PlateauE(b);
    r->XDistance = 100;
    r->YDistance = 100;
    r->IncrDist = 10;
    r->IncrTime = 0.01f;
    r->QuietTime = 0.1f;
    RunSecm(*r, b.Context());
    const double iInf = FarCurrent(b.solution, a, b.tip->params.rg);
    double disk = 0, plane = 0;
    int nDisk = 0, nPlane = 0;
    for (int iy = 0; iy < 10; ++iy) {
        for (int ix = 0; ix < 10; ++ix) {
            const double rr = std::hypot(ix * 10.0 - 50, iy * 10.0 - 50);
            const double v = std::fabs(r->ProbeImage[iy * 512 + ix]);
            if (rr <= 15) disk += v, ++nDisk;
            if (rr >= 35) plane += v, ++nPlane;
        }
    }
    std::printf("amperometric image, conducting disk (25 um) in an insulating plane, d/a = 1, 10 x 10 cells\n");
    Figure("mean over disk / i_inf(RG)", nDisk ? disk / nDisk / iInf : NAN, "", 0.98 * Con(b, 1), 1.02 * Con(b, 1));
    Figure("mean over plane / i_inf(RG)", nPlane ? plane / nPlane / iInf : NAN, "", 0.98 * Ins(b, 1),
           1.02 * Ins(b, 1));
    Figure("lines done", ProbeOf(*r).m_iRowsDone, "", 10, 10);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    if (WriteImage(csv, *r, 10, 10)) return 1;
    return g_failures;
}

int CheckPsc(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto r = b.Engine(25, 1e-8);
    // A conducting disk of 30 µm radius in an insulating plane, its edge 30 µm along the
    // scan, the tip one radius above the plane.
    const double a = b.tip->params.radiusUm, edge = 30, incr = 1;
    b.tip->params.conductor = false;
    b.tip->params.diskRadiusUm = 30;
    b.tip->params.diskX = b.stage->StepperUm(0) + 60;
    b.tip->params.diskY = b.stage->StepperUm(1);
    b.tip->params.substrateZUm = b.tip->TipZ() + a;
    r->ControlMode = 0;
    r->ScanDirection = 0;
    r->ProbeE = PlateauE(b);
    r->XDistance = 100;
    r->IncrDist = float(incr);
    r->IncrTime = 0.01f;
    r->QuietTime = 0.1f;
    RunPsc(*r, b.Context());
    const double iInf = FarCurrent(b.solution, a, b.tip->params.rg);
    const int n = r->PointCount;
    double plane = 0, disk = 0, found = NAN;
    int nPlane = 0, nDisk = 0;
    const double middle = (Ins(b, 1) + Con(b, 1)) / 2 * iInf;
    for (int k = 0; k < n; ++k) {
        const double x = r->MainX[k], i = std::fabs(r->MainY[k]);
        if (x <= 20) plane += i, ++nPlane;
        if (x > 40 && x <= 80) disk += i, ++nDisk;
        if (std::isnan(found) && i > middle) found = x;
    }
    std::printf("scan curve across the edge of a conducting disk (edge at %.0f um), d/a = 1, %d points\n", edge, n);
    Figure("points", n, "", 100, 100);
    Figure("plateau over plane / i_inf(RG)", nPlane ? plane / nPlane / iInf : NAN, "", 0.98 * Ins(b, 1),
           1.02 * Ins(b, 1));
    Figure("plateau over disk / i_inf(RG)", nDisk ? disk / nDisk / iInf : NAN, "", 0.98 * Con(b, 1),
           1.02 * Con(b, 1));
    Figure("edge found - edge", found - edge, "um", -incr, incr);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    if (WriteCurve(csv, *r, n)) return 1;
    return g_failures;
}

int CheckZccc(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto reg = emu::ProbeRegulation::Attach(*b.inst, b.tip);
    auto r = b.Engine(42, 1e-8);
    // An insulating plane 20 µm (L = 4) below the tip, drifting away at a known rate; the set
    // point 0.6 x i_inf(RG).
    const double a = b.tip->params.radiusUm, iInf = FarCurrent(b.solution, a, b.tip->params.rg), drift = 0.05;
    b.CentreZPiezo();
    b.tip->params.substrateZUm = b.tip->TipZ() + 4 * a;
    reg->driftUmPerS = drift;
    r->ScanDirection = 0;
    r->ProbeE = PlateauE(b);
    r->Current = float(0.6 * iInf);
    r->MaxIncr = 2;
    r->SampleInterval = 0.1f;
    r->RunTime = 60;
    r->QuietTime = 0.1f;
    RunZccc(*r, b.Context());
    const int n = r->PointCount, first = reg->stepperMoves - 1;
    double st = 0, sz = 0, stt = 0, stz = 0;
    int m = 0;
    for (int k = n / 2; k < n; ++k, ++m) {
        const double t = r->MainX[k], h = r->MainY[n + k];
        st += t, sz += h, stt += t * t, stz += t * h;
    }
    std::printf("Z-probe constant current over an insulator from L = 4, set point 0.6 x i_inf(RG), drift %.2f um/s, %d points\n",
                drift, n);
    Figure("approach increments", reg->stepperMoves, "", 1, 1000);
    // The reading that ended the approach, as the instrument made it (the run keeps no copy).
    Figure("approach end i / set point", first >= 0 ? std::fabs(reg->lastStepperReading) / r->Current : NAN, "",
           0.99 + 1e-9, 1.01 - 1e-9);
    Figure("I_ins(gap/a) at the end / 0.6", Ins(b, b.tip->Gap() / a) / 0.6, "", 0.99, 1.01);
    Figure("height slope / drift", m > 1 ? (m * stz - st * sz) / (m * stt - st * st) / drift : NAN, "", 0.98, 1.02);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    if (WriteCurve(csv, *r, 2 * n)) return 1;
    return g_failures;
}

// The constant-current scene: 100 µm lateral piezos at 20 µm, the 80 µm Z piezo at its middle,
// and a tilted insulating plane 10 µm from the tip whose part beyond x0 + 26.25 µm lies 2 µm
// further away. Returns the regulation mode and the stage position (x0, y0) of the start.
struct RegulatedScene {
    std::shared_ptr<emu::ProbeRegulation> reg;
    double x0 = 0, y0 = 0, tiltX = 0.02, tiltY = -0.01, step = 2, stepAt = 0;
    double Height(double x, double y) const { return tiltX * x + tiltY * y + (x >= stepAt ? step : 0.0); }
};

RegulatedScene MakeRegulatedScene(ProbeBench& b, CEcRun& r)
{
    RegulatedScene s;
    s.reg = emu::ProbeRegulation::Attach(*b.inst, b.tip);
    g_fPiezoRangeX = g_fPiezoRangeY = 100;
    g_fPiezoPosX = g_fPiezoPosY = 20;
    g_fPiezoRangeZ = 80;
    g_fPiezoPosZ = 40;
    for (int a = 0; a < 3; ++a) b.stage->piezo[a].rangeUm = a < 2 ? 100 : 80;
    b.stage->piezo[0].um = b.stage->piezo[1].um = 20;
    b.stage->piezo[2].um = 40;
    g_iStepperReady = 1;
    s.x0 = b.stage->StepperUm(0) + 20;
    s.y0 = b.stage->StepperUm(1) + 20;
    s.stepAt = s.x0 + 26.25;
    auto& p = b.tip->params;
    p.conductor = false;
    p.tiltX = s.tiltX;
    p.tiltY = s.tiltY;
    p.stepUm = s.step;
    p.stepAtX = s.stepAt;
    p.substrateZUm += b.tip->TipZ() + 10 - b.tip->SurfaceZ();
    r.InstrumentModel = r.Port.m_nModel = 2610;
    r.ControlMode = 2;
    r.ProbeE = PlateauE(b);
    r.Current = float(0.35 * FarCurrent(b.solution, p.radiusUm, p.rg));
    r.TotalPoints = 0.5f;  // tolerance, %: a height within about 0.02 µm
    r.MaxIncr = 0.5f;
    r.IncrTime = 0.02f;
    r.LineFrequency = 50;
    ProbeOf(r).m_fHeightStep = 1;
    return s;
}

// Least squares of h over the columns of a (at most 4), by the normal equations.
template <int N>
void FitColumns(const std::vector<std::array<double, N>>& a, const std::vector<double>& h, double (&c)[N])
{
    double m[N][N + 1] = {};
    for (size_t k = 0; k < h.size(); ++k)
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j) m[i][j] += a[k][i] * a[k][j];
            m[i][N] += a[k][i] * h[k];
        }
    for (int i = 0; i < N; ++i) {
        for (int r = i + 1; r < N; ++r) {
            const double f = m[i][i] != 0 ? m[r][i] / m[i][i] : 0;
            for (int j = i; j <= N; ++j) m[r][j] -= f * m[i][j];
        }
    }
    for (int i = N - 1; i >= 0; --i) {
        double v = m[i][N];
        for (int j = i + 1; j < N; ++j) v -= m[i][j] * c[j];
        c[i] = m[i][i] != 0 ? v / m[i][i] : NAN;
    }
}

// The regulations that ended at a point, after the approach's: the worst |i / set point - 1|.
double WorstEnd(const emu::ProbeRegulation& reg, size_t points, double setPoint)
{
    double worst = reg.endReadings.size() >= points ? 0.0 : NAN;
    for (size_t k = reg.endReadings.size() - std::min(points, reg.endReadings.size()); k < reg.endReadings.size(); ++k)
        worst = std::max(worst, std::fabs(reg.endReadings[k] / setPoint - 1));
    return worst;
}

int CheckSecmConstantCurrent(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto r = b.Engine(23, 1e-8);
    const RegulatedScene s = MakeRegulatedScene(b, *r);
    const int nx = 10, ny = 6;
    const double d = 5;
    r->XDistance = float(nx * d);
    r->YDistance = float(ny * d);
    r->IncrDist = float(d);
    RunSecmConstantCurrent(*r, b.Context());
    // Cell ix stands one increment on from the last: at x0 + (ix + 1) d. The first cell of a
    // line is held to 0.1 % and the others to the tolerance, which sits them on another side
    // of the band: the fit takes the others.
    std::vector<std::array<double, 4>> cols;
    std::vector<double> h;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 1; ix < nx; ++ix) {
            const double x = (ix + 1) * d, y = iy * d;
            cols.push_back({1, x, y, s.x0 + x >= s.stepAt ? 1.0 : 0.0});
            h.push_back(r->ProbeImage[iy * 512 + ix]);
        }
    double c[4] = {};
    FitColumns<4>(cols, h, c);
    std::printf("constant-current image of a tilted insulating plane (%.2f, %.2f um/um) with a %.0f um step, %d x %d cells\n",
                s.tiltX, s.tiltY, s.step, nx, ny);
    Figure("height slope X / tilt X", c[1] / s.tiltX, "", 0.98, 1.02);
    Figure("height slope Y / tilt Y", c[2] / s.tiltY, "", 0.98, 1.02);
    Figure("step in the height image", c[3], "um", s.step - 0.1, s.step + 0.1);
    Figure("first cell's height", r->ProbeImage[0], "um", 0, 0);
    Figure("worst |i_end / set point - 1|", WorstEnd(*s.reg, size_t(nx * ny), r->Current), "", 0, r->TotalPoints / 100);
    Figure("lines done", ProbeOf(*r).m_iRowsDone, "", ny, ny);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    if (WriteImage(csv, *r, nx, ny)) return 1;
    return g_failures;
}

int CheckPscConstantCurrent(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto r = b.Engine(25, 1e-8);
    const RegulatedScene s = MakeRegulatedScene(b, *r);
    const double incr = 2.5;
    r->ScanDirection = 0;
    r->XDistance = 50;
    r->IncrDist = float(incr);
    RunPscConstantCurrent(*r, b.Context());
    const int n = r->PointCount;
    std::vector<std::array<double, 3>> cols;
    std::vector<double> h;
    for (int k = 0; k < n; ++k) {
        cols.push_back({1, double(r->MainX[k]), s.x0 + r->MainX[k] >= s.stepAt ? 1.0 : 0.0});
        h.push_back(r->MainY[k]);
    }
    double c[3] = {};
    FitColumns<3>(cols, h, c);
    std::printf("constant-current scan curve along X over a tilted insulating plane (%.2f um/um) with a %.0f um step, %d points\n",
                s.tiltX, s.step, n);
    Figure("points", n, "", 20, 20);
    Figure("height slope / tilt", c[1] / s.tiltX, "", 0.98, 1.02);
    Figure("step in the height curve", c[2], "um", s.step - 0.1, s.step + 0.1);
    Figure("first height", n > 0 ? h[0] : NAN, "um", 0, 0);
    Figure("worst |i_end / set point - 1|", WorstEnd(*s.reg, size_t(n), r->Current), "", 0, r->TotalPoints / 100);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    if (WriteCurve(csv, *r, n)) return 1;
    return g_failures;
}

// Surface interrogation: the substrate's cyclic sweep in the cell beside the independent
// reference sweep of the same cell, then the probe's sweep far above an insulator beside the
// tip's steady-state wave (plateau i_inf(RG) x I_ins(L), half-wave potential E°').
int CheckSisecm(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    const emu::CellParams& p = b.solution;
    auto cell = emu::EmulatedCell::Attach(*b.inst, b.fe, p);
    emu::AttachProbeInterrogation(*b.inst, b.tip);  // over the cell's sweep and steps
    auto r = b.Engine(39, 1e-5);
    b.tip->params.sensitivity = 1e-9;
    const double a = b.tip->params.radiusUm, gap = 100;
    b.tip->params.substrateZUm = b.tip->TipZ() + gap;
    g_iBaud = 1;
    const float hi = float(p.formalPotential + 0.3), lo = float(p.formalPotential - 0.3);
    r->SegInitE[0] = r->SegInitE[1] = hi;
    r->SegFinalE[0] = r->SegFinalE[1] = lo;
    r->SegScanRate[0] = r->SegScanRate[1] = 0.05f;
    r->SweepSegments = 2;
    r->Cycles2 = 1;
    r->QuietTime = 2;
    r->RunTime = 1;
    r->SampleInterval2 = r->SampleWidth = 0.001f;
    r->Sensitivity2 = 1e-9f;
    r->PositionerMode = 0;
    r->Delay = 1;
    r->SetSensitivity(5);
    r->SetPotentialRange(1, 1);  // the converters' signs as the run sets them
    RunSisecm(*r, b.Context());
    const int ns = r->PointCount, np = r->SecondPartPointCount;
    std::printf("surface interrogation: substrate E0' + 0.3 -> - 0.3 -> + 0.3 V, probe + 0.3 -> - 0.3 V at 50 mV/s, "
                "tip %.0f um above an insulator; %d + %d points\n", gap, ns, np);
    Figure("substrate points", ns, "", 1200, 1200);
    Figure("probe points", np, "", 600, 600);
    if (ns != 1200 || np != 600) return g_failures;
    runcheck::SweepCell ref;
    ref.electrons = p.electrons, ref.formalPotential = p.formalPotential, ref.bulk = p.oxidised;
    ref.diffusion = p.diffusion, ref.area = p.area, ref.resistance = p.resistance, ref.capacitance = p.capacitance;
    ref.kelvin = p.temperatureC + 273.15;
    ref.rateConstant = p.rateConstant;
    ref.transfer = p.transfer;
    runcheck::SweepProgram program;
    program.start = hi;
    program.vertices = {lo, hi};
    program.rate = 0.05;
    const std::vector<runcheck::SweepReading> sim = runcheck::SimulateSweep(ref, program);
    // The cathodic peak over the first 100 points' level, for both.
    auto peak = [](auto at, int n) {
        double base = 0, top = 0;
        for (int k = 0; k < 100; ++k) base += at(k);
        base /= 100;
        for (int k = 0; k < n; ++k) top = std::max(top, std::fabs(at(k) - base));
        return top;
    };
    const double run = peak([&](int k) { return double(r->MainY[k]); }, 600);
    const double want = peak([&](int k) { return sim[size_t(k)].i; }, std::min<int>(600, int(sim.size())));
    const double rs = 0.4463 * p.electrons * kF * p.area * p.oxidised *
                      std::sqrt(p.electrons * kF * 0.05 * p.diffusion / (kR * (p.temperatureC + 273.15)));
    Figure("substrate ipc / reference ipc", run / want, "", 0.99, 1.01);
    std::printf("%-34s %14.6g A\n", "  reference ipc", want);
    std::printf("%-34s %14.6g A\n", "  Randles-Sevcik, no Rs", rs);
    const double iInf = FarCurrent(p, a, b.tip->params.rg);
    const double plateau = std::fabs(r->MainY[ns + np - 1]);
    Figure("probe plateau / i_inf(RG) I_ins(L)", plateau / (iInf * Ins(b, gap / a)), "", 0.98,
           1.02);
    int half = -1;
    for (int k = 0; k < np && half < 0; ++k)
        if (std::fabs(r->MainY[ns + k]) >= plateau / 2) half = k;
    Figure("probe half-wave E - E0'", half >= 0 ? (r->MainX[ns + half] - p.formalPotential) * 1000 : NAN, "mV", -2,
           2);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    g_iBaud = 0;
    if (WriteCurve(csv, *r, ns + np)) return 1;
    return g_failures;
}

// The tip's impedance answers the impedance reading: 1 / (4 kappa a) over I_ins(L) in series
// with the double layer.
std::shared_ptr<emu::EmulatedCell> TipImpedanceCell(ProbeBench& b)
{
    auto cell = emu::EmulatedCell::Attach(*b.inst, b.fe, emu::CellParams());
    // The tip again on top of the cell, so its channels answer the DC readings.
    b.tip = emu::ProbeTip::Attach(*b.inst, b.fe, b.stage, b.solution);
    cell->UseImpedance([t = b.tip](double hz) { return t->Impedance(hz); });
    return cell;
}

constexpr double kPiCheck = 3.141592653589793;

int CheckPscImp(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto cell = TipImpedanceCell(b);
    auto r = b.Engine(25, 1e-8);
    // An insulating plane 55 µm (L = 11) below the tip, approached along Z in 5 µm steps: the
    // points stand at L = 10 .. 1.
    const double a = b.tip->params.radiusUm, access = 1 / (4 * b.tip->params.kappa * a * 1e-6), hz = 4000;
    // The probe channel read through the range the run selects.
    b.tip->params.sensitivity = 0;
    r->SensitivityCode = 8;
    b.tip->params.conductor = false;
    b.tip->params.substrateZUm = b.tip->TipZ() + 11 * a;
    b.tip->params.cdl = Ins(b, 10) / (2 * kPiCheck * hz * access * kPiCheck * a * a * 1e-12);
    r->ControlMode = 3;
    r->ScanDirection = 2;
    r->ProbeE = PlateauE(b);
    r->XDistance = float(10 * a);
    r->IncrDist = float(a);
    r->IncrTime = 0.1f;
    r->QuietTime = 0.1f;
    r->Frequency = float(hz);
    r->Amplitude = 0.01f;
    r->AutoSensitivity = 1;
    r->LinkOK = 1;
    RunPscImpedance(*r, b.Context());
    const int n = r->PointCount, half = r->DataLength / 2;
    const double f = ImpedanceOf(*r).m_freq;
    const double xc = 1 / (2 * kPiCheck * f * b.tip->params.cdl * kPiCheck * a * a * 1e-12);
    std::printf("impedance scan curve towards an insulator from L = 10 to 1 at %.1f Hz, %d points\n", f, n);
    Figure("points", n, "", 10, 10);
    Figure("|Z'| at L = 10 / (R / I_ins(10))", n == 10 ? std::fabs(r->MainY[0]) / (access / Ins(b, 10)) : NAN, "",
           0.97, 1.03);
    Figure("|Z''| / (1 / (w C_dl pi a^2))", n == 10 ? std::fabs(r->MainY[half]) / xc : NAN, "", 0.97, 1.03);
    const double ratio = Ins(b, 10) / Ins(b, 1);
    Figure("Z'(L = 1) / Z'(L = 10)", n == 10 ? r->MainY[9] / r->MainY[0] : NAN, "", 0.95 * ratio, 1.05 * ratio);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    return g_failures + WriteScanCurve(csv, *r);
}

int CheckPscCimp(const Options& o)
{
    g_failures = 0;
    const std::string& csv = o.csv;
    const std::optional<emu::CellParams> solution = runcheck::CheckCell(o, emu::CellParams());
    if (!solution) return 0;
    ProbeBench b(false, *solution);
    auto cell = TipImpedanceCell(b);
    auto r = b.Engine(25, 1e-8);
    // An insulating plane tilted by 0.05 along X, 20 µm (L = 4) below the tip; the set point
    // the tip's impedance at L = 2, the double layer small beside it.
    const double a = b.tip->params.radiusUm, access = 1 / (4 * b.tip->params.kappa * a * 1e-6), tilt = 0.05;
    const double iInf = FarCurrent(b.solution, a, b.tip->params.rg);
    r->InstrumentModel = 2610;
    r->Port.m_nModel = 2610;
    // The probe channel read through the range the run selects (1e-8 A/V).
    b.tip->params.sensitivity = 0;
    r->SensitivityCode = 8;
    b.CentreZPiezo();
    ProbeOf(*r).m_fPiezoRangeZ = 80;
    g_dStagePosX = b.stage->StepperUm(0);
    b.tip->params.conductor = false;
    b.tip->params.tiltX = tilt;
    b.tip->params.substrateZUm = b.tip->TipZ() + 4 * a - tilt * b.stage->StepperUm(0);
    b.tip->params.cdl = 20;
    const double xc = 1 / (2 * kPiCheck * 20000 * 0.9999 * b.tip->params.cdl * kPiCheck * a * a * 1e-12);
    r->ControlMode = 4;
    r->ScanDirection = 0;
    r->PositionerMode = 1;
    r->ProbeE = PlateauE(b);
    r->XDistance = 50;
    r->IncrDist = 5;
    r->IncrTime = 0.1f;
    r->QuietTime = 0.1f;
    r->Frequency = 20000;
    r->Amplitude = 0.01f;
    r->G3Word1 = float(std::hypot(access / Ins(b, 2), xc));
    r->TotalPoints = 1;
    r->MaxIncr = 1;
    r->LinkOK = 1;
    RunPscConstantImpedance(*r, b.Context());
    const int n = r->PointCount, half = r->DataLength / 2;
    double worst = 0, current = 0;
    for (int k = 0; k < n; ++k) {
        worst = std::max(worst, std::fabs(r->MainY[k] - tilt * r->MainX[k]));
        current += std::fabs(r->MainY[half + k]) / n;
    }
    std::printf("constant-impedance scan curve over an insulator tilted by %.2f, set point |Z| at L = 2, %d points\n", tilt,
                n);
    Figure("points", n, "", 10, 10);
    // The regulation settles anywhere within its tolerance on |Z| (about R / I_ins): at the
    // start and at each point, so a height within twice the band the tolerance gives at L = 2.
    const double slope = (std::log(Ins(b, 2.01)) - std::log(Ins(b, 1.99))) / 0.02;
    const double band = a * r->TotalPoints / 100 / slope;
    Figure("largest |height - tilt x|", n ? worst : NAN, "um", 0, 2 * band);
    Figure("mean current / (i_inf(RG) I_ins(2))", n ? current / (iInf * Ins(b, 2)) : NAN, "", 0.96, 1.04);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    return g_failures + WriteScanCurve(csv, *r);
}
}  // namespace

int RunProbeCheck(const Options& o)
{
    const std::string& name = o.technique;
    if (name == "pac") return CheckPac(o);
    if (name == "spc") return CheckSpc(o);
    if (name == "secm") return CheckSecm(o);
    if (name == "psc") return CheckPsc(o);
    if (name == "zccc") return CheckZccc(o);
    if (name == "secm-cc") return CheckSecmConstantCurrent(o);
    if (name == "psc-cc") return CheckPscConstantCurrent(o);
    if (name == "sisecm") return CheckSisecm(o);
    if (name == "psc-imp") return CheckPscImp(o);
    if (name == "psc-cimp") return CheckPscCimp(o);
    return RunProbeImpedanceImageCheck(o);
}
