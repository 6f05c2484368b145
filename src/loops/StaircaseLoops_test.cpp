// Staircase voltammetry against the emulated cell: every current against the superposition
// of Cottrell terms of the applied steps (exact for a reversible couple with equal
// diffusion coefficients), the segments' potentials, and the two-channel layout.
#include <cmath>

#include "run/RunDispatch.h"
#include "loops/RunLoopList.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

using namespace closedform;

class StaircaseLoopTest : public VoltammetryLoopFixture {
protected:
    std::unique_ptr<CEcRun> Staircase(float initE, float finalE, float incrE, float segments)
    {
        auto r = Scan(2, initE, finalE, incrE);
        r->Period = 0.1f;
        r->SampleWidth = 0.01f;
        r->SweepSegments = segments;
        return r;
    }
};

TEST_F(StaircaseLoopTest, EveryCurrentFollowsTheSuperposedCottrellTerms)
{
    Attach(ClosedFormCell());
    auto r = Staircase(0.3f, -0.3f, 0.005f, 2);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 240);
    EXPECT_NEAR(r->MainX[119], -0.295f, 1e-5);
    EXPECT_NEAR(r->MainX[120], -0.3f, 1e-5);  // the second segment starts at the turn
    EXPECT_NEAR(r->MainX[239], 0.295f, 1e-5);
    const std::vector<double> cf = Superposition(r->MainX, 240, 0.1, 0.01);
    double peak = 0;
    for (double v : cf) peak = std::max(peak, std::fabs(v));
    int checked = 0;
    for (int j = 0; j < 240; ++j) {
        const double tolerance = 0.02 * std::max(std::fabs(cf[size_t(j)]), 0.1 * peak);
        EXPECT_NEAR(r->MainY[j], cf[size_t(j)], tolerance) << j << " at " << r->MainX[j];
        checked += std::fabs(cf[size_t(j)]) > 0.1 * peak;
    }
    EXPECT_GT(checked, 150);
    const std::vector<uint16_t> w = LastFrame(20);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 120);  // points per segment
    EXPECT_EQ(w[17], 1);    // every step reported
    EXPECT_EQ(w[18], 240);  // total
}

TEST_F(StaircaseLoopTest, GoldenWordsAndTwoChannelLayout)
{
    Attach(ClosedFormCell());
    SetRunLoop(RunScv, [](CEcRun& e, DrawContext& d) { RunScvTwoChannel(e, d); });
    auto r = Staircase(0, 0.5f, 0.003f, 2);
    r->Period = 0.02f;
    r->SampleWidth = 0.002f;
    r->Sensitivity2 = r->Sensitivity;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_NEAR(r->FinalE, 0.498f, 1e-6);
    const int n = r->PointCount;
    ASSERT_EQ(n, 332);
    EXPECT_NEAR(r->MainX[165], 0.495f, 1e-5);
    EXPECT_NEAR(r->MainX[166], 0.498f, 1e-5);
    EXPECT_NEAR(r->MainX[331], 0.003f, 1e-5);
    const std::vector<uint16_t> w = LastFrame(20);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[0], 32768);  // Init E
    EXPECT_EQ(w[15], 166);
    EXPECT_EQ(w[18], 332);
    EXPECT_EQ(w[19], 24);   // two channels, 500 conversions over half the sample width
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(r->MainX[n + i], r->MainX[i]);
        EXPECT_NEAR(r->MainY[n + i], r->MainY[i], 0.01 * std::fabs(r->MainY[i]) + 1e-9) << i;
    }
}

}  // namespace
