// Differential pulse amperometry against the software instrument: every stored pulse current
// against the superposition of Cottrell terms of the cycle's potential history, averaged over
// the sampled last third of the pulse; the count words, the end by time and the two runs.
#include <cmath>
#include <vector>

#include "testing/run/DcLoopFixture.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kPi = 3.14159265358979323846;
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
// The reduced share at the surface of a reversible couple (E0' = 0, n = 1, 25 C).
double Reduced(double e) { return 1 / (1 + std::exp(e * kF / (8.314462618 * 298.15))); }

class DpaLoopTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
    }
};

TEST_F(DpaLoopTest, PulseCurrentsFollowTheSuperposedCottrellDecays)
{
    Attach();
    auto r = Engine(18);
    const float e[3] = {0.3f, -0.3f, 0.0f};
    const float times[3] = {0.2f, 0.3f, 0.3f};
    for (int k = 0; k < 3; ++k) {
        r->StepE[k] = e[k];
        r->StepTime[k] = times[k];
    }
    r->InitE = r->FinalE = 0.3f;
    r->QuietTime = 0;
    r->SweepSegments = 10;
    r->Sensitivity = 1e-4f;
    r->SensitivityIndex = 3;
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(69);
    ASSERT_EQ(w.size(), 56u);
    EXPECT_EQ(w[33], 1);                     // cleaning step on
    EXPECT_EQ(w[35] | w[36] << 16, 50000);   // N1: 0.1 s of 2 us conversions
    EXPECT_EQ(w[37] | w[38] << 16, 50000);   // N2
    EXPECT_NEAR(r->RunTime, 8.0, 1e-5);
    EXPECT_EQ(ControlBytesAfter(69), (std::vector<int>{27, 27}));
    const int n = r->PointCount;
    ASSERT_EQ(n, 10);
    // The cell rests at the cleaning potential before the run: the history starts there.
    struct Step {
        double at, share;
    };
    std::vector<Step> history;
    double previous = Reduced(e[0]);
    auto stepTo = [&](double at, double potential) {
        const double share = Reduced(potential);
        history.push_back({at, share - previous});
        previous = share;
    };
    auto windowMean = [&](double a, double b) {
        double sum = 0;
        for (const Step& s : history)
            sum += s.share * 2 * (std::sqrt(b - s.at) - std::sqrt(a - s.at)) / (b - a);
        return kCottrell * sum;
    };
    for (int c = 0; c < n; ++c) {
        const double t0 = 0.8 * c;
        stepTo(t0, e[0]);
        stepTo(t0 + 0.2, e[1]);
        const double i1 = windowMean(t0 + 0.4, t0 + 0.5);
        stepTo(t0 + 0.5, e[2]);
        const double i2 = windowMean(t0 + 0.7, t0 + 0.8);
        SCOPED_TRACE(c);
        EXPECT_NEAR(r->MainX[c], t0 + 0.8, 1e-4);
        EXPECT_NEAR(r->MainY[c] / i1, 1.0, 0.02);
        // Pulse 2 follows pulse 1 as the second run, on the same times.
        EXPECT_EQ(r->MainX[n + c], r->MainX[c]);
        // Pulse 2's current passes through zero as the cycles repeat: held to 2 % of pulse 1's.
        EXPECT_NEAR(r->MainY[n + c], i2, 0.02 * std::fabs(i1));
    }
}

}  // namespace
