// Shifting every user element one step across the page; the terminals stay.
#include <algorithm>
#include <iterator>

#include "impsim/ImpCircuit.h"

using namespace impsim;

void CImpCircuit::ShiftCircuit() {
    static constexpr int kStep = 1000;
    static constexpr int kDx[5] = {0, kStep, -kStep, 0, 0};
    static constexpr int kDy[5] = {0, 0, 0, kStep, -kStep};
    // Directions 1 and 2 step along x, 3 and 4 along y; other values fall back to 0, a step of
    // nothing.
    const int dir = m_nMoveDirection >= 0 && m_nMoveDirection <= 4 ? m_nMoveDirection : 0;
    const int dx = kDx[dir], dy = kDy[dir];
    auto inside = [](int x, int y) { return x >= 1000 && x <= 8500 && y >= 1000 && y <= 9500; };

    int lanes[kMaxRecords];
    std::copy(std::begin(m_lanes), std::end(m_lanes), lanes);
    for (int& lane : m_lanes)
        if (lane > 0) lane += dx;
    POINT kept[kMaxRecords];
    bool refused = false;
    for (int i = 3; i <= m_nElementCount; ++i) {
        ImpElement& e = m_elements[i];
        // Clamped before it is kept, so a refused move still leaves the element inside the limits.
        e.x = std::clamp(int(e.x), 1000, 8500);
        e.y = std::clamp(int(e.y), 1000, 9500);
        kept[i] = {e.x, e.y};
        e.x += dx;
        e.y += dy;
        // The loop goes on after a refusal because the restore below reads kept for each user
        // element. From x = 8000 a step right gives 9000, beyond 8500, and the whole move is
        // refused.
        if (!inside(e.x, e.y)) refused = true;
    }
    if (refused) {
        Beep();
        m_nMoveDirection = 0;
        for (int i = 3; i <= m_nElementCount; ++i) {
            m_elements[i].x = kept[i].x;
            m_elements[i].y = kept[i].y;
        }
        // The wires have not been touched yet, so elements and lanes are all there is to undo.
        std::copy(std::begin(lanes), std::end(lanes), m_lanes);
        return;
    }
    for (int w = 1; w <= m_nWireCount; ++w) {
        ImpWire& wire = m_wires[w];
        if (wire.from == 1 || wire.to == 1 || wire.from == -2 || wire.to == -2) {
            // A wire to a terminal keeps that end where it is: routed again, orthogonal.
            RouteWire(w);
            continue;
        }
        for (int k = 0; k <= std::min(int(wire.n), kMaxRoutePoint); ++k) {
            wire.pt[k].x += dx;
            wire.pt[k].y += dy;
        }
        wire.pt[20].x += dx;
        wire.pt[20].y += dy;
    }
}
