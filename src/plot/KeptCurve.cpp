#include "plot/KeptCurve.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "plot/GraphDraw.h"
#include "plot/SeriesCurve.h"

namespace {

std::atomic<long> g_traced{0};

// A curve of symbols each in a place of its own can hand on a primitive for most of its points;
// beyond this many coordinates (64 MiB) it is drawn but not kept. A reduced line curve keeps
// up to four coordinates a device column of each sweep: the 1,677 sweeps of the largest CV
// file, overlaid in a window of 1366 x 768, hold about 4.1M.
size_t g_mostKeptPoints = size_t(1) << 23;

// Everything tracing a curve reads: the context's state, the drawer, and the pass's own
// arguments as the pass takes them.
struct CurveKey {
    DrawState state;
    CurveMapping drawer;
    SeriesCurveCall call;
    bool summarized = false;  // the arrays' summaries given (the record's own, wherever it moved)
    bool operator==(const CurveKey&) const = default;
};

}  // namespace

// What a tracing handed the context, in order, and what it left behind.
struct KeptCurve::Tape {
    // Lines: lines joined end to start, each point after the first the end of one (a line
    // curve hands on a line at a time; kept so, a vertex costs one coordinate, not two).
    enum class Kind : uint8_t { State, Lines, Polyline, Polygon, Rectangle, FillRect, Ellipse,
                                Arc, Pixel };
    struct Op {
        Kind kind;
        uint32_t at;     // first coordinate (a State: its index among the states)
        uint32_t count;  // coordinates
        COLORREF color;
    };
    CurveKey key;
    std::vector<Op> ops;
    std::vector<POINT> points;
    std::vector<DrawState> states;
    bool kept = true;   // false once it held too much, or something not a curve's
    size_t handed = 0;  // coordinates the tracing drew, kept or not
    long drawn = 0;
    int penUpAfter = 1;
    RECT workAfter;
    DrawState after;
    // The end of the last primitive handed on, when it was a line: a line from there joins it.
    bool lineEnds = false;
    POINT lineEnd;

    void Add(Kind kind, const POINT* p, int n, COLORREF color = 0) {
        lineEnds = kind == Kind::Lines;
        handed += size_t(n);
        if (!kept) return;
        if (points.size() + size_t(n) > g_mostKeptPoints) return Forget();
        ops.push_back({kind, uint32_t(points.size()), uint32_t(n), color});
        points.insert(points.end(), p, p + n);
    }
    // A line from `from` to `to`: the next of the lines before it when it starts where they end.
    void AddLine(POINT from, POINT to) {
        const bool joined = lineEnds && lineEnd == from;
        lineEnds = true;
        lineEnd = to;
        if (!joined) return Add(Kind::Lines, std::array<POINT, 2>{from, to}.data(), 2);
        handed += 1;
        if (!kept) return;
        if (points.size() + 1 > g_mostKeptPoints) return Forget();
        points.push_back(to);
        ++ops.back().count;
    }
    void AddState(const DrawState& s) {
        lineEnds = false;
        if (!kept) return;
        // Only the last of several changes in a row is in force at the next primitive.
        if (!ops.empty() && ops.back().kind == Kind::State) {
            states[ops.back().at] = s;
            return;
        }
        ops.push_back({Kind::State, uint32_t(states.size()), 0, 0});
        states.push_back(s);
    }
    void Forget() {
        kept = false;
        ops = {};
        points = {};
        states = {};
    }
    // Empty for another tracing, keeping what its buffers hold: a resize traces the curve again
    // at every new size, and the millions of coordinates of a large one would otherwise be
    // moved from buffer to buffer as it grows, each in memory fresh from the system.
    void Restart(CurveKey k) {
        key = std::move(k);
        ops.clear();
        points.clear();
        states.clear();
        kept = true;
        handed = 0;
        drawn = 0;
        penUpAfter = 1;
        workAfter = {};
        after = {};
        lineEnds = false;
    }
    // One primitive of `n` coordinates `p` onto a context.
    static void Play(Kind kind, const POINT* p, int n, COLORREF color, DrawContext& dc) {
        switch (kind) {
        case Kind::State: break;
        case Kind::Lines:
            // The same lines, each from where the last ended, as the curve handed them on.
            dc.MoveTo(p[0].x, p[0].y);
            for (int k = 1; k < n; ++k) dc.LineTo(p[k].x, p[k].y);
            break;
        case Kind::Polyline: dc.Polyline(p, n); break;
        case Kind::Polygon: dc.Polygon(p, n); break;
        case Kind::Rectangle: dc.Rectangle(p[0].x, p[0].y, p[1].x, p[1].y); break;
        case Kind::FillRect: dc.FillRect({p[0].x, p[0].y, p[1].x, p[1].y}, color); break;
        case Kind::Ellipse: dc.Ellipse(p[0].x, p[0].y, p[1].x, p[1].y); break;
        case Kind::Arc: dc.Arc(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y); break;
        case Kind::Pixel: dc.SetPixel(p[0].x, p[0].y, color); break;
        }
    }
    void Play(const Op& op, DrawContext& dc) const {
        if (op.kind == Kind::State) dc.RestoreState(states[op.at]);
        else Play(op.kind, points.data() + op.at, int(op.count), op.color, dc);
    }
    void Replay(DrawContext& dc) const {
        for (const Op& op : ops) Play(op, dc);
        dc.RestoreState(after);
    }
};

namespace {

using Tape = KeptCurve::Tape;

// Hands everything drawn on it to the target at once, and keeps it on the tape.
class TapeContext final : public DrawContext {
public:
    TapeContext(DrawContext& target, Tape& tape) : m_target(target), m_tape(tape) {
        RestoreState(target.SaveState());  // not handed on: the target is in it
        m_on = true;
    }
    void Polyline(const POINT* pts, int n) override { Pass(Tape::Kind::Polyline, pts, n); }
    void Polygon(const POINT* pts, int n) override { Pass(Tape::Kind::Polygon, pts, n); }
    void Rectangle(int l, int t, int r, int b) override {
        const POINT p[2] = {{l, t}, {r, b}};
        Pass(Tape::Kind::Rectangle, p, 2);
    }
    void FillRect(const RECT& rc, COLORREF color) override {
        const POINT p[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        Pass(Tape::Kind::FillRect, p, 2, color);
    }
    void Ellipse(int l, int t, int r, int b) override {
        const POINT p[2] = {{l, t}, {r, b}};
        Pass(Tape::Kind::Ellipse, p, 2);
    }
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override {
        const POINT p[4] = {{l, t}, {r, b}, {x1, y1}, {x2, y2}};
        Pass(Tape::Kind::Arc, p, 4);
    }
    void SetPixel(int x, int y, COLORREF color) override {
        const POINT p[1] = {{x, y}};
        Pass(Tape::Kind::Pixel, p, 1, color);
    }
    // Not a curve's: drawn, and the curve not kept.
    void TextOut(int x, int y, const std::string& text) override {
        m_tape.Forget();
        m_target.TextOut(x, y, text);
    }
    void DrawImage(const RECT& rc, const PixelImage& image) override {
        m_tape.Forget();
        m_target.DrawImage(rc, image);
    }
    TextMetrics GetTextMetrics() override { return m_target.GetTextMetrics(); }
    SIZE GetTextExtent(const std::string& text) override { return m_target.GetTextExtent(text); }
    int GetDeviceCaps(int index) const override { return m_target.GetDeviceCaps(index); }

protected:
    void DoLine(POINT from, POINT to) override {
        m_tape.AddLine(from, to);
        m_target.MoveTo(from.x, from.y);
        m_target.LineTo(to.x, to.y);
    }
    void StateChanged() override {
        if (!m_on) return;
        const DrawState s = SaveState();
        m_tape.AddState(s);
        m_target.RestoreState(s);
    }

private:
    void Pass(Tape::Kind kind, const POINT* p, int n, COLORREF color = 0) {
        m_tape.Add(kind, p, n, color);
        Tape::Play(kind, p, n, color, m_target);
    }

    DrawContext& m_target;
    Tape& m_tape;
    bool m_on = false;
};

}  // namespace

KeptCurve::KeptCurve() = default;
KeptCurve::~KeptCurve() = default;
KeptCurve::KeptCurve(KeptCurve&&) noexcept = default;
KeptCurve& KeptCurve::operator=(KeptCurve&&) noexcept = default;

long KeptCurve::Draw(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long stored,
                     const EcParamBlock& d, long first, long end, long step, bool bars,
                     float foot, const CurveBatchChunks* chunks) {
    const SeriesCurveCall call =
        SeriesCurveCall::Of(X, Y, stored, d, first, end, step, bars, foot);
    if (!g.AtRest()) {
        // Inside another curve or a fit's drawing: what it draws depends on more than the key.
        m_tape.reset();
        ++g_traced;
        return DrawSeriesCurve(g, dc, call, chunks);
    }
    CurveKey key{dc.SaveState(), static_cast<const CurveMapping&>(g), call, chunks != nullptr};
    // A curve that held too much to keep is traced again straight onto the context, which
    // draws what the tape's context would hand on, without recording what will not be kept:
    // the same curve, and the same points under another state (a resize) when they drew far
    // more than a tape keeps, for then they draw about as many again.
    if (m_tape && !m_tape->kept &&
        (m_tape->key == key ||
         (m_tape->handed > 2 * g_mostKeptPoints && m_tape->key.call == key.call &&
          m_tape->key.summarized == key.summarized))) {
        m_tape->key = std::move(key);
        ++g_traced;
        return DrawSeriesCurve(g, dc, m_tape->key.call, chunks);
    }
    if (m_tape && m_tape->key == key) {
        m_tape->Replay(dc);
        g.m_bPenUp = m_tape->penUpAfter;
        g.m_rcWork = m_tape->workAfter;
        return m_tape->drawn;
    }
    std::unique_ptr<Tape> tape = std::move(m_tape);
    if (!tape) tape = std::make_unique<Tape>();
    tape->Restart(std::move(key));
    ++g_traced;
    {
        TapeContext on(dc, *tape);
        tape->drawn = DrawSeriesCurve(g, on, tape->key.call, chunks);
        tape->after = on.SaveState();
    }
    dc.RestoreState(tape->after);
    tape->penUpAfter = g.m_bPenUp;
    tape->workAfter = g.m_rcWork;
    // A tape not kept keeps its key alone, so that the next paint of the curve skips the tape.
    m_tape = std::move(tape);
    return m_tape->drawn;
}

long KeptCurve::Traced() { return g_traced.load(); }

size_t KeptCurve::SetMostKeptForTests(size_t coordinates) {
    return std::exchange(g_mostKeptPoints, coordinates);
}
