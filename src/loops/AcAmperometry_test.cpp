// The sine-modulated amperometric record against the software instrument: the sine brackets
// the record on every way out, the mean current is the diffusion-limited one, and the
// interval is taken as entered.
#include <cmath>
#include <vector>

#include "loops/RunLoopList.h"
#include "run/RunDispatch.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/TimePlans.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kPi = 3.14159265358979323846;
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

class ActbLoopTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
    }
    std::unique_ptr<CEcRun> Actb(float interval, float runTime)
    {
        auto r = Engine(44);
        r->InitE = r->FinalE = -0.3f;  // diffusion-limited reduction
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        r->SampleInterval = interval;
        r->RunTime = runTime;
        r->Frequency = 10;
        r->Amplitude = 0.01f;
        return r;
    }
    uint64_t FrameTime(int command) const
    {
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command) return e.timeUs;
        return 0;
    }
};

}  // namespace

TEST_F(ActbLoopTest, MeanCurrentIsTheCottrellCurrentUnderTheSine)
{
    Attach();
    auto r = Actb(0.1f, 5);
    ASSERT_EQ(SelectRunLoop(*r), RunActb);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 50);
    const std::vector<uint16_t> w = LastFrame(26);
    ASSERT_GT(w.size(), 30u);
    EXPECT_EQ(w[29], 1);  // 292: the sine record
    // The cell was switched on (command 2) before the record began.
    const double lead = double(FrameTime(26) - FrameTime(2)) / 1e6;
    double measured = 0, expected = 0;
    for (int k = 5; k < r->PointCount; ++k) {
        measured += r->MainY[k];
        expected += kCottrell * MeanInvSqrt(r->MainX[k] - 0.1 + lead, r->MainX[k] + lead);
    }
    EXPECT_NEAR(measured / expected, 1.0, 0.01);
}

// The sine goes on before the record and off (amplitude word 221 = 0) after it, whether the
// run ended by time or by Stop.
TEST_F(ActbLoopTest, SineIsSwitchedOffAtEveryEnd)
{
    Attach();
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        auto r = Actb(0.05f, 2);
        SetPumpHook([&] {
            if (stop && r->PointCount >= 10) g_bStopRun = 1;
        });
        ASSERT_EQ(r->Run(dc), 1);
        SetPumpHook({});
        EXPECT_EQ(r->PointCount, stop ? 10 : 40);
        std::vector<int> sine;
        for (int c : Commands())
            if (c == 128 || c == 26 || c == 98) sine.push_back(c);
        ASSERT_GE(sine.size(), 3u);
        EXPECT_EQ(std::vector<int>(sine.end() - 3, sine.end()), (std::vector<int>{128, 26, 98}));
        EXPECT_EQ(ControlBytesAfter(26), (std::vector<int>{27, 27}));
        const std::vector<uint16_t> off = LastFrame(98);
        ASSERT_EQ(off.size(), 7u);
        EXPECT_EQ(off[5], 0);  // 221
        EXPECT_NE(LastFrame(128)[5], 0);
    }
}

TEST(ActbPlan, IntervalIsTakenAsEnteredFromOneMicrosecond)
{
    struct Case {
        float entered, taken;
    };
    for (const Case& c : {Case{5e-7f, 1e-6f}, Case{1.5e-6f, 1.5e-6f}, Case{0.00123f, 0.00123f}}) {
        plans::ItInput in;
        in.interval = c.entered;
        in.runTime = 0.01f;
        in.grid = false;
        EXPECT_FLOAT_EQ(plans::PlanIt(in).interval, c.taken) << c.entered;
    }
}
