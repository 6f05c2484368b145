// The Run Status charge limit ("Abort Experiment at Level: Charge (C) >") against every loop
// that integrates a current, run against the software instrument on virtual time. Each run
// must stop at the first point where the charge of the currents it measured reaches the
// limit: the stored points give that charge independently of the loop's own sum. Where the
// cell carries a steady current (a stirred cell at a diffusion-limited potential) the stop
// also comes at limit / current seconds.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "run/RunTexts.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

constexpr double kF = 96485.33212;

// A stirred cell: after a transient of about delta^2 / D (0.1 s) the limiting current
// n F A D C / delta holds.
emu::CellParams StirredCell()
{
    emu::CellParams p;
    p.layer = 0.001;
    return p;
}
const double kPlateau = kF * 0.0707 * 1e-5 * 1e-6 / 0.001;  // 6.8e-5 A

emu::CellParams NoisyCell()
{
    emu::CellParams p;
    p.noiseAmps = 1e-5;
    p.noiseSeed = 7;
    return p;
}

// What a stored point holds: a current (its charge is current x the loop's step), or the
// charge itself (chronocoulometry).
enum class Stored { Current, Charge };

struct Case {
    const char* name;
    int technique;
    emu::CellParams cell;
    std::function<void(CEcRun&)> setUp;
    double step;       // seconds of charge each stored point adds
    Stored stored;
    double limit;      // C
    bool steady;       // the stirred cell's limiting current: the stop time is limit / current
};

void Reduction(CEcRun& r)
{
    r.InitE = r.FinalE = -0.3f;  // diffusion-limited reduction
    r.HighE = 0.3f;
    r.LowE = -0.3f;
}

// Potential steps from 0.3 V (no current) to -0.3 V for 3 s.
void PotentialStep(CEcRun& r, float interval)
{
    r.InitE = 0.3f;
    r.HighE = 0.3f;
    r.LowE = -0.3f;
    r.FinalE = -0.3f;
    r.InitPN = 0;
    r.SweepSegments = r.SweepSegments2 = 1;
    r.PulseWidth = 3;
    r.SampleInterval = r.SampleInterval2 = interval;
}

class ChargeAbortTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
        RegisterPulseCycleRunLoops();
    }
};

}  // namespace

TEST_F(ChargeAbortTest, EveryChargeIntegratingLoopStopsWhenItsChargeReachesTheLimit)
{
    // clang-format off
    const Case cases[] = {
        {"chronoamperometry", 4, StirredCell(), [](CEcRun& r) { PotentialStep(r, 0.01f); }, 0.01, Stored::Current, 1e-4, true},
        {"chronocoulometry", 5, StirredCell(), [](CEcRun& r) { PotentialStep(r, 0.01f); }, 0.01, Stored::Charge, 1e-4, true},
        {"i-t", 11, StirredCell(), [](CEcRun& r) {
             Reduction(r);
             r.SampleInterval = 0.1f;
             r.RunTime = 3;
         }, 0.1, Stored::Current, 1e-4, true},
        {"i-t, two channels", 11, StirredCell(), [](CEcRun& r) {
             Reduction(r);
             r.AuxInputOn = 1;
             r.SampleInterval = 0.1f;
             r.RunTime = 3;
         }, 0.1, Stored::Current, 1e-4, true},
        {"AC amperometry", 44, StirredCell(), [](CEcRun& r) {
             Reduction(r);
             r.SampleInterval = 0.1f;
             r.RunTime = 3;
             r.Frequency = 10;
             r.Amplitude = 0.01f;
         }, 0.1, Stored::Current, 1e-4, true},
        {"multi-potential steps", 29, StirredCell(), [](CEcRun& r) {
             r.InitE = 0.3f;
             r.HighE = 0.3f;
             r.LowE = -0.3f;
             r.StepE[0] = -0.3f;
             r.StepTime[0] = 3;
             r.SampleInterval = r.SampleInterval2 = 0.1f;
             r.SweepSegments = 1;
         }, 0.1, Stored::Current, 1e-4, true},
        {"sweep-step functions, a live step", 27, StirredCell(), [](CEcRun& r) {
             r.InitE = 0.3f;
             r.HighE = 0.3f;
             r.LowE = -0.3f;
             for (int k = 0; k < 6; ++k) {
                 r.SegInitE[k] = r.SegFinalE[k] = 0.3f;  // no sweeps
                 r.SegScanRate[k] = 0.1f;
             }
             r.StepE[0] = -0.3f;
             r.StepTime[0] = 3;
             r.SampleInterval2 = 0.001f;
             r.RunTime = 0.1f;  // the steps' sample interval
         }, 0.1, Stored::Current, 1e-4, true},
        {"integrated pulsed amperometric detection", 33, StirredCell(), [](CEcRun& r) {
             const float t[6] = {0.04f, 0.02f, 0.02f, 0.04f, 0.04f, 0.04f};  // a 0.2 s cycle
             for (int k = 0; k < 6; ++k) {
                 r.StepE[k] = -0.3f;
                 r.StepTime[k] = t[k];
             }
             r.InitE = -0.3f;
             r.SweepSegments = 30;
         }, 0.2, Stored::Current, 1e-4, true},
        // The noise's current wanders about zero: its charge is a random walk.
        {"electrochemical noise, current", 37, NoisyCell(), [](CEcRun& r) {
             r.NoiseMode = 0;
             r.SampleInterval = 0.1f;
             r.RunTime = 200;
         }, 0.1, Stored::Current, 2e-8, false},
        {"electrochemical noise, both", 37, NoisyCell(), [](CEcRun& r) {
             r.NoiseMode = 2;
             r.SampleInterval = 0.1f;
             r.RunTime = 200;
         }, 0.1, Stored::Current, 2e-8, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attach(c.cell);
        ui->boxes.clear();
        auto r = Engine(c.technique);
        c.setUp(*r);
        r->AbortMode = 4;
        r->AbortLevels[2] = float(c.limit);
        r->Run(dc);
        EXPECT_EQ(r->LinkLost, 0);
        EXPECT_EQ(r->Stopped, 1);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, RunText::AbortText(4));
        const int n = r->PointCount;
        ASSERT_GE(n, 2);

        // The charge after each stored point, from the stored points alone.
        std::vector<double> q(size_t(n), 0.0);
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            sum += double(r->MainY[k]) * c.step;
            q[size_t(k)] = std::fabs(c.stored == Stored::Charge ? double(r->MainY[k]) : sum);
        }
        EXPECT_GE(q[size_t(n - 1)], c.limit * (1 - 1e-5)) << n;
        EXPECT_LT(q[size_t(n - 2)], c.limit * (1 + 1e-5)) << n;
        EXPECT_NEAR(std::fabs(r->ChargeOffset), q[size_t(n - 1)], 1e-4 * c.limit);
        if (c.steady) {
            // Limit / current, a little earlier for the transient's extra charge.
            const double due = c.limit / kPlateau;
            EXPECT_NEAR(r->MainX[n - 1], due, 0.05 * due + c.step) << n;
        }
    }
}
