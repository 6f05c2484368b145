// The amperometric record against the software instrument and its emulated cell, on virtual
// time: the Cottrell current of a held potential, the run frame, the end by time or by count
// (also after the store was halved), Stop, Zero Current and Zero Time, current interruption.
#include <cmath>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "run/RunDispatch.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/RunLoopList.h"
#include "loops/TimeBaseRunLoops.h"
#include "catalogue/TechniqueId.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kPi = 3.14159265358979323846;
// n F A C sqrt(D / pi) of the default cell (A s^1/2).
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
// The mean of t^-1/2 over [t1, t2]: a reading that integrates a Cottrell decay.
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

class ItLoopTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
    }
    std::unique_ptr<CEcRun> It(float interval, float runTime)
    {
        auto r = Engine(11);
        r->InitE = -0.3f;  // diffusion-limited reduction of the default cell
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        r->SampleInterval = interval;
        r->RunTime = runTime;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        return r;
    }
    // Seconds from the cell switched on to the run command (frame times of 2 and 26).
    double CellOnLead() const
    {
        uint64_t on = 0, run = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind != emu::LogEntry::Kind::Frame) continue;
            if (e.command == 2 && run == 0) on = e.timeUs;
            if (e.command == 26) run = e.timeUs;
        }
        return double(run - on) / 1e6;
    }
    std::vector<int> EventBytes() const
    {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Event && e.byte >= 0) out.push_back(e.byte);
        return out;
    }
};

}  // namespace

TEST_F(ItLoopTest, HeldPotentialGivesTheCottrellCurrentAndEndsByTime)
{
    Attach();
    auto r = It(0.1f, 10);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 100);
    EXPECT_EQ(r->Stopped, 0);
    const std::vector<uint16_t> w = LastFrame(26);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 100);    // readings
    EXPECT_EQ(w[19], 4);      // mode 4: line-cycle sums
    EXPECT_EQ(w[20], 2);      // word 270
    EXPECT_EQ(w[21], 41666);  // conversions in 0.1 s of 60 Hz cycles
    EXPECT_EQ(w[33], 0);      // no current interruption
    // Time-ended: the two stop bytes.
    EXPECT_EQ(ControlBytesAfter(26), (std::vector<int>{27, 27}));
    const double lead = CellOnLead();
    for (int k : {0, 9, 49, 99}) {
        const double t2 = r->MainX[k], t1 = t2 - 0.1;
        EXPECT_NEAR(r->MainX[k], 0.1 * (k + 1), 1e-4);
        const double expected = kCottrell * MeanInvSqrt(t1 + lead, t2 + lead);
        EXPECT_NEAR(r->MainY[k] / expected, 1.0, 0.01) << k;
    }
    EXPECT_EQ(LastText("t = ").rfind("t = +10.000s  i = +", 0), 0u) << LastText("t = ");
}

// The record's t counts from the start of acquisition, while the cell holds the potential
// from cell on (the quiet time and the start lie between): against the Cottrell equation the
// points follow t plus that lead, whatever the quiet time, and not t alone.
class ItTimeZeroTest : public ItLoopTest, public ::testing::WithParamInterface<float> {};

TEST_P(ItTimeZeroTest, TimeZeroIsTheRunCommandAndTheCottrellDecayRunsFromCellOn)
{
    const float quiet = GetParam();
    Attach();
    auto r = It(0.05f, 2);
    r->QuietTime = quiet;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 40);
    const double lead = CellOnLead();
    EXPECT_GE(lead, quiet);
    EXPECT_LT(lead, quiet + 0.2);
    for (int k : {0, 3, 19, 39}) {
        EXPECT_NEAR(r->MainX[k], 0.05 * (k + 1), 1e-5);
        const double t2 = r->MainX[k], t1 = t2 - 0.05;
        EXPECT_NEAR(r->MainY[k] / (kCottrell * MeanInvSqrt(t1 + lead, t2 + lead)), 1.0, 0.01) << k;
    }
    // Cottrell of the listed time alone overstates the first point.
    EXPECT_LT(r->MainY[0] / (kCottrell * MeanInvSqrt(0, 0.05)), 0.9);
}

INSTANTIATE_TEST_SUITE_P(QuietTimes, ItTimeZeroTest, ::testing::Values(0.0f, 0.5f));

TEST_F(ItLoopTest, CountedModesEndByTheirCountEvenAfterTheStoreWasHalved)
{
    Attach();
    auto r = It(1e-5f, 1.5f);  // mode 1: the instrument sends 150000 readings and stops
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(26);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[19], 1);
    EXPECT_EQ(w[15] | w[16] << 16, 150000);
    EXPECT_TRUE(ControlBytesAfter(26).empty());
    EXPECT_EQ(r->Stopped, 0);
    const int n = r->PointCount;
    ASSERT_GT(n, 0);
    ASSERT_LE(n, r->Capacity());
    // One halving: 2 readings a point, the stored spacing two reading steps.
    EXPECT_NEAR(r->SampleInterval, 2e-5, 1e-10);
    EXPECT_EQ(n, 131072 / 2 + (150000 - 131072) / 2);
    for (int k = 1; k < n; ++k) ASSERT_NEAR(r->MainX[k] - r->MainX[k - 1], 2e-5, 2e-6) << k;
    EXPECT_NEAR(r->MainX[n - 1], 1.5, 1e-4);
}

TEST_F(ItLoopTest, StopKeepsThePointsSoFar)
{
    Attach();
    auto r = It(0.1f, 100);
    SetPumpHook([&] {
        if (r->PointCount >= 20) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_GE(r->PointCount, 20);
    EXPECT_LT(r->PointCount, 23);
    EXPECT_NEAR(r->MainX[19], 2.0, 1e-4);
}

TEST_F(ItLoopTest, ZeroCurrentCancelsTheReadingItWasAskedAt)
{
    // A stirred cell: the current settles to n F A D C / delta, so what Zero Current takes
    // away stays away.
    emu::CellParams stirred;
    stirred.layer = 0.001;
    Attach(stirred);
    auto r = It(0.1f, 5);
    int asked = 0;
    double biasDuringRun = 0;
    SetPumpHook([&] {
        if (r->PointCount == 10 && !asked) {
            asked = 1;
            g_bZeroCurrent = 1;  // served after point 11 (index 10)
        }
        if (r->PointCount == 30) biasDuringRun = fe->Decode().volts11;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(g_bZeroCurrent, 0);
    ASSERT_EQ(r->PointCount, 50);
    // The exchange: byte 2, the instrument's 254 254, the bare offset word.
    const std::vector<int> taken = EventBytes();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0], 2);
    const int code = taken[1] | taken[2] << 8;
    // The channel reads v = -i / S; the offset is that reading, so the front end's sum of
    // current and offset vanishes.
    const double expected = -r->MainY[10] / 1e-4;
    EXPECT_NEAR((code - 32768) * 10.0 * 1.02564 / 32767, expected, 0.001);
    EXPECT_NEAR(biasDuringRun, expected, 0.001);
    const double plateau = kF * 0.0707 * 1e-5 * 1e-6 / 0.001;
    EXPECT_NEAR(std::fabs(r->MainY[5]), plateau, 0.01 * plateau);
    for (int k = 12; k < 50; ++k) EXPECT_LT(std::fabs(r->MainY[k]), 0.01 * plateau) << k;
}

TEST_F(ItLoopTest, ZeroTimeRestartsTheAxisAndTheStore)
{
    Attach();
    auto r = It(0.1f, 5);
    int asked = 0;
    SetPumpHook([&] {
        if (r->PointCount == 20 && !asked) {
            asked = 1;
            g_bZeroTime = 1;
        }
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(g_bZeroTime, 0);
    // 5 s of readings counted again from the restart: 50 points, the first at one step.
    ASSERT_EQ(r->PointCount, 50);
    EXPECT_NEAR(r->MainX[0], 0.1, 1e-5);
    EXPECT_NEAR(r->MainX[49], 5.0, 1e-4);
    // The instrument ran on: the restarted record stops 7 s after the run command.
    EXPECT_EQ(ControlBytesAfter(26), (std::vector<int>{27, 27}));
}

TEST_F(ItLoopTest, CurrentInterruptionNeedsReadingsOfTwentyMilliseconds)
{
    struct Case {
        float interval;
        bool message;
        int word;
    };
    const Case cases[] = {{0.0199f, true, 0}, {0.02f, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Attach();
        auto r = It(c.interval, 0.2f);
        r->IrCompMode = 2;
        r->IrCompOption = 2;
        if (c.message) ui->QueueAnswer(IDOK);
        ASSERT_EQ(r->Run(dc), 1);
        const std::vector<uint16_t> w = LastFrame(26);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[33], c.word);
        int shown = 0;
        for (const std::string& t : ui->Texts())
            shown += t == "No Current Interrupt iR Comp when sample interval is less than 0.02 sec.";
        EXPECT_EQ(shown, 1);  // the first case's box only
        if (!c.message) {
            EXPECT_EQ(LastText("Current interrupt iR Comp = ").empty(), false);
        }
    }
}

namespace {

class SwgLoopTest : public ItLoopTest {
protected:
    std::unique_ptr<CEcRun> Swg(float initE, float finalE, float cycles, float hz)
    {
        auto r = Engine(35);
        r->InitE = initE;
        r->FinalE = finalE;
        r->HighE = std::fmax(initE, finalE);
        r->LowE = std::fmin(initE, finalE);
        r->SweepSegments = cycles;
        r->Frequency = hz;
        return r;
    }
    // The level switches the instrument made (cell samples of the square wave).
    std::vector<double> Switches() const
    {
        std::vector<double> levels;
        for (const emu::CellSample& s : cell->Samples()) levels.push_back(s.applied);
        return levels;
    }
};

}  // namespace

TEST_F(SwgLoopTest, RunsTheRequestedHalfPeriodsAndStopsByTime)
{
    Attach();
    auto r = Swg(0.5f, -0.5f, 10, 1);
    const uint32_t start = GetTickCount();
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(73);
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[0], r->PotentialCode(0.5f));
    EXPECT_EQ(w[1], r->PotentialCode(-0.5f));
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(w[3], 10);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(ControlBytesAfter(73), (std::vector<int>{27, 27}));
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_GE(GetTickCount() - start, 10000u);
    // Twenty half periods, alternating from Init E's level.
    const std::vector<double> levels = Switches();
    ASSERT_EQ(levels.size(), 20u);
    for (size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], k % 2 ? -0.5 : 0.5, 1e-3) << k;
    EXPECT_EQ(LastText("Cycles = "), "Cycles = 10          ");
    EXPECT_EQ(LastText("Remaining Cycles = "), "Remaining Cycles = 0          ");
    EXPECT_EQ(LastText("0.0 sec"), "0.0 sec remaining           ");
}

TEST_F(SwgLoopTest, StopEndsTheWave)
{
    Attach();
    auto r = Swg(-0.2f, 0.2f, 1000, 10);
    SetPumpHook([&] {
        if (GetTickCount() - uint32_t(r->StartTick) > 2000 && r->StartTick) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_EQ(ControlBytesAfter(73), (std::vector<int>{27, 27}));
    const std::vector<uint16_t> w = LastFrame(73);
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[0], r->PotentialCode(-0.2f));  // Init E's level first
    const size_t switches = Switches().size();
    EXPECT_GE(switches, 40u);
    EXPECT_LE(switches, 44u);

}

TEST_F(ItLoopTest, RunSetsUpTheStackedPanelsAndTheSequenceBuffers)
{
    Attach();
    struct Case {
        int technique;
        int panels;
        float incrE;
        int panelsAfter;
        bool doubled;
    };
    // clang-format off
    const Case cases[] = {
        {11, 2, 0,      2, true},
        {11, 1, 0,      1, false},
        {19, 3, 0.001f, 1, false},  // a staircase form has one panel
        {19, 3, 0,      3, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.technique << " " << c.panels << " " << c.incrE);
        auto r = It(0.1f, 0.3f);
        r->TechniqueId = c.technique;
        r->PanelCount = c.panels;
        r->IncrE = c.incrE;
        r->FinalE = 0.1f;  // a staircase needs Final E apart from the third step's E
        r->TitleLogFont.height = -20;
        r->TitleLogFont.width = 7;
        if (c.technique != TechniqueId::AmperometricIt) ui->QueueAnswer(IDOK);  // steps without time are refused
        r->Run(dc);
        EXPECT_EQ(r->PanelCount, c.panelsAfter);
        EXPECT_EQ(r->Plot.m_lfTitle.height, c.doubled ? -40 : -20);
        EXPECT_EQ(r->Plot.m_lfTitle.width, c.doubled ? 0 : 7);
        if (c.technique == TechniqueId::Tpa) {
            EXPECT_EQ(r->Plot.m_iDspData, c.incrE == 0 ? 0 : 1);
        }
    }
}

TEST_F(ItLoopTest, TwoChannelRecordsBothSignalsAndEndsAsTwoRuns)
{
    // A stirred cell: both electrodes settle to n F A D C / delta at a held potential.
    emu::CellParams stirred;
    stirred.layer = 0.001;
    const double plateau = kF * 0.0707 * 1e-5 * 1e-6 / 0.001;
    struct Case {
        int secondCurrent, aux;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        Attach(stirred);
        auto r = It(0.1f, 3);
        r->SecondCurrentOn = c.secondCurrent;
        r->AuxInputOn = c.aux;
        int zeroed = 0;
        SetPumpHook([&] {
            if (r->PointCount == 5 && !zeroed) {
                zeroed = 1;
                g_bZeroTime = 1;  // mode 24: two readings in flight are dropped
            }
        });
        // Run clears the second-electrode switches of this build before it dispatches, so the
        // second-current case takes the two-channel record in the single record's place.
        if (!c.aux) SetRunLoop(RunIt, RunItTwoChannel);
        const int ran = r->Run(dc);
        SetRunLoop(RunIt, {});
        ASSERT_EQ(ran, 1);
        SetPumpHook({});
        const std::vector<uint16_t> w = LastFrame(26);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[19], 24);
        EXPECT_EQ(w[34], c.aux ? 2 : 1);  // word 297
        const int n = r->PointCount;
        // 3 s after the restart at 0.6 s (or a few readings less where the last ones were
        // still in flight when the time ran out)
        ASSERT_GE(n, 25);
        ASSERT_LE(n, 30);
        EXPECT_NEAR(r->MainX[0], 0.1, 1e-5);
        for (int k = 1; k < n; ++k) {
            EXPECT_NEAR(r->MainX[k], 0.1 * (k + 1), 1e-4) << k;
            EXPECT_NEAR(std::fabs(r->MainY[k]), plateau, 0.01 * plateau) << k;
            // The end copy: channel 2 follows channel 1 on the same times.
            EXPECT_EQ(r->MainX[n + k], r->MainX[k]);
            if (c.aux)
                EXPECT_NEAR(std::fabs(r->MainY[n + k]), 0.3, 0.002) << k;
            else
                // The emulated second electrode shares channel 1's converter range; the loop
                // scales it by channel 2's own sensitivity.
                EXPECT_NEAR(r->MainY[n + k] / r->MainY[k] * r->ActiveSensitivity / r->ActiveSensitivity2, 1.0,
                            0.01)
                    << k;
        }
    }
}
