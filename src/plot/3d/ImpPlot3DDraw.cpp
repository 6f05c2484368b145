// Drawing of the three-axis plot: page set-up, box, grids, axes with ticks, labels and titles,
// and the curves with their floor traces, drop lines and the ring round the picked point.
#include <algorithm>
#include <cmath>

#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ImpPlot3DGeometry.h"
#include "plot/3d/ImpPlot3DTexts.h"

namespace {

// clang-format off
constexpr COLORREF kGridColor      = RGB(200, 200, 200);
constexpr COLORREF kLabelColor     = RGB(63, 63, 63);
constexpr COLORREF kTitleColor     = RGB(0, 127, 127);
constexpr COLORREF kSetupTextColor = RGB(0, 0, 255);
constexpr COLORREF kCurveTextColor = RGB(190, 0, 0);
// Indexed by curve. The second curve is drawn later with pens half as wide, so where the two
// coincide the first still shows on both sides.
constexpr LogPen kCurvePen[2]      = {{PS_SOLID, 48, RGB(255, 0, 0)},     {PS_SOLID, 24, RGB(0, 0, 255)}};
constexpr LogPen kTracePen[2]      = {{PS_SOLID, 16, RGB(255, 150, 150)}, {PS_SOLID, 8, RGB(150, 150, 255)}};
constexpr LogPen kRingPen          = {PS_SOLID, 32, RGB(0, 0, 0)};
// clang-format on

bool SameStrictSign(double a, double b) {
    // A zero in either value counts as no match, so level and upright axes do not pass as rising
    // ones.
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

int HorizontalAlign(int tickX) {
    // The text extends away from the axis: it ends at a tick that points left, starts at one that
    // points right, and is centred under one that points down.
    return (tickX < 0 ? TA_RIGHT : tickX == 0 ? TA_CENTER : TA_LEFT) | TA_TOP;
}

}  // namespace

bool CImpPlot3D::Draw(DrawContext& dc) {
    const DrawState found = dc.SaveState();
    // The counts index fixed arrays in all later steps, so they are limited before anything reads
    // the data.
    m_nPoints = std::clamp(m_nPoints, 0, kMaxPoints);
    m_nCurves = std::clamp(m_nCurves, 0, 2);
    if (SetupPage(dc)) {
        if (m_bKeyRequest) {
            ClearPage(dc);
            ExchangeAxes();
            m_bKeyRequest = 0;
        }
        // A window reaching past the end of a now shorter data set means the old view no longer
        // fits, so window, rotation and arrangement start afresh. A set that grew keeps its view.
        if (m_bHasData && (m_nPoints == 0 || m_nPoints < m_iLast)) {
            m_iFirst = 0, m_iLast = m_nPoints;
            m_iRotation = 0;
            ApplyArrangement(0);
        }
        // The start is limited first because it serves as the lower bound for the end; std::clamp
        // needs its lower bound not to exceed the upper.
        m_iFirst = std::clamp(m_iFirst, 0, m_nPoints);
        m_iLast = std::clamp(m_iLast, m_iFirst, m_nPoints);
        DrawAll(dc);
    }
    // Runs also when the page could not be set up, so the caller gets its state back either way.
    dc.RestoreState(found);
    return m_bHasData;
}

bool CImpPlot3D::SetupPage(DrawContext& dc) {
    double left = m_rcPlot.left, top = m_rcPlot.top, right = m_rcPlot.right,
           bottom = m_rcPlot.bottom;
    double w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return false;
    if (m_bPrinting) {
        // The plot takes the page's width and keeps the page's proportions.
        const double res = dc.GetDeviceCaps(HORZRES), hs = dc.GetDeviceCaps(HORZSIZE),
                     vs = dc.GetDeviceCaps(VERTSIZE);
        if (res > 0 && hs > 0 && vs > 0) {
            // The width becomes the full horizontal resolution and the height follows the paper.
            // With 4000 dots across a sheet 200 wide and 280 high, the plot becomes 4000 by 5600.
            // Without usable device sizes the rectangle is kept as it is.
            const double fx = res / w, fy = res * vs / hs / h;
            left = TruncToInt(left * fx), right = TruncToInt(right * fx);
            top = TruncToInt(top * fy), bottom = TruncToInt(bottom * fy);
            w = right - left, h = bottom - top;
            if (w <= 0 || h <= 0) return false;
        }
    }
    // An area of 500 by 400 gives aspect 1.25 and scales of 20 and 25 page units per device unit.
    // DeviceToLogical relies on these until the next draw.
    m_fAspect = float(w / h);
    m_fScaleX = float(10000 / w);
    m_fScaleY = float(10000 / h);
    // The two directions need independent scales, since the square page is stretched over an area
    // of any shape.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    // The origin at the bottom edge together with the negative height makes page y run upward.
    dc.SetViewportOrg(0, int(h));
    dc.SetViewportExt(int(w), -int(h));

    m_lf = LogFont{};
    // The aspect factor offsets the vertical stretch of the page, so the letter size follows the
    // width of the area. Aspect 1.25 gives 15 * 1.25 = 18.75, cut to 18, and a height of -180.
    m_lf.height = -10 * TruncToInt(15 * double(m_fAspect));
    m_lf.weight = 800;
    m_lf.outPrecision = 3;   // stroke
    m_lf.clipPrecision = 2;  // stroke
    m_lf.quality = 1;        // draft
    m_lf.pitchAndFamily = 34;
    m_lf.faceName = ImpPlot3DTexts::kFontFace;
    m_fontAxis = m_lf;
    m_fontVert = m_lf;
    m_fontVert.escapement = 2700;
    dc.SelectFont(m_fontAxis);
    dc.SetTextColor(kSetupTextColor);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    return true;
}

void CImpPlot3D::ClearPage(DrawContext& dc) const {
    // The frame is drawn in the background colour so that clearing leaves no outline, and the
    // caller's pen is put back.
    const LogPen before = dc.SelectPen({PS_SOLID, 2, dc.GetBkColor()});
    dc.Rectangle(0, 0, 7500, 10500);
    dc.SelectPen(before);
}

void CImpPlot3D::DrawAll(DrawContext& dc) {
    if (m_bWheelRequest) {
        // The window must be changed before AutoRange and MakeLabels run, as both work on the
        // points in view. A pending rotation redraw is left set here and clears the page at the
        // next draw.
        ZoomStep();
        ClearPage(dc);
        m_bWheelRequest = 0;
    } else if (m_bRedraw[0] && m_bRedraw[1]) {
        ClearPage(dc);
        m_bRedraw[0] = m_bRedraw[1] = 0;
    }
    if (m_bHasData) {
        AutoRange();
        MakeLabels();
    }
    DrawBoxAndAxes(dc, std::clamp(m_iRotation, 0, kLayouts - 1));
}

void CImpPlot3D::DrawGrid(DrawContext& dc, POINT p0, POINT p1, int m1, POINT p2, POINT p3,
                          int m2) const {
    // The four corners go round the face. m1 divides the edge p0-p1 and its opposite, m2 the edge
    // p0-p3 and its opposite. Only inner lines are drawn, nine for ten divisions, because the
    // outline is drawn by the caller.
    dc.SelectPen({PS_SOLID, 8, kGridColor});
    for (int s = 1; s < m1; ++s) {
        const POINT a = Along(p0, p1, s, m1), b = Along(p3, p2, s, m1);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }
    for (int s = 1; s < m2; ++s) {
        const POINT a = Along(p0, p3, s, m2), b = Along(p1, p2, s, m2);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }
}

void CImpPlot3D::DrawBoxAndAxes(DrawContext& dc, int L) {
    const POINT A[4] = {FaceA(L, 0), FaceA(L, 1), FaceA(L, 2), FaceA(L, 3)};
    const POINT B[4] = {FaceB(L, 0), FaceB(L, 1), FaceB(L, 2), FaceB(L, 3)};
    const int Nh = std::max(int(m_fDivisions[0]), 1), Nd = std::max(int(m_fDivisions[1]), 1),
              Nv = std::max(int(m_fDivisions[2]), 1);
    const LogPen outline{PS_SOLID, 8, m_crBox};
    auto path = [&dc](std::initializer_list<POINT> pts) {
        // The list must hold at least one point, since the first is read unchecked.
        const POINT* p = pts.begin();
        dc.MoveTo(p->x, p->y);
        for (++p; p != pts.end(); ++p) dc.LineTo(p->x, p->y);
    };

    // Floor.
    dc.SelectPen(outline);
    path({A[0], A[1], B[1], B[0], A[0]});
    DrawGrid(dc, A[0], A[1], Nd, B[1], B[0], Nh);

    // The two back walls meet at the rear vertical edge above the leftmost floor corner.
    enum { kA0, kB0, kA1, kB1 };
    // 9000 lies beyond the box's largest x of 7000, so some corner is always taken. On a tie the
    // earlier in the list wins: in layout 24, A[0] and B[0] both have x 2000 and A[0] is used.
    int leftmost = kA0, best = 9000;
    const POINT floor[4] = {A[0], B[0], A[1], B[1]};
    for (int k = 0; k < 4; ++k)
        if (floor[k].x < best) best = floor[k].x, leftmost = k;
    dc.SelectPen(outline);
    POINT base, top;  // the vertical axis
    switch (leftmost) {
        case kA0:
            path({A[0], A[3], A[2], B[2], B[1]});
            path({A[1], A[2]});
            DrawGrid(dc, A[0], A[3], Nv, A[2], A[1], Nd);
            DrawGrid(dc, A[1], A[2], Nv, B[2], B[1], Nh);
            base = A[0], top = A[3];
            break;
        case kA1:
            path({B[0], B[3], B[2], A[2], A[1]});
            path({B[1], B[2]});
            DrawGrid(dc, A[1], A[2], Nv, B[2], B[1], Nh);
            DrawGrid(dc, B[0], B[3], Nv, B[2], B[1], Nd);
            base = A[1], top = A[2];
            break;
        case kB0:
            path({B[0], B[3], A[3], A[2], A[1]});
            path({A[0], A[3]});
            DrawGrid(dc, B[0], B[3], Nv, A[3], A[0], Nh);
            DrawGrid(dc, A[0], A[3], Nv, A[2], A[1], Nd);
            base = B[0], top = B[3];
            break;
        default:
            path({A[0], A[3], B[3], B[2], B[1]});
            path({B[0], B[3]});
            DrawGrid(dc, B[0], B[3], Nv, B[2], B[1], Nd);
            DrawGrid(dc, B[0], B[3], Nv, A[3], A[0], Nh);
            base = B[1], top = B[2];
            break;
    }

    // Axis edges and their steps: horizontal (slot 0) and depth (slot 1).
    struct Axis {
        POINT start;
        double sx, sy;
        int n;
        POINT tick;
    } axes[2];
    // Picks the lower of the two parallel floor edges, so ticks and labels stay clear of the box.
    // In layout 0 these are A[0]-B[0] and B[0]-B[1]; in layout 32, A[1]-B[1] and B[0]-B[1]. Both
    // keep the direction from A to B and from corner 0 to 1 that Project uses, so label 0 sits
    // where the values start.
    const bool frontEdge = B[0].x >= A[0].x, rightEdge = B[1].x >= B[0].x;
    const POINT hs = frontEdge ? A[0] : A[1], he = frontEdge ? B[0] : B[1];
    const POINT ds = rightEdge ? B[0] : A[0], de = rightEdge ? B[1] : A[1];
    axes[0] = {hs, double(he.x - hs.x) / Nh, double(he.y - hs.y) / Nh, Nh, {}};
    axes[1] = {ds, double(de.x - ds.x) / Nd, double(de.y - ds.y) / Nd, Nd, {}};
    for (int k = 0; k < 2; ++k) {
        Axis& a = axes[k];
        const bool outward = k == 0 ? SameStrictSign(a.sx, a.sy) : a.sx > 0 && a.sy > 0 && L != 56;
        // A flat edge gets ticks pointing down, a steep one ticks to the side. In layout 0 the
        // depth edge climbs 3735 over a width of 1031, so its ticks go 80 to the right.
        if (std::fabs(a.sy) <= std::fabs(a.sx))
            a.tick = {0, -100};
        else
            a.tick = {outward ? 80 : -80, 0};
    }
    const double sz = double(top.y - base.y) / Nv;

    // Major ticks and labels.
    dc.SelectPen({PS_SOLID, 16, m_crBox});
    dc.SetTextColor(kLabelColor);
    dc.SelectFont(m_fontAxis);
    for (int k = 0; k < 2; ++k) {
        const Axis& a = axes[k];
        const int row = std::clamp(m_iSlotRow[k], 0, 2);
        dc.SetTextAlign(HorizontalAlign(a.tick.x));
        for (int p = 0; p <= a.n && p < kMaxLabels; ++p) {
            // Each position is worked out from the start of the edge, so truncation does not add
            // up along the axis.
            const POINT t{a.start.x + TruncToInt(p * a.sx), a.start.y + TruncToInt(p * a.sy)};
            // Major ticks are twice the stored tick, which is the length of a minor one.
            const POINT e{t.x + 2 * a.tick.x, t.y + 2 * a.tick.y};
            dc.MoveTo(t.x, t.y);
            dc.LineTo(e.x, e.y);
            // Text hangs down from its reference point, so beside an upright axis it is raised by
            // 200 to sit level with the tick.
            dc.TextOut(e.x, e.y + (a.sx == 0 ? 200 : 0), m_szLabel[row][p]);
        }
    }
    {
        const int row = std::clamp(m_iSlotRow[2], 0, 2);
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        for (int p = 0; p <= Nv && p < kMaxLabels; ++p) {
            const int y = base.y + TruncToInt(p * sz);
            dc.MoveTo(base.x, y);
            dc.LineTo(base.x - 160, y);
            // The same raise by 200 levels the labels of the vertical axis with their ticks.
            dc.TextOut(base.x - 200, y + 200, m_szLabel[row][p]);
        }
    }

    // Axis titles.
    dc.SetTextColor(kTitleColor);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (int k = 0; k < 2; ++k) {
        const Axis& a = axes[k];
        if (a.sx == 0) {
            dc.SelectFont(m_fontVert);
        } else if (a.sy != 0) {
            // Along the axis as it looks on the device.
            m_fontSlant = m_lf;
            // Page units differ in width and height, so the page slope is divided by the aspect to
            // get the slope on the device: 3735 / 1031 = 3.62 on the page becomes 2.90 at aspect
            // 1.25.
            m_fontSlant.escapement =
                3600 - TruncToInt(std::atan(a.sy / a.sx / m_fAspect) * 1800 / 3.142593);
            dc.SelectFont(m_fontSlant);
        } else {
            dc.SelectFont(m_fontAxis);
        }
        // The title sits by the middle division line, beyond the labels. In layout 0 the
        // horizontal title lands at x = 2000 + 1983 - 300 = 3683 and y = 1200 - 200 - 400 = 600.
        const int m = a.n / 2;
        int x = a.start.x + TruncToInt(m * a.sx) + 2 * a.tick.x;
        const int y = a.start.y + TruncToInt(m * a.sy) + 2 * a.tick.y - 400;
        x += a.tick.x > 0 || SameStrictSign(a.sx, a.sy) ? 300 : -300;
        if (a.sx == 0 && x < 3000) x -= 200;
        dc.TextOut(x, y, AxisTitle(k));
    }
    dc.SelectFont(m_fontVert);
    dc.TextOut(base.x - 750, base.y + TruncToInt((Nv / 2) * sz), AxisTitle(2));
    dc.SetTextColor(kLabelColor);
    dc.SelectFont(m_fontAxis);
    dc.SetTextAlign(TA_LEFT | TA_TOP);

    // Minor ticks: four per division.
    dc.SelectPen({PS_SOLID, 8, m_crBox});
    for (int c = 1; c <= 4; ++c) {
        for (const Axis& a : axes) {
            for (int p = 0; p < a.n; ++p) {
                // The ticks stand at fifths of a division, so c = 1 .. 4 leaves out the places of
                // the major ticks.
                const POINT t{TruncToInt(a.start.x + p * a.sx + 0.2 * c * a.sx),
                              TruncToInt(a.start.y + p * a.sy + 0.2 * c * a.sy)};
                dc.MoveTo(t.x, t.y);
                dc.LineTo(t.x + a.tick.x, t.y + a.tick.y);
            }
        }
        for (int p = 0; p < Nv; ++p) {
            const int y = base.y + TruncToInt(p * sz) + TruncToInt(sz * c * 0.2);
            dc.MoveTo(base.x - 80, y);
            dc.LineTo(base.x, y);
        }
    }

    if (m_bHasData) DrawCurves(dc, L);
}

void CImpPlot3D::DrawCurves(DrawContext& dc, int L) {
    const int first = m_iFirst, last = m_iLast;
    // A line needs two points. Project is not called in this case, so HitTestPoint still sees the
    // positions of an earlier draw.
    if (last - first < 2) return;
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.SetTextColor(kCurveTextColor);
    for (int c = 0; c < m_nCurves; ++c) {
        Project(c, L);
        dc.SelectPen(kCurvePen[c]);
        dc.Polyline(&m_ptCurve[c][first], last - first);
        dc.SelectPen(kTracePen[c]);
        dc.MoveTo(m_ptFoot[c][first].x, m_ptFoot[c][first].y);
        for (int i = first; i < last; ++i) {
            const POINT f = m_ptFoot[c][i], p = m_ptCurve[c][i];
            // Draws the floor trace up to this foot, then the drop line from the curve down.
            // Ending each drop line at the foot leaves the pen where the next piece of the floor
            // trace begins.
            dc.LineTo(f.x, f.y);
            dc.MoveTo(p.x, p.y);
            dc.LineTo(f.x, f.y);
        }
    }
    const int sel = m_nPicked;
    // Index m_nPoints / 2 is what ZoomStep stores as its default centre, so it gets no ring. The
    // ring goes on curve 0, the one HitTestPoint searches.
    if (sel != m_nPoints / 2 && sel > first && sel < last) {
        const POINT p = m_ptCurve[0][sel];
        // The vertical radius is scaled by the aspect so the ring looks round on the device: 20
        // across and 25 up at aspect 1.25.
        const int ry = TruncToInt(double(m_fAspect) * 20);
        dc.SelectPen(kRingPen);
        dc.Ellipse(p.x - 20, p.y + ry, p.x + 20, p.y - ry);
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(kLabelColor);
}
