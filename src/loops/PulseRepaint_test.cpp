// A resize during a pulse-cycle run: the live plot is redrawn at the new size from the stored
// points, and the points the loop draws afterwards must land where a fresh full redraw at that
// size puts them (the pulsed detection record).
#include <algorithm>
#include <cmath>
#include <tuple>
#include <functional>
#include <string>
#include <vector>

#include "run/RunDispatch.h"
#include "run/testing/CurveDots.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

using namespace curve_dots;

struct Case : ResizeCase {
    RunLoop loop = RunLoop();  // taken directly when the run would pick another
    std::function<void(CEcRun&, DrawContext&)> direct = nullptr;
};

void Steps(CEcRun& r, std::initializer_list<std::pair<float, float>> steps, float cycles)
{
    int k = 0;
    float hi = -10, lo = 10;
    for (auto [e, t] : steps) {
        r.StepE[k] = e;
        r.StepTime[k] = t;
        hi = std::max(hi, e);
        lo = std::min(lo, e);
        ++k;
    }
    r.InitE = r.FinalE = r.StepE[0];
    r.HighE = hi;
    r.LowE = lo;
    r.SweepSegments = cycles;
    r.IncrE = 0;
    r.Sensitivity2 = r.Sensitivity;
}

class PulseRepaint : public DcLoopFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
        RegisterPulseCycleRunLoops();
    }
};

const Case kCases[] = {
    {"IPAD", 33,
     [](CEcRun& r) {
         Steps(r, {{0.2f, 0.1f}, {0.4f, 0.05f}, {0.2f, 0.05f}, {0.2f, 0.05f}, {0.6f, 0.05f}, {-0.2f, 0.05f}}, 200);
     }},
    // Two channels side by side; the second electrode's switch takes the two-channel record.
    {"DpaTwoChannel", 18,
     [](CEcRun& r) {
         Steps(r, {{0.3f, 0.1f}, {-0.3f, 0.1f}, {0.1f, 0.1f}}, 200);
         r.SecondElectrodeOn = 1;
     }},
    // Two differences of four stored pulse currents. A cycle of 0.35 s makes 200 cycles end a
    // hair past 70 s, which the time axis rounds to 70: points on a pixel boundary show it.
    {"DDPA", 20,
     [](CEcRun& r) {
         Steps(r, {{0.2f, 0.1f}, {0.4f, 0.05f}, {0.1f, 0.05f}, {0.2f, 0.05f}, {-0.3f, 0.05f}, {0.5f, 0.05f}}, 200);
     }},
};

}  // namespace

TEST_P(PulseRepaint, PointsAfterAResizeMatchAFreshRedrawAtTheNewSize) {
    const Case& c = GetParam();
    Attach();
    auto r = Engine(c.technique);
    if (c.direct) SetRunLoop(c.loop, c.direct);
    ResizeComparison got = RunCaseWithResize(*r, c, dc);
    if (HasFailure()) return;
    std::vector<Dot>& live = got.live;
    std::vector<Dot>& fresh = got.fresh;
    // The two-panel layouts draw both panels point by point live and panel by panel in a
    // redraw: the same dots, in another order.
    auto order = [](const Dot& a, const Dot& b) {
        return std::tie(a.mapping.viewportOrg.x, a.mapping.viewportOrg.y, a.device.x, a.device.y) <
               std::tie(b.mapping.viewportOrg.x, b.mapping.viewportOrg.y, b.device.x, b.device.y);
    };
    std::sort(live.begin(), live.end(), order);
    std::sort(fresh.begin(), fresh.end(), order);
    for (size_t k = 0; k < live.size(); ++k)
        ASSERT_TRUE(SameDot(live, fresh, k));
}

INSTANTIATE_TEST_SUITE_P(PulseLayouts, PulseRepaint, ::testing::ValuesIn(kCases), CaseName());
