// The probe impedance: band set-up words against the software instrument's frame log, the
// ranging rules on scripted readings, and whole measurements of the tip's impedance against
// its closed form.
#include <cmath>
#include <complex>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "impedance/ImpRunState.h"
#include "run/RunDispatch.h"
#include "run/RunHooks.h"
#include "testing/run/RunTestFixture.h"
#include "testing/probe/ProbeTipRig.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImpedance.h"

namespace {

class ProbeImpedanceTest : public ProbeRunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(const std::string& fault = "")
    {
        auto instrument = AttachEmulator(ProbeInstrumentConfig());
        if (!fault.empty()) instrument->Faults().Apply(fault);
        AttachTip(instrument, true);
        tip->params.substrateZUm = stage->StepperUm(2) + 5;  // one tip radius
        auto r = NewEngine();
        r->InstrumentModel = 2610;
        r->Port.m_nModel = 2610;
        r->TechniqueId = 23;
        r->LinkOK = 1;
        ImpedanceOf(*r).m_fImpAmplitude = 0.01f;
        r->AutoSensitivity = 1;
        return r;
    }
};

TEST_F(ProbeImpedanceTest, BandSetUpWords)
{
    // Frequencies as the runs hold them (after their 0.9999 factor).
    // clang-format off
    const struct { ProbeImpForm form; float hz; int band; float to; int points, tableWord, lengthWord, clockWord, timer, word293; } cases[] = {
        {ProbeImpForm::ScanCurve, 20000 * 0.9999f,  2, 20000,     250, 4100, 26, 10,  536,   0},
        {ProbeImpForm::ScanCurve, 4000,             3, 4000,      250, 4100, 9,  50,  15536, 0},
        {ProbeImpForm::ScanCurve, 1500,             3, 1497.006f, 334, 4100, 7,  100, -1,    1},
        {ProbeImpForm::ScanCurve, 999.95f,          3, 1000,      500, 4100, 4,  100, -1,    1},
        {ProbeImpForm::Imaging,   50000 * 0.9999f,  2, 50000,     100, 4096, 65, 10,  -1,   -1},
        {ProbeImpForm::Imaging,   7000 * 0.9999f,   3, 6993.007f, 286, 4096, 8,  25,  -1,   -1},
        {ProbeImpForm::Imaging,   3000 * 0.9999f,   3, 2994.012f, 334, 4096, 7,  50,  -1,   -1},
        {ProbeImpForm::Imaging,   1500 * 0.9999f,   3, 1497.006f, 334, 4096, 7,  100, -1,   -1},
        {ProbeImpForm::Imaging,   1000 * 0.9999f,   3, 1000,      500, 4096, 4,  100, -1,   -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        auto r = Engine();
        ImpedanceOf(*r).m_freq = c.hz;
        ProbeImpRanging g;
        ASSERT_EQ(SetupProbeImpedance(*r, dc, c.form, g), c.band);
        EXPECT_NEAR(ImpedanceOf(*r).m_freq, c.to, 0.002);
        const std::vector<uint16_t> w43 = LastFrame(43);
        ASSERT_EQ(w43.size(), 4u);
        EXPECT_EQ(w43[0], c.points);
        EXPECT_EQ(w43[1], c.tableWord);
        EXPECT_EQ(w43[3], c.lengthWord);
        EXPECT_EQ(inst->SineTable(emu::Instrument::kProbeTableSlot).size(), size_t(c.points + 2));
        EXPECT_EQ(r->RunTailWords[0], c.clockWord);
        if (c.timer >= 0) {
            EXPECT_EQ(r->RunWordB, c.timer);
        }
        if (c.word293 >= 0) {
            EXPECT_EQ(r->RunTailWords[2], c.word293);
        }
        EXPECT_EQ(ImpedanceOf(*r).ImpTimerFrequency, ImpedanceOf(*r).m_freq);
        EXPECT_GT(ImpedanceOf(*r).m_iComp, 0);
        EXPECT_LT(ImpedanceOf(*r).m_iComp, 1024);
    }
    // The 50 kHz table: one period of 100 points plus two, about mid-scale.
    {
        auto r = Engine();
        ImpedanceOf(*r).m_freq = 50000 * 0.9999f;
        ProbeImpRanging g;
        ASSERT_EQ(SetupProbeImpedance(*r, dc, ProbeImpForm::Imaging, g), 2);
        const auto& table = inst->SineTable(emu::Instrument::kProbeTableSlot);
        const double peak = 0.01 / 0.70710677 / r->PotentialResolution;
        EXPECT_NEAR(table[0], 32768, 1);
        EXPECT_NEAR(table[25], 32768 + peak, 1);
        EXPECT_NEAR(table[75], 32768 - peak, 1);
        EXPECT_EQ(table[100], table[0]);
    }
    // Band 1: capped at 992 kHz, then onto the synthesiser's grid; no table.
    {
        auto r = Engine();
        ImpedanceOf(*r).m_freq = 999000;
        ImpedanceOf(*r).m_si = -0.5f;
        ProbeImpRanging g;
        ASSERT_EQ(SetupProbeImpedance(*r, dc, ProbeImpForm::ScanCurve, g), 1);
        EXPECT_NEAR(ImpedanceOf(*r).m_freq, 992187.5, 0.01);
        EXPECT_EQ(ImpedanceOf(*r).m_si, -0.5f);
        EXPECT_EQ(Frames(43), 0);
        EXPECT_EQ(Frames(128), 1);
    }
    // No band: nothing sent. 1000 Hz after the factor is below the scan curve's band 3.
    for (auto [form, hz] : {std::pair{ProbeImpForm::Imaging, 998.9f}, std::pair{ProbeImpForm::ScanCurve, 1000 * 0.9999f},
                            std::pair{ProbeImpForm::Imaging, NAN}}) {
        auto r = Engine();
        ImpedanceOf(*r).m_freq = hz;
        const int before = int(inst->Log().Entries().size());
        ProbeImpRanging g;
        EXPECT_EQ(SetupProbeImpedance(*r, dc, form, g), 0) << hz;
        EXPECT_EQ(int(inst->Log().Entries().size()), before) << hz;
    }
}

TEST_F(ProbeImpedanceTest, UnacknowledgedTableEndsAsALostLinkWithinTwoSeconds)
{
    auto r = Engine("no-table-ack");
    ImpedanceOf(*r).m_freq = 4000;
    ProbeImpRanging g;
    const uint32_t t0 = clock.TickCount();
    EXPECT_EQ(SetupProbeImpedance(*r, dc, ProbeImpForm::ScanCurve, g), -1);
    EXPECT_NE(r->ReadStatus, CEcRun::ReadOk);
    EXPECT_LE(clock.TickCount() - t0, 2000u);
}

TEST(ProbeRanging, ScriptedReadings)
{
    using P = ProbeImpPhase;
    const float amp = 0.01f;
    // Imaging reference, band 1, step 1: w = 2.1 is an overload in ranging (2.0) but not in
    // the final reading (2.2), which then accepts on p > 0.12.
    {
        const ProbeRangeRow& row = ProbeRangeRowOf(ProbeImpForm::Imaging, 1, true, amp);
        ProbeImpRanging g;
        g.step = 1;
        EXPECT_EQ(ProbeRangeNext(row, P::A, true, 2.1f, -0.1f, 0, g), P::B);
        EXPECT_EQ(ProbeRangeNext(row, P::B, true, 2.1f, -0.1f, 0, g), P::Accept);
        EXPECT_EQ(g.step, 1);
    }
    // Without AutoSens the band-2 reference repeats its final reading, counting the step
    // down until the reading fits or step 1 is reached.
    {
        const ProbeRangeRow& row = ProbeRangeRowOf(ProbeImpForm::Imaging, 2, true, amp);
        EXPECT_FALSE(ProbePhaseAOn(ProbeImpForm::Imaging, 2, true, 0));
        ProbeImpRanging g;
        g.step = 4;
        int reads = 0;
        P p = P::B;
        while (p != P::Accept && reads < 20) {
            p = ProbeRangeNext(row, p, false, 3.0f, -3.0f, 0, g);
            ++reads;
            if (p != P::Accept) {
                EXPECT_EQ(p, P::B);
            }
        }
        EXPECT_EQ(g.step, 1);
        EXPECT_EQ(reads, 4);
    }
    // A small signal raises the step while fewer than six tries were made in the run; after
    // that only lowering happens.
    {
        const ProbeRangeRow& row = ProbeRangeRowOf(ProbeImpForm::Imaging, 3, false, amp);
        ProbeImpRanging g;
        g.step = 3;
        g.tries = 5;
        EXPECT_EQ(ProbeRangeNext(row, P::A, true, 0.01f, -0.01f, 0, g), P::A);
        EXPECT_EQ(g.step, 4);
        EXPECT_EQ(ProbeRangeNext(row, P::A, true, 0.01f, -0.01f, 0, g), P::B);
        EXPECT_EQ(g.step, 4);
        EXPECT_EQ(ProbeRangeNext(row, P::A, true, 6.0f, -0.01f, 0, g), P::A);
        EXPECT_EQ(g.step, 3);
        EXPECT_EQ(g.lowered, 1);
    }
    // Scan curve start, band 2: the raising threshold is 0.2 V up to 0.02 V amplitude and
    // 0.16 V above; per point at step 1 the threshold is a tenth.
    {
        ProbeImpRanging g;
        g.step = 2;
        EXPECT_EQ(ProbeRangeNext(ProbeRangeRowOf(ProbeImpForm::ScanCurve, 2, true, 0.01f), P::A, true, 0.09f, -0.09f,
                                 0, g),
                  P::A);
        g = ProbeImpRanging{};
        g.step = 2;
        EXPECT_EQ(ProbeRangeNext(ProbeRangeRowOf(ProbeImpForm::ScanCurve, 2, true, 0.05f), P::A, true, 0.09f, -0.09f,
                                 0, g),
                  P::B);
        g = ProbeImpRanging{};
        g.step = 1;
        const ProbeRangeRow& point = ProbeRangeRowOf(ProbeImpForm::ScanCurve, 2, false, 0.01f);
        EXPECT_EQ(ProbeRangeNext(point, P::A, true, 0.005f, -0.005f, 0, g), P::B);
        EXPECT_EQ(ProbeRangeNext(point, P::A, true, 0.003f, -0.003f, 0, g), P::A);
        EXPECT_EQ(g.step, 2);
        // A phase-B lowering per point reads phase B again.
        g.step = 3;
        EXPECT_EQ(ProbeRangeNext(point, P::B, true, 2.5f, 0, 0, g), P::B);
    }
    // An offset bias beyond 0.9 V stops the raising of the start-position ranging.
    {
        ProbeImpRanging g;
        g.step = 2;
        EXPECT_EQ(ProbeRangeNext(ProbeRangeRowOf(ProbeImpForm::Imaging, 1, true, amp), P::A, true, 0.01f, -0.01f,
                                 0.95f, g),
                  P::B);
    }
}

// The tip over an insulator at one tip radius: R = 1 / (4 kappa a) / I_ins(1), in series
// with the double layer's 1 / (w C_dl pi a^2).
constexpr double kPi = 3.141592653589793;
double TipResistance()
{
    const double a = 5e-6, kappa = 1, L = 1;
    const double ins = emu::ProbeTip::InsulatorCurve(L);
    return 1.0 / (4 * kappa * a) / ins;
}

TEST_F(ProbeImpedanceTest, PointMeasurementReadsTheTipImpedance)
{
    // One frequency per band, the double layer chosen so that both parts weigh alike; the
    // ranged reading first, then the measurement where the probe stands at the step found.
    for (float hz : {150000.0f, 50000.0f, 4000.0f}) {
        SCOPED_TRACE(hz);
        auto r = Engine();
        const double R = TipResistance();
        tip->params.cdl = 1 / (2 * kPi * hz * R * kPi * 25e-12);
        r->CellOn();
        ImpedanceOf(*r).m_freq = hz * 0.9999f;
        ProbeImpRanging g;
        ASSERT_GT(SetupProbeImpedance(*r, dc, ProbeImpForm::Imaging, g), 0);
        const double xc = 1 / (2 * kPi * ImpedanceOf(*r).m_freq * tip->params.cdl * kPi * 25e-12);
        ASSERT_EQ(ReadProbeImpedance(*r, dc, ProbeImpForm::Imaging, true, g), 1);
        EXPECT_NEAR(std::fabs(ProbeOf(*r).m_fZRe) / R, 1, 0.03);
        EXPECT_NEAR(std::fabs(ProbeOf(*r).m_fZIm) / xc, 1, 0.03);
        // The point measurement takes its gain step from the set point: 10 x 0.01 V over
        // 0.2 x 10^s ohm expects 5 x 10^-(s+1) A, step s.
        ProbeOf(*r).m_fImpSetpoint = 0.2f * std::pow(10.0f, float(g.step));
        ProbeOf(*r).m_fZRe = ProbeOf(*r).m_fZIm = 0;
        ASSERT_EQ(MeasureImpedanceAtPoint(*r, dc), 1);
        EXPECT_NEAR(std::fabs(ProbeOf(*r).m_fZRe) / R, 1, 0.03);
        EXPECT_NEAR(std::fabs(ProbeOf(*r).m_fZIm) / xc, 1, 0.03);
        EXPECT_TRUE(ui->boxes.empty());
    }
}

}  // namespace

namespace {

TEST_F(ProbeImpedanceTest, ImpedanceImagingAboveTenKilohertzChecksTheZeroRecordFirst)
{
    // clang-format off
    const struct { int mode; float hz; int checks; } cases[] = {
        {3, 20000, 1},
        {4, 20000, 1},
        {3, 10000, 0},
        {0, 20000, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        int checks = 0;
        const auto saved = RunEngineHooks().impedanceZeroCheck;
        RunEngineHooks().impedanceZeroCheck = [&checks](CEcRun&, DrawContext&) { ++checks; };
        ClearRunLoops();  // the loop itself is not what this looks at
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        auto signals = emu::AttachCellSignals(*inst, fe);
        auto r = NewEngine();
        r->TechniqueId = 23;
        r->ControlMode = c.mode;
        r->Frequency = c.hz;
        r->XDistance = r->YDistance = 100;
        r->IncrDist = 10;
        r->IncrTime = 0.1f;
        r->Run(dc);
        RunEngineHooks().impedanceZeroCheck = saved;
        EXPECT_EQ(checks, c.checks);
    }
}

}  // namespace

namespace {

TEST_F(ProbeImpedanceTest, ScanCurvePointsFrameAndGrowTheirPanels)
{
    auto r = NewEngine();
    r->TechniqueId = 25;
    r->ControlMode = 3;
    r->DataLength = r->Capacity();
    r->ClientWidth = 800;
    r->ClientHeight = 600;
    r->Plot.m_iTechnique = 25;
    r->PanelRanges[0] = r->PanelRanges[4] = 0;
    r->PanelRanges[1] = r->PanelRanges[5] = 100;
    r->PanelRanges[6] = -5;
    r->PanelRanges[7] = 45;
    // The first point frames log |Z| a tenth of a decade either side: |Z| = 1.0559e5.
    r->RedrawPscImpedancePlot(dc, 10, 93000, -50000);
    EXPECT_EQ(r->RedrawFlag, 1);
    EXPECT_NEAR(r->PanelRanges[2], 4.9, 1e-4);
    EXPECT_NEAR(r->PanelRanges[3], 5.1, 1e-4);
    // -phase 28.3 degrees lies in the saved right range: no change.
    EXPECT_FLOAT_EQ(r->PanelRanges[6], -5);
    EXPECT_FLOAT_EQ(r->PanelRanges[7], 45);
    // A purely imaginary point shows at -90 degrees, whichever its sign; both panels grow.
    r->MainX[0] = 10;
    r->PointCount = 1;
    r->RedrawPscImpedancePlot(dc, 20, 0, -1e7);
    EXPECT_LE(r->PanelRanges[6], -90);
    EXPECT_GE(r->PanelRanges[3], 7);
    EXPECT_LE(r->PanelRanges[2], 4.9f + 1e-4f);
}

}  // namespace
