// The impedance at the probe's position: the band a frequency falls in, and the refusals that
// keep the previous results.
#include <cmath>
#include <limits>

#include "impedance/ImpRunState.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"

namespace {

class PointImpedanceTest : public RunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(float hz)
    {
        AttachAnsweringFake();
        auto r = NewEngine();
        r->LinkOK = 1;
        ImpedanceOf(*r).m_freq = hz;
        ImpedanceOf(*r).m_fImpAmplitude = 0.01f;
        ProbeOf(*r).m_fImpSetpoint = 1e6f;
        ImpedanceOf(*r).m_iImpBand = 0;
        ImpedanceOf(*r).m_fZMod = 123, ImpedanceOf(*r).m_fZPhase = 45;
        ProbeOf(*r).m_fZRe = 1, ProbeOf(*r).m_fZIm = 2;
        return r;
    }
};

TEST_F(PointImpedanceTest, FrequencyChoosesTheBandAndAFailedReadingKeepsTheResults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const struct { float hz; int band; bool sends; } cases[] = {
        {1e6f,      1, true },
        {100001,    1, true },
        {100000,    2, true },
        {10001,     2, true },
        {10000,     3, true },
        {901,       3, true },
        {900,       0, false},   // no band: nothing measured, nothing sent
        {10,        0, false},
        {nan,       0, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        frameBytes.clear();
        auto r = Engine(c.hz);
        // No sample timer was set for the frequency, so no waveform is read either way.
        EXPECT_EQ(MeasureImpedanceAtPoint(*r, dc), 0) << c.hz;
        EXPECT_EQ(ImpedanceOf(*r).m_iImpBand, c.band) << c.hz;
        EXPECT_EQ(!frameBytes.empty(), c.sends) << c.hz;
        EXPECT_EQ(ImpedanceOf(*r).m_fZMod, 123) << c.hz;
        EXPECT_EQ(ProbeOf(*r).m_fZRe, 1) << c.hz;
        EXPECT_EQ(ProbeOf(*r).m_fZIm, 2) << c.hz;
    }
}

}  // namespace
