// A cell current beyond the current converter's full scale: the software instrument's reading
// stands at full scale while the converter is saturated, and the chronoamperometry,
// chronocoulometry and CV loops mark the run as overflowed; a range that holds the current
// marks nothing. The charge of a potential step through the chronocoulometry loop, with and
// without a couple in the cell.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/run/DcLoopFixture.h"
#include "catalogue/TechniqueId.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kPi = 3.14159265358979;

class RunOverflowTest : public DcLoopFixture {
protected:
    // Half a millimolar: the Cottrell current n F A C sqrt(D / (pi t)) passes 1e-5 A, the full
    // scale of the 1e-6 A/V range, until t = 0.37 s.
    static emu::CellParams HalfMillimolar()
    {
        emu::CellParams p;
        p.oxidised = 0.5e-6;
        return p;
    }
    static double Cottrell(double t)
    {
        return kF * 0.0707 * 0.5e-6 * std::sqrt(1e-5 / (kPi * t));
    }
    std::unique_ptr<CEcRun> Run(int technique, int index, const emu::CellParams& p = HalfMillimolar())
    {
        Attach(p);
        auto r = Engine(technique);
        r->InitE = r->HighE = 0.3f;
        r->LowE = r->FinalE = -0.3f;
        r->InitPN = 0;
        r->SweepSegments = r->SweepSegments2 = 1;
        r->PulseWidth = 1;
        r->ScanRate = 0.1f;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        r->SensitivityIndex = index;
        r->Sensitivity = float(std::pow(10.0, -(index + 1)));
        return r;
    }
};

}  // namespace

TEST_F(RunOverflowTest, SaturatedConverterIsMarkedByTheStepAndSweepLoops)
{
    struct Case {
        int technique, index;
        bool overflows;
    } cases[] = {
        {4, 5, true}, {5, 5, true}, {0, 5, true},     // 1e-6 A/V: 1e-5 A full scale
        {4, 3, false}, {5, 3, false}, {0, 3, false},  // 1e-4 A/V holds every reading
    };
    for (const Case& c : cases) {
        auto r = Run(c.technique, c.index);
        r->ScanRate = 0.5f;  // the CV's peak: 2.2e-5 A
        const size_t before = dc.Texts().size();
        ASSERT_EQ(r->Run(dc), 1) << c.technique;
        ASSERT_GT(r->PointCount, 500) << c.technique;
        EXPECT_EQ(r->Overflow, c.overflows ? 1 : 0) << c.technique << " at index " << c.index;
        const std::vector<std::string> texts = dc.Texts();
        const bool shown = std::find(texts.begin() + long(before), texts.end(), "Overflow!") != texts.end();
        EXPECT_EQ(shown, c.overflows) << c.technique << " at index " << c.index;
        if (c.technique != TechniqueId::Ca || !c.overflows) continue;
        // While saturated the current reads the full scale; once the current falls below it,
        // the Cottrell current.
        for (int k : {49, 199, 299}) EXPECT_NEAR(r->MainY[k] / 1e-5, 1.0, 0.01) << r->MainX[k];
        for (int k : {499, 999}) EXPECT_NEAR(r->MainY[k] / Cottrell(r->MainX[k]), 1.0, 0.02) << r->MainX[k];
    }
}

TEST_F(RunOverflowTest, StepChargeHasTheDoubleLayerAndTheAnsonTerm)
{
    // Steps 0.3 -> -0.3 V for 1 s in 1 ms samples. Q = Cdl A dE + 2 n F A C sqrt(D t / pi):
    // the least-squares line of Q against sqrt(t) over 10 ms .. 1 s, with the couple (1 mM) and
    // in the blank solution. 1e-3 A/V holds the first sample's 1.2e-3 A; at 1e-4 A/V it clips
    // at full scale, which loses the charge above it and marks the run.
    const double layer = 10e-6 * 0.0707 * 0.6;
    struct Case {
        double concentration;
        int index;
        bool overflows;
    } cases[] = {{1e-6, 2, false}, {0, 2, false}, {0, 3, false}, {1e-6, 3, true}};
    for (const Case& c : cases) {
        emu::CellParams p;
        p.oxidised = c.concentration;
        auto r = Run(5, c.index, p);
        ASSERT_EQ(r->Run(dc), 1);
        ASSERT_EQ(r->PointCount, 1000);
        EXPECT_EQ(r->Overflow, c.overflows ? 1 : 0) << c.concentration << " at index " << c.index;
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int k = 9; k < r->PointCount; ++k) {
            const double x = std::sqrt(double(r->MainX[k])), y = r->MainY[k];
            n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), intercept = (sy - slope * sx) / n;
        const double anson = 2 * kF * 0.0707 * c.concentration * std::sqrt(1e-5 / kPi);
        EXPECT_NEAR(slope, anson, 0.005 * anson + 2e-9) << c.concentration << " at index " << c.index;
        if (c.overflows) EXPECT_LT(intercept, 0.7 * layer);
        else EXPECT_NEAR(intercept / layer, 1.0, 0.015) << c.concentration << " at index " << c.index;
    }
}
