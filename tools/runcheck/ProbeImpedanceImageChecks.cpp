// The impedance probe images against the in-process instrument's tip on virtual time: Z'
// and Z'' over a conducting disk in an insulating plane beside the tip's access resistance
// and double layer, and the constant-impedance height image of a tilted plane beside its
// slopes.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "AnalogFrontEnd.h"
#include "ApproachReference.h"
#include "BenchEngine.h"
#include "DcStreams.h"
#include "Instrument.h"
#include "ProbeBench.h"
#include "ProbeChecks.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "RunCheckBench.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The published insulating approach curve for the bench's tip: the hindered conduction to
// the tip obeys the same Laplace problem as hindered diffusion.
double Insulator(const runcheck::ProbeBench& b, double L) { return runcheck::PublishedInsulator(L, b.tip->params.rg); }

// The probe stage and tip of a 2610 with 100 µm X/Y piezos and an 80 µm Z piezo; the tip's
// impedance answers the instrument's acquisition.
class ImpedanceBench : public runcheck::ProbeBench {
public:
    ImpedanceBench() : ProbeBench(true)
    {
        for (int k = 0; k < 3; ++k) stage->piezo[k].rangeUm = k < 2 ? 100 : 80;
        g_fPiezoRangeX = g_fPiezoRangeY = 100;
        g_fPiezoRangeZ = 80;
        g_iStepperReady = 1;
        g_dStagePosX = stage->StepperUm(0);
        g_dStagePosY = stage->StepperUm(1);
        g_dStagePosZ = stage->StepperUm(2);
    }
    std::unique_ptr<CEcRun> Engine(int mode, float x, float y)
    {
        auto r = std::make_unique<CEcRun>();
        r->TechniqueId = 23;
        r->ControlMode = mode;
        r->InstrumentModel = r->Port.m_nModel = 2610;
        ProbeOf(*r).m_fPiezoRangeX = ProbeOf(*r).m_fPiezoRangeY = 100;
        ProbeOf(*r).m_fPiezoRangeZ = 80;
        r->PositionerMode = 2;
        r->XDistance = x;
        r->YDistance = y;
        r->IncrDist = 10;
        r->IncrTime = 0.1f;
        r->QuietTime = 0.1f;
        r->Frequency = 50000;
        r->Amplitude = 0.01f;
        r->AutoSensitivity = 1;
        r->PotentialResolution = float(fe->OutputResolution());
        return r;
    }
    // The double layer whose reactance at `hz` is `ohm` (tip radius a).
    void Reactance(double hz, double ohm)
    {
        const double a = tip->params.radiusUm * 1e-6;
        tip->params.cdl = 1 / (2 * kPi * hz * ohm * kPi * a * a);
    }
};

// The image as ix, iy, v1, v2.
int WriteImage(const std::string& csv, const CEcRun& r, int nx, int ny)
{
    if (csv.empty()) return 0;
    FILE* out = std::fopen(csv.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "qel-runcheck: cannot write %s\n", csv.c_str());
        return 1;
    }
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix)
            std::fprintf(out, "%d,%d,%.7g,%.7g\n", ix, iy, double(r.ProbeImage[iy * 512 + ix]),
                         double(r.ProbeImage2[iy * 512 + ix]));
    std::fclose(out);
    return 0;
}

int CheckImpedanceImage(const runcheck::Options& o)
{
    const std::string& csv = o.csv;
    // The tip's impedance does not depend on the couple: the cell values are named as ignored.
    if (!runcheck::CheckCell(o, emu::CellParams())) return 0;
    using runcheck::Figure;
    ImpedanceBench b;
    // A conducting disk of 25 µm radius in an insulating plane under a 10 x 10 raster of
    // 10 µm cells (each measured one increment on from its line start), the tip one radius
    // above; the double layer's reactance at 50 kHz equal to the access resistance.
    const double a = b.tip->params.radiusUm, R = 1 / (4 * b.tip->params.kappa * a * 1e-6), xc = R;
    b.Reactance(50000, xc);
    b.tip->params.conductor = false;
    b.tip->params.diskRadiusUm = 25;
    b.tip->params.diskX = b.stage->StepperUm(0) + 55;
    b.tip->params.diskY = b.stage->StepperUm(1) + 55;
    b.tip->params.substrateZUm = b.tip->TipZ() + a;
    auto r = b.Engine(3, 100, 100);
    RunSecmImpedance(*r, b.Context());
    double disk = 0, plane = 0, imag = 0;
    int nDisk = 0, nPlane = 0;
    for (int iy = 0; iy < 10; ++iy) {
        for (int ix = 0; ix < 10; ++ix) {
            const double rr = std::hypot(ix * 10.0 - 45, iy * 10.0 - 45);
            const double re = std::fabs(r->ProbeImage[iy * 512 + ix]);
            if (rr <= 15) disk += re, ++nDisk;
            if (rr >= 35) plane += re, ++nPlane;
            imag += std::fabs(r->ProbeImage2[iy * 512 + ix]) / 100;
        }
    }
    std::printf("impedance image at 50 kHz, conducting disk (25 um) in an insulating plane, d/a = 1, 10 x 10 cells\n");
    std::printf("R = 1/(4 kappa a) = %.6g ohm, 1/(w Cdl pi a^2) = %.6g ohm\n", R, xc);
    Figure("mean |Z'| over disk / R", nDisk ? disk / nDisk / R : NAN, "", 0.97, 1.03);
    Figure("mean |Z'| over plane / (R/I_ins(1))", nPlane ? plane / nPlane / (R / Insulator(b, 1)) : NAN, "", 0.97, 1.03);
    Figure("mean |Z''| / (1/(w Cdl pi a^2))", imag / xc, "", 0.97, 1.03);
    Figure("lines done", ProbeOf(*r).m_iRowsDone, "", 10, 10);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    return WriteImage(csv, *r, 10, 10);
}

int CheckConstantImpedanceImage(const runcheck::Options& o)
{
    const std::string& csv = o.csv;
    if (!runcheck::CheckCell(o, emu::CellParams())) return 0;
    using runcheck::Figure;
    ImpedanceBench b;
    // An insulating plane tilted 0.05 along X and 0.02 along Y, 15 µm (L = 3) below the
    // tip; the set point |Z| at one tip radius, tolerance 1 %.
    const double a = b.tip->params.radiusUm, R = 1 / (4 * b.tip->params.kappa * a * 1e-6), xc = R / 5;
    const double tx = 0.05, ty = 0.02;
    b.Reactance(50000, xc);
    b.tip->params.conductor = false;
    b.tip->params.tiltX = tx;
    b.tip->params.tiltY = ty;
    b.tip->params.substrateZUm =
        b.tip->TipZ() + 3 * a - tx * b.stage->StepperUm(0) - ty * b.stage->StepperUm(1);
    const int nx = 8, ny = 5;
    auto r = b.Engine(4, 10.0f * nx, 10.0f * ny);
    r->G3Word1 = float(std::hypot(R / Insulator(b, 1), xc));
    r->TotalPoints = 1;
    r->MaxIncr = 0.5f;
    RunSecmConstantImpedance(*r, b.Context());
    double mean = 0, xh = 0, yh = 0, xx = 0, yy = 0;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) mean += r->ProbeImage[iy * 512 + ix] / (nx * ny);
    for (int iy = 0; iy < ny; ++iy) {
        for (int ix = 0; ix < nx; ++ix) {
            const double x = (ix - (nx - 1) / 2.0) * 10, y = (iy - (ny - 1) / 2.0) * 10;
            const double h = r->ProbeImage[iy * 512 + ix] - mean;
            xh += x * h, yh += y * h, xx += x * x, yy += y * y;
        }
    }
    std::printf("constant-impedance image at 50 kHz, insulating plane tilted %.2f (X) and %.2f (Y), set point |Z| at d/a = 1, "
                "%d x %d cells\n",
                tx, ty, nx, ny);
    Figure("height slope along X / tilt", xh / xx / tx, "", 0.98, 1.02);
    Figure("height slope along Y / tilt", yh / yy / ty, "", 0.95, 1.05);
    // From L = 4 after the centring's 10-step withdrawal to L = 1, then one increment on.
    Figure("first cell's height - closed form", r->ProbeImage[0] - (3 * a + 10 * tx + 10 * ty), "um", -0.15, 0.15);
    Figure("lines done", ProbeOf(*r).m_iRowsDone, "", ny, ny);
    Figure("message boxes", b.Boxes(), "", 0, 0);
    return WriteImage(csv, *r, nx, ny);
}

}  // namespace

// Failed figures go to the shared count; the result is 1 when the CSV could not be written.
int RunProbeImpedanceImageCheck(const runcheck::Options& o)
{
    if (o.technique == "secm-imp") return CheckImpedanceImage(o);
    if (o.technique == "secm-cimp") return CheckConstantImpedanceImage(o);
    return -1;
}
