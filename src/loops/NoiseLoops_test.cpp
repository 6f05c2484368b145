// Electrochemical noise against the software instrument on virtual time: the statistics of
// the stored current and potential against the seeded noise of the cell (each reading the
// mean of N conversions, so its spread is sigma / sqrt(N)), the open-circuit level and its
// bias, the open-circuit reading bracket 48 ... 47, and the two-run layout of Both.
#include <cmath>
#include <vector>

#include "loops/RunLoopList.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

struct Stats {
    double mean = 0, sd = 0;
};
Stats Of(const float* y, int n)
{
    Stats s;
    for (int k = 0; k < n; ++k) s.mean += y[k];
    s.mean /= n;
    for (int k = 0; k < n; ++k) s.sd += (y[k] - s.mean) * (y[k] - s.mean);
    s.sd = std::sqrt(s.sd / (n - 1));
    return s;
}

class EcnLoopTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
    }
    std::unique_ptr<CEcRun> Ecn(int mode, int gainIndex, float runTime)
    {
        auto r = Engine(37);
        r->NoiseMode = mode;
        r->SensitivityIndex2 = gainIndex;
        r->SampleInterval = 0.1f;
        r->RunTime = runTime;
        return r;
    }
    // Indexes of the frames of `command` in the order of all frames.
    std::vector<size_t> Where(int command) const
    {
        std::vector<size_t> at;
        const std::vector<int> c = Commands();
        for (size_t k = 0; k < c.size(); ++k)
            if (c[k] == command) at.push_back(k);
        return at;
    }
};

// Conversions of a 0.1 s reading: (0.1 - 8 byte times - 0.3 ms) / 2 us, and half the
// interval less 5 byte times for Both.
constexpr double kN = 49503, kNBoth = 24783;

}  // namespace

TEST_F(EcnLoopTest, StoredCurrentsSpreadAsTheCellsNoiseOverTheReadingWindow)
{
    emu::CellParams p;
    p.noiseAmps = 1e-5;
    p.noiseSeed = 7;
    Attach(p);
    auto r = Ecn(0, 0, 200);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(30);
    ASSERT_GE(w.size(), 23u);
    EXPECT_EQ(w[19], 5);  // 5-byte sums
    EXPECT_EQ(w[20], 0);  // current
    EXPECT_EQ(w[21] + 65536 * w[22], kN);
    EXPECT_EQ(FrameCount(48), 0);  // no open-circuit reading in the current mode
    ASSERT_EQ(r->PointCount, 2000);
    EXPECT_NEAR(r->MainX[1999], 200.0, 1e-3);
    const double sd = p.noiseAmps / std::sqrt(kN);
    const Stats s = Of(r->MainY, 2000);
    EXPECT_NEAR(s.sd, sd, 0.1 * sd);
    EXPECT_NEAR(s.mean, 0, 4 * sd / std::sqrt(2000.0));
}

TEST_F(EcnLoopTest, PotentialNoiseIsRecordedAboutTheOpenCircuitLevelThroughTheGain)
{
    emu::CellParams p;
    p.noiseVolts = 1e-3;
    p.noiseSeed = 11;
    Attach(p);
    auto r = Ecn(1, 1, 100);
    ASSERT_EQ(r->Run(dc), 1);
    // 48, the open-circuit readings until two agree (the first differs from 0), the bias,
    // the gain, the run; 47 after it.
    const std::vector<size_t> open = Where(48), reads = Where(7), run = Where(30), close = Where(47);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(run.size(), 1u);
    ASSERT_FALSE(close.empty());
    EXPECT_GE(reads.size(), 2u);
    EXPECT_LT(open[0], reads.front());
    EXPECT_LT(reads.back(), run[0]);
    EXPECT_GT(close.back(), run[0]);
    EXPECT_EQ(LastFrame(7)[0], 2);  // channel 2
    EXPECT_EQ(LastFrame(7)[1], 50000);
    EXPECT_NEAR(r->OpenCircuitE, p.restPotential, 1e-4);

    ASSERT_EQ(r->PointCount, 1000);
    const double sd = p.noiseVolts / std::sqrt(kN);
    const Stats s = Of(r->MainY, 1000);
    EXPECT_NEAR(s.sd, sd, 0.1 * sd);
    EXPECT_NEAR(s.mean, 0, 1e-4);  // the deviation from the level, within the level's tolerance
}

TEST_F(EcnLoopTest, BothRecordsTheCurrentsThenThePotentialsAsTwoRuns)
{
    emu::CellParams p;
    p.noiseAmps = 1e-5;
    p.noiseVolts = 1e-3;
    Attach(p);
    auto r = Ecn(2, 0, 50);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(30);
    ASSERT_GE(w.size(), 23u);
    EXPECT_EQ(w[20], 2);
    EXPECT_EQ(w[21] + 65536 * w[22], kNBoth);
    EXPECT_EQ(FrameCount(48), 0);
    EXPECT_FALSE(Where(47).empty());
    EXPECT_NEAR(r->OpenCircuitE, p.restPotential, 1e-4);
    const int n = r->PointCount;
    ASSERT_EQ(n, 500);
    EXPECT_NEAR(r->MainX[n], r->MainX[0], 1e-6);  // the second run repeats the times
    const double sdI = p.noiseAmps / std::sqrt(kNBoth), sdE = p.noiseVolts / std::sqrt(kNBoth);
    EXPECT_NEAR(Of(r->MainY, n).sd, sdI, 0.12 * sdI);
    EXPECT_NEAR(Of(r->MainY + n, n).sd, sdE, 0.12 * sdE);
}

TEST_F(EcnLoopTest, TheHighestGainBiasesBothWithTenTimesTheLevelWithinTheOutput)
{
    emu::CellParams p;
    p.restPotential = 1.2;
    Attach(p);
    auto r = Ecn(2, 3, 1);
    r->Run(dc);
    // The bias frames: the level's (10 x 1.2 V held to 9.999 V), then 0 at the end.
    std::vector<int> codes;
    for (const emu::LogEntry& e : inst->Log().Entries())
        if (e.kind == emu::LogEntry::Kind::Frame && e.command == 5 && !e.words.empty()) codes.push_back(e.words[0]);
    ASSERT_GE(codes.size(), 2u);
    // (The output's calibration scale moves the code by less than a tenth of a percent.)
    const double volts = (codes[codes.size() - 2] - 32768) * 10 * 1.02564 / 32767;
    EXPECT_NEAR(volts, 9.999, 0.01);
    EXPECT_NEAR((codes.back() - 32768) * 10 * 1.02564 / 32767, 0, 0.001);
}

TEST_F(EcnLoopTest, StopDuringTheOpenCircuitReadingsSendsNoRunAndTakesTheBiasOff)
{
    emu::CellParams p;
    p.noiseVolts = 1e-3;
    Attach(p);
    auto r = Ecn(1, 0, 100);
    SetPumpHook([&] {
        if (FrameCount(7) >= 1) g_bStopRun = 1;
    });
    r->Run(dc);
    SetPumpHook({});
    EXPECT_EQ(FrameCount(30), 0);
    EXPECT_FALSE(Where(47).empty());
    EXPECT_EQ(r->PointCount, 0);
}

TEST_F(EcnLoopTest, TheDispatchPicksTheLoopByMeasurementMode)
{
    struct Case {
        int technique, noiseMode;
        RunLoop loop;
    };
    // clang-format off
    const Case cases[] = {
        {37, 0, RunEcn},
        {37, 1, RunEcn},
        {37, 2, RunEcnBoth},
        {27, 0, RunSsf},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto r = Engine(c.technique);
        r->NoiseMode = c.noiseMode;
        EXPECT_EQ(SelectRunLoop(*r), c.loop) << c.technique << " " << c.noiseMode;
        EXPECT_TRUE(bool(FindRunLoop(c.loop))) << c.technique;
    }
}
