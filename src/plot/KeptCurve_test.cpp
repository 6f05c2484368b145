// A kept curve draws, and leaves in the drawer and the context, exactly what tracing its points
// does; it is traced again whenever anything the tracing reads has changed.
#include "app/DisplayFields.h"
#include "plot/KeptCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/TechniqueId.h"
#include "platform/RecordingDrawContext.h"
#include "plot/CurveBatch.h"
#include "plot/GraphDraw.h"
#include "plot/SeriesCurve.h"

namespace {

constexpr long kStored = 12000;

// Three sweeps of a voltammogram-like curve, a few dozen points a device column.
std::vector<float> Sweeps(bool x, float shift) {
    std::vector<float> v(kStored);
    for (long i = 0; i < kStored; ++i) {
        const double t = double(i % 4000) / 4000.0;
        const double e = 0.45 + 0.1 * (t < 0.5 ? 2 * t : 2 - 2 * t);
        v[size_t(i)] = x ? float(e) : float(0.9 * std::tanh(80 * (e - 0.5 - shift)) + 0.01 * t);
    }
    return v;
}

// What a paint sets before it draws the curve.
struct Scene {
    int height = 500;
    LogPen pen{PS_SOLID, 0, RGB(255, 0, 0)};
    int rop = R2_COPYPEN;
    float yMax = 1.0f;
    int reverseX = 0, style = 0, penUp = 1;
    const std::vector<float>* y = nullptr;
    int32_t points = 4000;
    long first = 0, end = kStored, step = 1;
    bool bars = false;
    float foot = 0;
    long stored = kStored;
};

struct Drawn {
    std::vector<RecordingDrawContext::Primitive> prims;
    long points = 0;
    int penUp = 0;
    DrawState after;
};

// The scene drawn on `dc` by tracing (no kept curve) or through `kept`: the points drawn,
// and the drawer's pen state left.
template <class Context>
long DrawScene(Context& dc, const Scene& s, const std::vector<float>& x,
               const CurveBatchChunks* chunks, KeptCurve* kept, bool insideAnotherCurve,
               int& penUp) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, s.height);
    dc.SetViewportExt(900, -s.height);
    CGraphDraw g;
    g.m_iViewportX = 899, g.m_iViewportY = s.height - 1;
    g.m_fXMin = -0.1f, g.m_fXMax = 1.1f, g.m_fYMin = -1.0f, g.m_fYMax = s.yMax;
    g.m_bReverseX = s.reverseX;
    g.m_iCurveStyle = s.style;
    g.CreateTools(dc);
    g.ResetCurvePen(dc);
    g.PrepareSymbol(dc);
    dc.SelectPen(s.pen);
    dc.SetROP2(s.rop);
    dc.MoveTo(4000, 4000);
    dc.Clear();
    g.m_bPenUp = s.penUp;
    EcParamBlock d{};
    d.TechniqueId = TechniqueId::Cv;
    d.PointCount = s.points;
    Disp::Segments(d) = 6;
    const std::vector<float>& y = *s.y;
    long points = 0;
    {
        std::optional<CurveScope> outer;
        if (insideAnotherCurve) outer.emplace(g, dc);
        points = kept ? kept->Draw(g, dc, x.data(), y.data(), s.stored, d, s.first, s.end, s.step,
                                   s.bars, s.foot, chunks)
                      : DrawSeriesCurve(g, dc, x.data(), y.data(), s.stored, d, s.first, s.end,
                                        s.step, s.bars, s.foot, chunks);
    }
    penUp = g.m_bPenUp;
    return points;
}

// The scene drawn in a recording context of its own.
Drawn Paint(const Scene& s, const std::vector<float>& x, const CurveBatchChunks* chunks,
            KeptCurve* kept, bool insideAnotherCurve = false) {
    RecordingDrawContext dc(900, s.height);
    Drawn out;
    out.points = DrawScene(dc, s, x, chunks, kept, insideAnotherCurve, out.penUp);
    out.after = dc.SaveState();
    out.prims = dc.Primitives();
    return out;
}

void ExpectSame(const Drawn& traced, const Drawn& kept) {
    EXPECT_EQ(traced.points, kept.points);
    EXPECT_EQ(traced.penUp, kept.penUp);
    EXPECT_TRUE(traced.after == kept.after);
    ASSERT_EQ(traced.prims.size(), kept.prims.size());
    ASSERT_GT(traced.prims.size(), 10u);
    for (size_t i = 0; i < traced.prims.size(); ++i) {
        const auto &a = traced.prims[i], &b = kept.prims[i];
        ASSERT_EQ(a.kind, b.kind) << "primitive " << i;
        ASSERT_EQ(a.logical, b.logical) << "primitive " << i;
        ASSERT_EQ(a.device, b.device) << "primitive " << i;
        ASSERT_TRUE(a.pen == b.pen && a.brush == b.brush && a.color == b.color &&
                    a.rop2 == b.rop2 && a.fillMode == b.fillMode && a.mapping == b.mapping)
            << "primitive " << i;
    }
}

}  // namespace

// A scene drawn again draws the kept primitives, identical, without tracing. From the scene
// as first drawn, each change of one thing the tracing reads (the context's pen, raster
// operation and mapping, the drawer's range, direction, style and pen state, the values, the
// segment rule, the range and step of points, bars) traces the curve again and draws what
// tracing draws, and is then kept in turn.
TEST(KeptCurve, DrawsWhatTracingDrawsAndTracesAgainOnEveryChange) {
    const std::vector<float> x = Sweeps(true, 0), y = Sweeps(false, 0),
                             other = Sweeps(false, 0.02f);
    CurveBatchChunks chunks, otherChunks;
    chunks.Make(x.data(), y.data(), kStored);
    otherChunks.Make(x.data(), other.data(), kStored);
    Scene first;
    first.y = &y;
    const Drawn asFirst = Paint(first, x, &chunks, nullptr);
    KeptCurve kept;
    long before = KeptCurve::Traced();
    ExpectSame(asFirst, Paint(first, x, &chunks, &kept));
    ExpectSame(asFirst, Paint(first, x, &chunks, &kept));
    EXPECT_EQ(KeptCurve::Traced(), before + 1);

    const struct {
        const char* what;
        std::function<void(Scene&)> change;
    } changes[] = {
        {"another pen colour", [](Scene& s) { s.pen.color = RGB(0, 0, 255); }},
        {"a wider pen", [](Scene& s) { s.pen.width = 30; }},
        {"a dashed pen", [](Scene& s) { s.pen.style = PS_DASH; }},
        {"an inverting pen", [](Scene& s) { s.rop = R2_NOT; }},
        {"a taller window", [](Scene& s) { s.height = 620; }},
        {"another Y range", [](Scene& s) { s.yMax = 0.8f; }},
        {"X reversed", [](Scene& s) { s.reverseX = 1; }},
        {"circles", [](Scene& s) { s.style = 3; }},
        {"crosses", [](Scene& s) { s.style = 13; }},
        {"the pen left down", [](Scene& s) { s.penUp = 0; }},
        {"other values", [&](Scene& s) { s.y = &other; }},
        {"a line every 3000 points", [](Scene& s) { s.points = 3000; }},
        {"a shorter range", [](Scene& s) { s.first = 150, s.end = 11000; }},
        {"every third point", [](Scene& s) { s.step = 3; }},
        {"bars from a foot", [](Scene& s) { s.bars = true, s.foot = -0.5f; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        ExpectSame(asFirst, Paint(first, x, &chunks, &kept));  // kept as first drawn
        Scene s = first;
        c.change(s);
        const CurveBatchChunks* ch = s.y == &other ? &otherChunks : &chunks;
        const Drawn traced = Paint(s, x, ch, nullptr);
        before = KeptCurve::Traced();
        ExpectSame(traced, Paint(s, x, ch, &kept));
        EXPECT_EQ(KeptCurve::Traced(), before + 1);
        ExpectSame(traced, Paint(s, x, ch, &kept));
        EXPECT_EQ(KeptCurve::Traced(), before + 1);
    }
}

// A curve drawn while the drawer has another curve open is traced every time: what it draws
// then depends on the open curve.
TEST(KeptCurve, InsideAnotherCurveAlwaysTraced) {
    const std::vector<float> x = Sweeps(true, 0), y = Sweeps(false, 0);
    Scene s;
    s.y = &y;
    const Drawn traced = Paint(s, x, nullptr, nullptr, true);
    KeptCurve kept;
    const long before = KeptCurve::Traced();
    ExpectSame(traced, Paint(s, x, nullptr, &kept, true));
    ExpectSame(traced, Paint(s, x, nullptr, &kept, true));
    EXPECT_EQ(KeptCurve::Traced(), before + 2);
}

namespace {

// Folds every line a curve draws (its ends, pen, raster operation and mapping) into one
// number, for curves too long to record primitive by primitive.
class HashingContext : public DiscardDrawContext {
public:
    using DiscardDrawContext::DiscardDrawContext;
    uint64_t hash = 14695981039346656037ULL;
    long lines = 0;
    void Clear() { hash = 14695981039346656037ULL, lines = 0; }
    void Polyline(const POINT* p, int n) override {
        for (int k = 1; k < n; ++k) DoLine(p[k - 1], p[k]);
    }

protected:
    void DoLine(POINT from, POINT to) override {
        ++lines;
        const Mapping& m = GetMapping();
        const LogPen& pen = CurrentPen();
        for (long v : {long(from.x), long(from.y), long(to.x), long(to.y), long(pen.style),
                       long(pen.width), long(pen.color), long(GetROP2()), long(m.viewportExt.cy),
                       long(m.viewportOrg.y)})
            hash = (hash ^ uint64_t(v)) * 1099511628211ULL;
    }
};

struct Hashed {
    uint64_t hash = 0;
    long lines = 0, points = 0;
    int penUp = 0;
    bool operator==(const Hashed&) const = default;
};

Hashed PaintHashed(const Scene& s, const std::vector<float>& x, const CurveBatchChunks* chunks,
                   KeptCurve* kept) {
    HashingContext dc(900, s.height);
    Hashed out;
    out.points = DrawScene(dc, s, x, chunks, kept, false, out.penUp);
    out.hash = dc.hash, out.lines = dc.lines;
    return out;
}

}  // namespace

// A curve of more lines than a kept curve holds (a long file of many sweeps, a line a point)
// is traced at every paint, and draws what tracing draws: drawn again, and at another height.
TEST(KeptCurve, ACurveTooLongToKeepDrawsWhatTracingDraws) {
    constexpr long kLong = 1200000;  // 300 sweeps of 4,000 points: a few points a column
    std::vector<float> x(kLong), y(kLong);
    for (long i = 0; i < kLong; ++i) {
        const double t = double(i % 4000) / 4000.0;
        const double e = t < 0.5 ? 2 * t : 2 - 2 * t;  // across the plot and back
        x[size_t(i)] = float(e);
        y[size_t(i)] = float(0.9 * std::tanh(80 * (e - 0.5)) + 0.01 * t + 1e-4 * double(i % 7));
    }
    CurveBatchChunks chunks;
    chunks.Make(x.data(), y.data(), kLong);
    Scene s;
    s.y = &y;
    s.stored = s.end = kLong;
    Scene taller = s;
    taller.height = 620;
    // Kept curves hold up to 1M coordinates here: this curve draws more.
    struct MostKept {
        size_t was = KeptCurve::SetMostKeptForTests(size_t(1) << 20);
        ~MostKept() { KeptCurve::SetMostKeptForTests(was); }
    } most;
    KeptCurve kept;
    for (const Scene& scene : {s, s, taller, taller, s}) {
        const Hashed traced = PaintHashed(scene, x, &chunks, nullptr);
        ASSERT_GT(traced.lines, 1100000) << "the curve must draw more than a kept curve holds";
        const long before = KeptCurve::Traced();
        EXPECT_TRUE(PaintHashed(scene, x, &chunks, &kept) == traced) << "height " << scene.height;
        EXPECT_EQ(KeptCurve::Traced(), before + 1);
    }
    // Then the window shows a part of the file that fits: that curve is kept again, and its
    // repaint draws it untraced.
    Scene part = s;
    part.end = 40000;
    const Hashed partTraced = PaintHashed(part, x, &chunks, nullptr);
    const long before = KeptCurve::Traced();
    EXPECT_TRUE(PaintHashed(part, x, &chunks, &kept) == partTraced);
    EXPECT_TRUE(PaintHashed(part, x, &chunks, &kept) == partTraced);
    EXPECT_EQ(KeptCurve::Traced(), before + 1) << "a curve that fits was not kept";
}
