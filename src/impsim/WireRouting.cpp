/*
 * Lays out the drawn path of one connector as horizontal and vertical runs between two element
 * sides. RouteWire picks a first style from the sides joined and the positions of the two end
 * stubs, then builds the corners and has SegmentTest check the runs between the stubs against the
 * boxes of the other elements. A blocked route moves on to the next style, and style 4 is taken
 * even when blocked. The result stays in the wire: pt[0] and pt[20] are the connectors themselves,
 * pt[1] to pt[n] the points between them.
 */
#include <algorithm>
#include <cstdlib>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// A segment crosses an element's box: the wire would run through its symbol.
// Returns 0 clear, 1 blocked, 2 keep the route as it is (a style-2 route already past).
int SegmentTest(const ImpWire& w, int i, int g, int xj, int yj, float s) {
    const ImpPoint a = w.pt[i], b = w.pt[i + 1];
    const int x0 = xj - 50, x1 = xj + 450;
    const int y0 = yj - int(400 * s), y1 = yj + int(400 * s);
    const int next = i + 2 <= 20 ? w.pt[i + 2].x : b.x;
    if (a.x == b.x && x0 < a.x && a.x < x1) {
        if (g == 2 && a.x <= next) return 2;
        const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        if (lo < y1 && hi > y0) return 1;
    } else if (a.y == b.y && y0 < a.y && a.y < y1) {
        // A horizontal run counts only if it spans the whole box, while a vertical one counts on
        // any overlap. With xj = 2500 the box reaches from 2450 to 2950, so a run from 2500 to
        // 4000 is clear.
        const int lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        if (lo < x0 && hi > x1) return (g == 2 && a.x <= next) ? 2 : 1;
    }
    return 0;
}

}  // namespace

void CImpCircuit::RouteWire(int wire) {
    // A wire or element number out of range leaves the stored route as it was.
    if (wire < 1 || wire > m_nWireCount) return;
    ImpWire& w = m_wires[wire];
    const int A = w.from, B = w.to, eA = std::abs(A), eB = std::abs(B);
    if (eA < 1 || eA > m_nElementCount || eB < 1 || eB > m_nElementCount) return;
    const float s = m_fElementScale;
    auto S = [s](int v) { return int(float(v) * s); };
    w.pt[0] = {m_elements[eA].x + (A > 2 ? 400 : 0), m_elements[eA].y};
    w.pt[20] = {m_elements[eB].x + (B > 2 ? 400 : 0), m_elements[eB].y};
    const int x1 = A < 1 ? w.pt[0].x - 150 : w.pt[0].x + 150, y1 = w.pt[0].y;
    const int xe = B < 1 ? w.pt[20].x - 150 : w.pt[20].x + 150, ye = w.pt[20].y;
    w.pt[1] = {x1, y1};
    int g;
    if (ye - y1 < S(256) && y1 - ye < S(256)) {
        g = ((A > 0 && B < 0 && xe > x1) || (A < 0 && B > 0 && x1 > xe)) ? 1 : 3;
    } else {
        const bool oneCorner = (A > 0 && B < 0 && x1 <= xe) || (A < 0 && B > 0 && x1 >= xe) ||
                               (A < 0 && B < 0 && x1 >= xe) || (A > 0 && B > 0 && x1 <= xe);
        g = oneCorner ? 1 : ((A > 0) == (B > 0) ? 2 : 3);
    }
    for (;;) {
        const int d = y1 - ye;
        int yd = 0;
        if (g == 1) {
            w.pt[2] = eA == 1 ? ImpPoint{x1, ye} : ImpPoint{xe, y1};
            w.n = 3;
        } else if (g == 2) {
            w.pt[2] = {x1, ye};
            w.n = 3;
        } else if (g == 3) {
            // The cross run lies between the two heights only if they are far enough apart,
            // otherwise beyond the start on the side away from the end. At scale 1 with y1 = 5000,
            // ye = 4000 gives 4600, but ye = 4500 gives 5400.
            if (d >= S(800))
                yd = y1 - S(400);
            else if (d > 0)
                yd = y1 + S(400);
            else if (-d >= S(800))
                yd = y1 + S(400);
            else
                yd = y1 - S(400);
        } else {
            if (d >= S(382))
                yd = ye + S(150);
            else if (d > 0)
                yd = ye - S(150);
            else if (-d >= S(800))
                yd = ye - S(150);
            else
                yd = ye + S(150);
        }
        if (g >= 3) {
            w.pt[2] = {x1, yd};
            w.pt[3] = {xe, yd};
            w.n = 4;
        }
        w.pt[w.n] = {xe, ye};
        int verdict = 0;
        for (int i = 1; i <= w.n - 1 && verdict == 0; ++i)
            for (int j = 3; j <= m_nElementCount && verdict == 0; ++j) {
                if (j == eA || j == eB) continue;
                verdict = SegmentTest(w, i, g, m_elements[j].x, m_elements[j].y, s);
            }
        if (verdict != 1 || g == 4) break;
        ++g;
    }
    // On either path the last two points coincide afterwards: a route that already ends in a
    // repeated point keeps its n, others get the repeat appended.
    if (w.pt[w.n].x != w.pt[w.n - 1].x || w.pt[w.n].y != w.pt[w.n - 1].y) {
        ++w.n;
        w.pt[w.n] = w.pt[w.n - 1];
    }
}
