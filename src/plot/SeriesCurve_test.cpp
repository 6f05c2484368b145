// A further file's curve draws what its points plotted one by one draw, with the lines
// restarted where the segment rules restart them.
#include "app/DisplayFields.h"
#include "plot/SeriesCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/TechniqueId.h"
#include "platform/RecordingDrawContext.h"
#include "plot/CurveBatch.h"
#include "plot/EcView.h"
#include "plot/GraphDraw.h"

namespace {

using Prim = RecordingDrawContext::Primitive;

struct Drawn {
    std::vector<Prim> prims;
    long points = 0;
};

// The curve of `d` over [first, end) in a 900 x 500 window, by DrawSeriesCurve or point by
// point through the drawer with the same rules.
Drawn Draw(const std::vector<float>& x, const std::vector<float>& y, const EcParamBlock& d,
           long first, long end, long step, bool oneByOne,
           const CurveBatchChunks* chunks = nullptr) {
    RecordingDrawContext dc(900, 500);
    CGraphDraw g;
    g.m_iViewportX = 899;
    g.m_iViewportY = 499;
    g.m_fXMin = -0.1f, g.m_fXMax = 1.1f, g.m_fYMin = -1.0f, g.m_fYMax = 1.0f;
    g.m_iCurveStyle = 0;
    g.CreateTools(dc);
    g.ResetCurvePen(dc);
    g.PrepareSymbol(dc);
    dc.Clear();
    g.m_bPenUp = 1;
    const long stored = long(y.size());
    Drawn out;
    if (!oneByOne) {
        out.points = DrawSeriesCurve(g, dc, x.data(), y.data(), stored, d, first, end, step, false,
                                     0, chunks);
    } else {
        const bool stepped = d.TechniqueId == TechniqueId::Ca || d.TechniqueId == TechniqueId::Cc;
        const long n = d.PointCount, perStep = Disp::PointsPerStep(d), steps = Disp::Segments(d);
        CurveScope scope(g, dc);
        ForEachDrawnPoint(first, end, step, [&](long i) {
            if (i < 0 || i >= stored) return;
            ++out.points;
            if (stepped
                    ? (perStep > 0 ? i % perStep == 0 && i / perStep < steps : i == 0 && steps > 0)
                    : n > 0 && i > 0 && i % n == 0)
                g.m_bPenUp = 1;
            g.PlotPoint(dc, x[size_t(i)], y[size_t(i)]);
        });
    }
    g.ReleaseTools(dc);
    out.prims = dc.Primitives();
    return out;
}

void ExpectSame(const Drawn& one, const Drawn& curve) {
    EXPECT_EQ(one.points, curve.points);
    ASSERT_EQ(one.prims.size(), curve.prims.size());
    ASSERT_GT(one.prims.size(), 10u);
    for (size_t i = 0; i < one.prims.size(); ++i) {
        ASSERT_EQ(one.prims[i].kind, curve.prims[i].kind) << "primitive " << i;
        ASSERT_EQ(one.prims[i].logical.size(), curve.prims[i].logical.size()) << "primitive " << i;
        for (size_t k = 0; k < one.prims[i].logical.size(); ++k) {
            ASSERT_EQ(one.prims[i].logical[k].x, curve.prims[i].logical[k].x) << "primitive " << i;
            ASSERT_EQ(one.prims[i].logical[k].y, curve.prims[i].logical[k].y) << "primitive " << i;
        }
        ASSERT_TRUE(one.prims[i].pen == curve.prims[i].pen) << "primitive " << i;
    }
}

}  // namespace

// Three sweeps of a noisy voltammogram-like curve (some points off the plot, some not numbers),
// drawn over ranges that start and end inside, before and past the arrays, at steps 1 and 3:
// lines restart at the point count's multiples, or at each step of a stepped technique (as
// many steps as the set has, none when it has none), exactly as point by point.
TEST(SeriesCurve, DrawsAsPointByPointWithItsLinesRestarted) {
    constexpr long kStored = 12000;
    std::vector<float> x(kStored), y(kStored);
    unsigned noise = 99;
    for (long i = 0; i < kStored; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = double(i % 4000) / 4000.0;
        // Narrow in X: a few dozen points a column, which the batch takes in blocks.
        x[size_t(i)] = float(0.45 + 0.1 * (t < 0.5 ? 2 * t : 2 - 2 * t));
        y[size_t(i)] = float(0.9 * std::tanh(80 * (x[size_t(i)] - 0.5)) +
                             0.02 * (double(noise >> 8) / double(1u << 24) - 0.5));
        if (i % 1999 == 7) y[size_t(i)] = 3.0f;  // off the plot
    }
    y[5432] = std::numeric_limits<float>::quiet_NaN();
    x[9876] = std::numeric_limits<float>::infinity();
    CurveBatchChunks chunks;
    chunks.Make(x.data(), y.data(), kStored);
    const struct {
        int tech;
        int32_t points, perStep, steps;
    } sets[] = {
        {TechniqueId::Cv, 4000, 0, 6},      // new lines at 4000 and 8000
        {TechniqueId::Cv, 0, 0, 0},         // no point count: one line
        {TechniqueId::Ca, 12000, 2800, 3},  // steps at 0, 2800, 5600 only
        {TechniqueId::Cc, 12000, 0, 1},     // one step, from point 0
        {TechniqueId::Ca, 12000, 0, 0},     // no steps
    };
    const struct {
        long first, end;
    } ranges[] = {{0, kStored}, {150, 11000}, {-20, kStored + 50}, {4000, 8001}, {5, 6}};
    for (const auto& s : sets) {
        EcParamBlock d{};
        d.TechniqueId = s.tech;
        d.PointCount = s.points;
        Disp::PointsPerStep(d) = s.perStep;
        Disp::Segments(d) = float(s.steps);
        for (const auto& r : ranges) {
            for (long step : {1L, 3L}) {
                SCOPED_TRACE("technique " + std::to_string(s.tech) + " N " +
                             std::to_string(s.points) + " range " + std::to_string(r.first) + ".." +
                             std::to_string(r.end) + " step " + std::to_string(step));
                if (r.end - r.first < 10) {
                    // Too few points for primitives to compare: the count alone.
                    EXPECT_EQ(Draw(x, y, d, r.first, r.end, step, true).points,
                              Draw(x, y, d, r.first, r.end, step, false).points);
                    continue;
                }
                const Drawn one = Draw(x, y, d, r.first, r.end, step, true);
                ExpectSame(one, Draw(x, y, d, r.first, r.end, step, false));
                ExpectSame(one, Draw(x, y, d, r.first, r.end, step, false, &chunks));
            }
        }
    }
}
