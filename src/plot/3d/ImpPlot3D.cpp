/*
 * Works out the geometry, ranges and labels of a rotatable three-axis box plot, without drawing
 * anything. The constructor fills a table with one projected box per rotation step; Rotate,
 * ExchangeAxes and ZoomStep then change which box, axis arrangement and window of points apply.
 * Within a draw the order matters: AutoRange takes signs, minima and spans from the window
 * m_iFirst .. m_iLast - 1, MakeLabels rounds the spans up, and Project places the points with
 * those rounded spans, so points and labels agree. HitTestPoint searches the positions the last
 * projection left behind.
 */
#include "plot/3d/ImpPlot3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "plot/3d/ImpPlot3DGeometry.h"
#include "plot/3d/ImpPlot3DTexts.h"

// Starts at 1, so a first zoom step with a point picked opens a window centred on it, and one
// without a pick keeps the current window.
unsigned char g_bImpPlot3DZoomCentred = 1;

namespace {

using namespace ImpPlot3DTexts;

// Keyframes of the rotation table: face A and face B, corners 0..3. Two rows of layout 56:
// the first is layout 56 itself, the second starts the segment towards 64.
struct Keyframe {
    // Rows must stay in ascending order of layout, because BuildRotationTable fills only the gaps
    // between one row and the next.
    int layout;
    POINT a[4], b[4];
};
// clang-format off
constexpr Keyframe kKeyframes[] = {
    { 0, {{2000, 1200}, {3468, 4935}, {3468, 9230}, {2000, 7400}}, {{5967, 1200}, {6998, 4935}, {6998, 9230}, {5967, 7400}}},
    {16, {{2000, 4300}, {5967, 4300}, {5967, 9230}, {2000, 9230}}, {{3031, 1200}, {7000, 1200}, {7000, 7400}, {3031, 7400}}},
    {24, {{2000, 4617}, {7000, 4617}, {7000, 9230}, {2000, 9230}}, {{2000, 1200}, {7000, 1200}, {7000, 7400}, {2000, 7400}}},
    {32, {{3468, 4935}, {6998, 4935}, {6998, 9230}, {3468, 9230}}, {{2000, 1200}, {5967, 1200}, {5967, 7400}, {2000, 7400}}},
    {40, {{4717, 4618}, {6999, 3068}, {6999, 8315}, {4717, 9230}}, {{2000, 2750}, {4499, 1200}, {4499, 7400}, {2000, 8315}}},
    {48, {{5967, 4300}, {7000, 1200}, {7000, 7400}, {5967, 9230}}, {{2000, 4300}, {3031, 1200}, {3031, 7400}, {2000, 9230}}},
    {56, {{7000, 4617}, {7000, 1200}, {7000, 7400}, {7000, 9230}}, {{2000, 4617}, {2000, 1200}, {2000, 7400}, {2000, 9230}}},
    {56, {{7000, 1200}, {2000, 1200}, {2000, 7400}, {7000, 7400}}, {{7000, 4617}, {2000, 4617}, {2000, 9230}, {7000, 9230}}},
    {64, {{5967, 1200}, {2000, 1200}, {2000, 7400}, {5967, 7400}}, {{6998, 4935}, {3468, 4935}, {3468, 9230}, {6998, 9230}}},
    {72, {{4499, 1200}, {2000, 2750}, {2000, 8315}, {4499, 7400}}, {{6999, 3068}, {4717, 4618}, {4717, 9230}, {6999, 8315}}},
};

// Where each arrangement puts Z', the frequency and Z'' (slots 0 horizontal, 1 depth,
// 2 vertical).
struct Arrangement { int zreSlot, freqSlot, zimSlot; };
// Indexed by m_iAxisOrder. Each row must use slots 0, 1 and 2 once, or two quantities would share
// an axis. Row 1, {1, 2, 0}, puts Z' in depth, the frequency upright and Z'' across.
constexpr Arrangement kArrangements[6] = {
    {0, 1, 2},
    {1, 2, 0},
    {2, 0, 1},
    {2, 1, 0},
    {0, 2, 1},
    {1, 0, 2},
};
// clang-format on

POINT Between(POINT p0, POINT p1, int i, int i0, int i1) {
    // Multiplies before dividing to keep precision in whole numbers. Halfway from layout 0 to 16,
    // corner 0 of face A gets y = 1200 + 3100 * 8 / 16 = 2750. i0 and i1 must differ.
    return {p0.x + ((p1.x - p0.x) * (i - i0)) / (i1 - i0),
            p0.y + ((p1.y - p0.y) * (i - i0)) / (i1 - i0)};
}

// "%4.2g" with the exponent shortened: 1e+005 -> 1e5, 1e-005 -> 1e-5.
std::string FrequencyLabel(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, kFreqLabel, double(f));
    std::string s = buf;
    const size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e + 1), exponent = s.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    // A minus sign is stepped over so that only the zeros after it go: "-05" becomes "-5", and
    // "+05", already without its plus, becomes "5".
    const size_t digits = exponent.empty() || exponent[0] != '-' ? 0 : 1;
    while (exponent.size() > digits && exponent[digits] == '0') exponent.erase(digits, 1);
    if (exponent.empty() || exponent == "-") {
        mantissa.pop_back();  // a lone 'e' goes
        exponent.clear();
    }
    return mantissa + exponent;
}

std::string ValueLabel(float v) {
    char buf[64];
    // Exact zero and sizes from 0.99 up take the ordinary format. Below that a single trailing
    // zero is dropped, not a whole run of them.
    if ((v > 0 && v < 0.99f) || (v > -0.99f && v < 0)) {
        std::snprintf(buf, sizeof buf, kSmallValueLabel, double(v));
        std::string s = buf;
        if (!s.empty() && s.back() == '0') s.pop_back();
        return s;
    }
    std::snprintf(buf, sizeof buf, kValueLabel, double(v));
    return buf;
}

}  // namespace

CImpPlot3D::CImpPlot3D() : m_strImpedanceUnit(kUnitOhm) {
    BuildRotationTable();
    ApplyArrangement(0);
}

void CImpPlot3D::BuildRotationTable() {
    bool set[kLayouts] = {};
    auto store = [&](int L, const POINT* a, const POINT* b) {
        for (int k = 0; k < 4; ++k) m_ptFaceA[5 * L + k] = a[k], m_ptFaceB[5 * L + k] = b[k];
        // Point 4 repeats corner 0, so the five points of a face form a closed outline.
        m_ptFaceA[5 * L + 4] = a[0], m_ptFaceB[5 * L + 4] = b[0];
        set[L] = true;
    };
    // Layout 56 has two rows and the first one is stored; the second serves below as the start of
    // the segment to 64, where the corners jump to other places.
    for (const Keyframe& k : kKeyframes)
        if (!set[k.layout]) store(k.layout, k.a, k.b);
    const int rows = int(std::size(kKeyframes));
    for (int r = 0; r + 1 < rows; ++r) {
        const Keyframe &k0 = kKeyframes[r], &k1 = kKeyframes[r + 1];
        // The pair of rows for 56 leaves this loop empty, which also keeps Between from dividing
        // by zero.
        for (int L = k0.layout + 1; L < k1.layout; ++L) {
            POINT a[4], b[4];
            for (int c = 0; c < 4; ++c) {
                a[c] = Between(k0.a[c], k1.a[c], L, k0.layout, k1.layout);
                b[c] = Between(k0.b[c], k1.b[c], L, k0.layout, k1.layout);
            }
            store(L, a, b);
        }
    }
    // The last steps show the start view again.
    for (int L = kKeyframes[rows - 1].layout + 1; L < kLayouts; ++L)
        store(L, kKeyframes[0].a, kKeyframes[0].b);
}

void CImpPlot3D::ApplyArrangement(int order) {
    m_iAxisOrder = std::clamp(order, 0, 5);
    const Arrangement& a = kArrangements[m_iAxisOrder];
    auto put = [this](int slot, int row, const char* title, const char* unit, float divisions) {
        // Titles, units and divisions belong to slots while ranges and labels belong to data rows;
        // m_iSlotRow is the link between the two, so all four are set together.
        m_iSlotRow[slot] = row;
        m_szTitle[slot] = title;
        m_szUnit[slot] = unit;
        m_fDivisions[slot] = divisions;
    };
    put(a.zreSlot, m_iRowZre, kTitleZre, m_strImpedanceUnit.c_str(), 10);
    put(a.freqSlot, m_iRowFreq, kTitleFreq, kUnitHz, 6);
    // The title starts as the negated one; AutoRange picks the final one from the sign of the
    // data.
    put(a.zimSlot, m_iRowZim, kTitleMinusZim, m_strImpedanceUnit.c_str(), 10);
}

void CImpPlot3D::SetImpedanceUnit(const std::string& unit) {
    m_strImpedanceUnit = unit;
    for (int slot = 0; slot < 3; ++slot)
        if (m_iSlotRow[slot] == m_iRowZre || m_iSlotRow[slot] == m_iRowZim) m_szUnit[slot] = unit;
}

void CImpPlot3D::ExchangeAxes() {
    ApplyArrangement(m_iAxisOrder >= 5 || m_iAxisOrder < 0 ? 0 : m_iAxisOrder + 1);
    m_nKey = 0;
}

POINT CImpPlot3D::DeviceToLogical(POINT device) const {
    // Device y runs downward and page y upward, hence the subtraction. With a drawing area 500
    // high the scale is 20, and device y 100 becomes 10000 - 2000 = 8000. The scales are those of
    // the last page set-up.
    return {TruncToInt(device.x * double(m_fScaleX)),
            TruncToInt(10000 - device.y * double(m_fScaleY))};
}

bool CImpPlot3D::Rotate() {
    m_bKeyRequest = 0;
    const int before = m_iRotation;
    const long dx = long(m_ptDrag.x) - m_ptDragOrigin.x;
    // However far the pointer went, one call makes one step: to the right lowers the step number,
    // to the left raises it, and both wrap round.
    if (dx > 100) m_iRotation = m_iRotation <= 0 ? kRotationSteps - 1 : m_iRotation - 1;
    if (dx < -100) m_iRotation = m_iRotation >= kRotationSteps - 2 ? 0 : m_iRotation + 1;
    m_nKey = 0;
    if (m_iRotation == before) return false;
    // The origin moves only when a step was made, so several short movements add up until they
    // pass 100.
    m_ptDragOrigin = m_ptDrag;
    return true;
}

int CImpPlot3D::HitTestPoint(POINT page) const {
    if (!m_bHasData || m_nCurves <= 0) return -5;
    if (page.x < 2000 || page.x > 7000 || page.y < 1200 || page.y > 10500) return -5;
    // m_ptCurve holds positions for the window of the last projection; the limits keep the search
    // inside the filled part and the array. When several points are near, the lowest index wins.
    const int first = std::max(m_iFirst, 0), last = std::min({m_iLast, m_nPoints, kMaxPoints});
    for (int i = first; i < last; ++i) {
        const long dx = long(page.x) - m_ptCurve[0][i].x, dy = long(page.y) - m_ptCurve[0][i].y;
        if (dx >= -99 && dx < 100 && dy >= -99 && dy < 100) return i;
    }
    return -6;
}

void CImpPlot3D::AutoRange() {
    const int first = m_iFirst, last = m_iLast;
    const bool whole = first == 0 && last == m_nPoints;
    const int zre = m_iRowZre, zim = m_iRowZim;
    float lo[2][3] = {}, hi[2][3] = {};
    for (int c = 0; c < m_nCurves; ++c) {
        for (int r = 0; r < 3; ++r) {
            float mn = std::numeric_limits<float>::max(), mx = -mn;
            for (int i = first; i < last; ++i) {
                const float v = m_data[c][r][i];
                if (!std::isfinite(v)) continue;  // a broken value takes no part in the range
                mn = std::min(mn, v), mx = std::max(mx, v);
            }
            if (mn > mx) mn = mx = 0;
            m_fSign[r] = 1;
            // Data reaching zero or below is mirrored so that larger negative values lie further
            // along the axis. Values from -50 to -3 give sign -1, minimum 3 and maximum 50.
            if (mn <= 0) {
                m_fSign[r] = -1;
                std::swap(mn, mx);
                mn = -mn, mx = -mx;
            }
            lo[c][r] = mn, hi[c][r] = mx;
        }
        // With all points shown, Z' and Z'' share one range and so one scale; a narrowed window
        // gives each its own.
        if (whole) {
            lo[c][zre] = lo[c][zim] = std::min(lo[c][zre], lo[c][zim]);
            hi[c][zre] = hi[c][zim] = std::max(hi[c][zre], hi[c][zim]);
        }
    }
    for (int r : {zre, zim}) m_fMax[r] = hi[0][r], m_fMin[r] = lo[0][r];
    for (int k = 0; k < 3; ++k)
        if (m_iSlotRow[k] == zim)
            m_szTitle[k] = m_fSign[zim] == 1 && m_fMin[zim] >= 0 ? kTitleZim : kTitleMinusZim;
    for (int r : {zre, zim}) {
        if (m_nCurves == 2) {
            m_fMax[r] = std::max(m_fMax[r], hi[1][r]);
            m_fMin[r] = std::min(m_fMin[r], lo[1][r]);
        }
        m_fRange[r] = m_fMax[r] - m_fMin[r];
        // A zero span, as when all values are equal, becomes -111. MakeLabels neither scales nor
        // rounds a negative span.
        if (!(m_fRange[r] > 0)) m_fRange[r] = -111;
    }
}

void CImpPlot3D::MakeLabels() {
    for (std::string& p : m_szPrefix) p.clear();
    for (int r = 0; r < 3; ++r) {
        float factor = 1;
        if (r != m_iIndexRow) {
            // The test uses the unrounded span. A span of 4050 becomes 4.05 kilo-units; adding 0.9
            // and truncating gives 4, which falls short by more than 1e-4, so the span ends as
            // 5000.
            if (m_fRange[r] > 1000) factor = 1000, m_szPrefix[r] = kPrefixKilo;
            // The span goes up to whole units. Going down when only a tenth is over would put
            // the largest values outside the box, so the span never ends below the data.
            if (m_fRange[r] / factor > 1) {
                const double units = double(m_fRange[r] / factor);
                int whole = TruncToInt(units + 0.9);
                if (units - whole > 1e-4) ++whole;
                m_fRange[r] = float(whole) * factor;
            }
        }
        int slot = 0;
        while (slot < 2 && m_iSlotRow[slot] != r) ++slot;
        // At most ten divisions, since the labels at both ends count and there is room for eleven.
        const int n = std::clamp(int(m_fDivisions[slot]), 1, kMaxLabels - 1);
        for (std::string& s : m_szLabel[r]) s.clear();
        for (int q = 0; q <= n; ++q) {
            if (r == m_iIndexRow) {
                // Labels name the actual point at or just before each division. With 61 points and
                // 6 divisions they are points 0, 10, 20 up to 60. An empty window can give -1 at
                // the last division, which the check below drops.
                const int i = m_iFirst + (q * (m_iLast - m_iFirst - 1)) / n;
                if (i >= 0 && i < m_nPoints) m_szLabel[r][q] = FrequencyLabel(m_data[0][r][i]);
            } else {
                m_szLabel[r][q] =
                    ValueLabel((float(q) * m_fRange[r] / float(n) + m_fMin[r]) / factor);
            }
        }
    }
}

void CImpPlot3D::ZoomStep() {
    const int n = m_nPoints;
    if (n < 5) return;  // no window of five points to narrow to
    m_iFirst = std::max(m_iFirst, 0);
    m_iLast = std::min(m_iLast, n);
    int C = n / 2, dL = 100, dR = 100;
    if (m_nPicked > 0) {
        C = m_nPicked;
        if (g_bImpPlot3DZoomCentred) {
            // The first step after a pick: a window centred on the picked point.
            if (C <= n / 2) {
                // With 61 points and point 20 picked the window is 0 .. 40; with point 50 picked
                // the other branch gives 40 .. 60.
                m_iFirst = 0;
                m_iLast = std::max(2 * C + 1, 6);
            } else {
                m_iFirst = 2 * C - n + 1;
                m_iLast = n;
                if (n - m_iFirst < 5) m_iFirst = n - 5;
            }
        }
        dL = std::max(100, (C - m_iFirst) / (n / 5));
        dR = std::max(100, (m_iLast - C) / (n / 5));
        // The step is at most a 25th of the points but at least one, so small data sets still
        // zoom. The divisor n / 5 above is at least 1 because n is at least 5.
        dL = std::max(std::min(dL, n / 25), 1);
        dR = std::max(std::min(dR, n / 25), 1);
        g_bImpPlot3DZoomCentred = 0;
    } else {
        // DrawCurves draws no ring at index n / 2, so this default centre does not show as a
        // picked point.
        m_nPicked = C;
        if (!g_bImpPlot3DZoomCentred) m_iFirst = 0, m_iLast = n;
        dL = dR = (m_iLast - m_iFirst) / 20;
        // In windows under 20 points a twentieth is zero; one point is used instead at an end that
        // has been moved in, so zooming out still works.
        if (dL < 1 && m_iFirst > 0) dL = 1;
        if (dR < 1 && m_iLast < n) dR = 1;
        g_bImpPlot3DZoomCentred = 1;
    }
    if (m_nWheelDelta > 0) m_iFirst += dL, m_iLast -= dR;
    if (m_nWheelDelta < 0) m_iFirst -= dL, m_iLast += dR;
    // The limits keep the centre inside and at least five points in view. With 61 points and
    // centre 30 the narrowest window is 25 .. 34; near an end the window slides to keep its five
    // points. The order matters, as each line may undo part of the one before.
    m_iFirst = std::min(m_iFirst, C - 5);
    m_iFirst = std::max(m_iFirst, 0);
    if (m_iFirst == 0) m_iLast = std::max(m_iLast, 5);
    m_iLast = std::max(m_iLast, C + 5);
    m_iLast = std::min(m_iLast, n);
    if (m_iLast == n && m_iLast - m_iFirst < 5) m_iFirst = n - 5;
}

void CImpPlot3D::Coordinate(int row, int c, int i, double& u, double& d) const {
    if (row == m_iIndexRow) {
        u = i - m_iFirst;
        d = std::max(m_iLast - m_iFirst - 1, 1);  // one point lies at the start
    } else {
        // m_fMin is already in mirrored terms, so the sign comes first: with sign -1 and minimum
        // 3, a value of -50 lies 47 along the axis.
        u = double(m_fSign[row]) * m_data[c][row][i] - m_fMin[row];
        d = m_fRange[row];
    }
}

void CImpPlot3D::Project(int c, int L) {
    L = std::clamp(L, 0, kLayouts - 1);
    const POINT A0 = FaceA(L, 0), A1 = FaceA(L, 1), A2 = FaceA(L, 2), A3 = FaceA(L, 3);
    const POINT B0 = FaceB(L, 0), B1 = FaceB(L, 1), B2 = FaceB(L, 2), B3 = FaceB(L, 3);
    const int first = std::max(m_iFirst, 0), last = std::min(m_iLast, m_nPoints);
    for (int i = first; i < last; ++i) {
        double u, d;
        Coordinate(m_iSlotRow[1], c, i, u, d);
        if (d < 1e-8) d = 1e-8;
        // Narrows the box in three steps: the depth value gives a point on each of the four depth
        // edges, the horizontal value joins these into one floor point Q1 and one top point Q2,
        // and the vertical value picks the place between them. Corners 0 and 1 are floor corners,
        // 2 and 3 top ones.
        const POINT P1 = Along(B0, B1, u, d), P2 = Along(B3, B2, u, d);
        const POINT P3 = Along(A3, A2, u, d), P4 = Along(A0, A1, u, d);
        double w, d2;
        Coordinate(m_iSlotRow[0], c, i, w, d2);
        const bool flatW = m_iSlotRow[0] != m_iIndexRow && std::fabs(d2) < 1e-10;
        const POINT Q1 = flatW ? P4 : Along(P4, P1, w, d2);
        const POINT Q2 = flatW ? P3 : Along(P3, P2, w, d2);
        double z, d3;
        Coordinate(m_iSlotRow[2], c, i, z, d3);
        const bool flatZ = m_iSlotRow[2] != m_iIndexRow && std::fabs(d3) < 1e-10;
        m_ptCurve[c][i] = flatZ ? Q1 : Along(Q1, Q2, z, d3);
        // The floor point below the curve point; the floor trace and the drop lines use it.
        m_ptFoot[c][i] = Q1;
    }
    if (c != 1) return;
    // The second set repeats its points where it has no values of its own: a repeated point
    // takes its predecessor's place, and the leading ones that of the first new point.
    const float* re = m_data[1][m_iRowZre];
    const float* im = m_data[1][m_iRowZim];
    // For values 7, 7, 7, 9, 9, 4 this becomes 3: points 0 to 2 move to point 3, and point 4
    // copies it. If nothing changes it stays -1 and all points lie on the first.
    int firstNew = -1;
    for (int i = first + 1; i < last; ++i) {
        if (re[i] == re[i - 1] && im[i] == im[i - 1]) {
            m_ptCurve[1][i] = m_ptCurve[1][i - 1];
            m_ptFoot[1][i] = m_ptFoot[1][i - 1];
        } else if (firstNew < 0) {
            firstNew = i;
        }
    }
    for (int i = first; firstNew > 0 && i < firstNew; ++i) {
        m_ptCurve[1][i] = m_ptCurve[1][firstNew];
        m_ptFoot[1][i] = m_ptFoot[1][firstNew];
    }
}

std::string CImpPlot3D::AxisTitle(int slot) const {
    slot = std::clamp(slot, 0, 2);
    const int row = std::clamp(m_iSlotRow[slot], 0, 2);
    char buf[128];
    // The prefix is looked up by data row and the rest by slot, matching how MakeLabels and
    // ApplyArrangement store them.
    std::snprintf(buf, sizeof buf, kAxisTitle, m_szTitle[slot].c_str(), m_szPrefix[row].c_str(),
                  m_szUnit[slot].c_str());
    return buf;
}
