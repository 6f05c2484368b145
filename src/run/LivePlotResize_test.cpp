// A resize during a run: the live plot is redrawn at the new size, and the points the loop
// draws afterwards must land where a fresh full redraw at that size puts them, for the live
// plot of every offered technique the DC loops run.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RunActivity.h"
#include "run/testing/CurveDots.h"
#include "testing/run/DcLoopFixture.h"

namespace {

using namespace curve_dots;

struct Case : ResizeCase {
    // An instrument that streams these readings in place of the emulated cell's.
    std::function<emu::StreamScript()> readings = nullptr;
};

// Electrolysis readings (3-byte sums of ten conversions) whose current decays through zero
// and changes sign, as a blank's residual current can.
emu::StreamScript CurrentThroughZero() {
    emu::StreamScript s;
    s.generator = [](int n) -> std::optional<std::vector<uint8_t>> {
        const int code = 32768 + int(3000 * std::exp(-n / 60.0)) - 600;
        return emu::StreamScript::Value(uint64_t(10 * code), 3);
    };
    return s;
}

class LivePlotResize : public DcLoopFixture, public ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"CV", 0,
     [](CEcRun& r) {
         r.InitE = 0;
         r.HighE = 0.2f;
         r.LowE = -0.2f;
         r.InitPN = 1;
         r.ScanRate = 0.1f;
         r.SampleInterval = r.SampleInterval2 = 0.002f;
         r.SweepSegments = r.SweepSegments2 = 2;
     }},
    {"LSV", 1,
     [](CEcRun& r) {
         r.InitE = -0.2f;
         r.FinalE = 0.2f;
         r.ScanRate = 0.1f;
         r.SampleInterval = r.SampleInterval2 = 0.002f;
     }},
    {"Tafel", 3,
     [](CEcRun& r) {
         r.InitE = 0.25f;
         r.FinalE = 0;
         r.ScanRate = 0.01f;
         r.SweepSegments = r.SweepSegments2 = 1;
     }},
    {"CA", 4,
     [](CEcRun& r) {
         r.InitE = r.HighE = 0.3f;
         r.LowE = -0.3f;
         r.SweepSegments = r.SweepSegments2 = 2;
         r.PulseWidth = 0.25f;
         r.SampleInterval = r.SampleInterval2 = 0.001f;
     }},
    {"CC", 5,
     [](CEcRun& r) {
         r.InitE = 0.3f;
         r.FinalE = -0.3f;
         r.SweepSegments = r.SweepSegments2 = 2;
         r.PulseWidth = 0.25f;
         r.SampleInterval = r.SampleInterval2 = 0.001f;
     }},
    {"BE", 12,  // the dialog's defaults
     [](CEcRun& r) {
         r.InitE = 0;
         r.AutoSensitivity = 1;
         r.SampleInterval = r.SampleInterval2 = 1;
         r.RunTime = 40000;
     }},
    {"BeCurrentThroughZero", 12,
     [](CEcRun& r) {
         r.SampleInterval = r.SampleInterval2 = 0.05f;
         r.RunTime = 40000;
     },
     CurrentThroughZero},
    {"BeCharge", 12,
     [](CEcRun& r) {
         r.InitE = -0.3f;
         r.SampleInterval = r.SampleInterval2 = 1;
         r.RunTime = 200;
         r.ProgressPlotFlag = 1;
     }},
    {"OCPT", 26,
     [](CEcRun& r) {
         r.SampleInterval = r.SampleInterval2 = 0.1f;
         r.RunTime = 20;
         r.HighE = 1;
         r.LowE = -1;
     }},
};

}  // namespace

TEST_P(LivePlotResize, PointsAfterAResizeMatchAFreshRedrawAtTheNewSize) {
    const Case& c = GetParam();
    if (c.readings) {
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        emu::PlayStreamOnRunCommands(*inst, c.readings(), {27});
    } else {
        Attach();
    }
    auto r = Engine(c.technique);
    ResizeComparison got = RunCaseWithResize(*r, c, dc);
    if (HasFailure()) return;
    std::vector<Dot>& live = got.live;
    std::vector<Dot>& fresh = got.fresh;
    // From the last point back: the points drawn live after the resize first.
    for (size_t k = live.size(); k-- > 0;)
        ASSERT_TRUE(SameDot(live, fresh, k));
}

INSTANTIATE_TEST_SUITE_P(EveryLiveLayout, LivePlotResize, ::testing::ValuesIn(kCases), CaseName());
