// Pulsed detection against the software instrument and its emulated cell, on virtual time:
// each cycle's mean current against the superposed Cottrell response of the waveform
// (the scans as fine steps) averaged over the detection window; the table words of the run
// command, the stop after the last cycle, and the runs refused before any traffic.
#include <cmath>
#include <vector>

#include "EngineLayouts.h"
#include "run/RunDispatch.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/LoopConventions.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/testing/ClosedForm.h"

namespace {

using closedform::StepSuperposition;
constexpr double kTick = 1.5259e-05;

class PulsedDetectionTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterPulseCycleRunLoops();
    }
    std::unique_ptr<CEcRun> Waveform(const float (&e)[6], const float (&t)[6], float cycles)
    {
        auto r = Engine(33);
        for (int k = 0; k < 6; ++k) {
            r->StepE[k] = e[k];
            r->StepTime[k] = t[k];
        }
        r->InitE = e[0];
        r->SweepSegments = cycles;
        return r;
    }
};

}  // namespace

TEST_F(PulsedDetectionTest, CycleCurrentsFollowTheSuperposedResponseOverTheWindow)
{
    Attach();
    const float e[6] = {0.3f, -0.3f, 0.3f, 0.2f, 0.5f, 0.0f};
    const float t[6] = {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
    auto r = Waveform(e, t, 5);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(85);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(w[72], 655);    // 366: the start hold's last 0.01 s in ticks
    EXPECT_EQ(w[73], 13107);  // 367: forward scan ticks
    EXPECT_EQ(w[74], 13107);  // 368
    EXPECT_EQ(w[75], 655);    // 369
    EXPECT_EQ(emu::RunBlock::Decode(w, 115).averagingCount, 27524);
    EXPECT_EQ(emu::RunBlock::Decode(w, 115).segments, 5);
    // The forward slope: 0.6 V down over Nf ticks, 16.16 output steps of 0.1 mV.
    const int32_t slope = int32_t(uint32_t(w[49]) << 16 | w[61]);
    EXPECT_NEAR(slope / 65536.0, -6000.0 / (0.2 / kTick), 1e-3);
    EXPECT_EQ(ControlBytesAfter(85), (std::vector<int>{27, 27}));
    EXPECT_FLOAT_EQ(r->SampleInterval, 1.0f);
    ASSERT_EQ(r->PointCount, 5);

    StepSuperposition cell(0.3);
    const double edge = 655 * kTick, scan = 13107 * kTick;
    double at = 0;
    for (int c = 0; c < 5; ++c) {
        cell.StepTo(at, e[0]);
        const double from = at + t[0] - 0.01;  // the window opens 0.01 s before the scans
        cell.Ramp(from + edge, scan, e[0], e[1]);
        cell.Ramp(from + edge + scan, scan, e[1], e[2]);
        const double hold = from + edge + 2 * scan;
        cell.StepTo(hold, e[3]);
        const double to = hold + edge;  // and closes 0.01 s into the hold
        const double oxidation = to + t[3] - 0.01;
        cell.StepTo(oxidation, e[4]);
        cell.StepTo(oxidation + t[4], e[5]);
        at = oxidation + t[4] + t[5];
        SCOPED_TRACE(c);
        EXPECT_NEAR(r->MainX[c], c + 1, 1e-5);
        EXPECT_NEAR(r->MainY[c] / cell.Mean(from, to), 1.0, 0.02);
    }
}

// Every cycle is stored, so a cycle count beyond the record, and potentials no output
// range can span, are turned away before the run command.
TEST_F(PulsedDetectionTest, RunsThatCannotBeRecordedAreRefusedBeforeAnyTraffic)
{
    Attach();
    const float t[6] = {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
    const float fits[6] = {0.3f, -0.3f, 0.3f, 0.2f, 0.5f, 0.0f};
    const float wide[6] = {7.0f, -7.0f, 0.3f, 0.2f, 0.5f, 0.0f};
    {
        auto r = Waveform(fits, t, 0);
        r->SweepSegments = float(loops::UsableLength(*r) + 1);
        EXPECT_EQ(r->Run(dc), 0);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_NE(ui->boxes.back().text.find("No. of Cycles is larger than the data length"), std::string::npos);
        EXPECT_EQ(ui->boxes.back().caption, "Error");
    }
    {
        ui->boxes.clear();
        auto r = Waveform(wide, t, 5);
        r->Run(dc);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_NE(ui->boxes.back().text.find("13.1 V"), std::string::npos);
    }
    EXPECT_EQ(FrameCount(85), 0);
}
