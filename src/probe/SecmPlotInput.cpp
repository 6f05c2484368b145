/*
 * Turns command codes, clicks, keys, mouse drags and the wheel into the state a 3D plot is drawn
 * from: a view row and column, three mirror flags and a window of indices on each data axis.
 * HitTestViewButtons yields codes that ApplyViewCommand finds in its table, while OnViewInput
 * steps from the current row and column. OnDoubleClick picks the node that OnMouseWheel then zooms
 * about. Windows are half open: the end index is one past the last point. OnViewInput and
 * OnMouseWheel redraw when something changed; the other methods only set state or return a result.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "probe/SecmPlot3D.h"

namespace {

// What a command code does: the row and column it sets (-1 keeps), and the mirror flags
// it writes, from the sign flags nX and nY: 0 clear, 1 sign, 2 inverted sign.
enum Mirror { Keep = -1, Zero = 0, Sign = 1, NotSign = 2, One = 3 };
struct ViewCommand {
    int code, row, column;
    int mirror[3];
};
// clang-format off
constexpr ViewCommand kViewCommands[] = {
    {46, 20, 0, {Sign, Sign, Zero}},
    {33, 0,  0, {Sign, NotSign, Zero}},
    {30, 0,  0, {NotSign, Sign, Zero}},
    {38, 0,  5, {NotSign, Sign, Zero}},
    {19, 0,  5, {Sign, NotSign, Zero}},
    {20, 7,  0, {Sign, NotSign, Zero}},
    {48, 7,  0, {Sign, Sign, One}},
};
// clang-format on

// Direction of an arrow or diagonal key: 1 up, 2 down, 3 column back, 4 column on, 5..8
// the diagonals (which change nothing).
int KeyDirection(int code) {
    switch (code) {
    case 43: return 7;
    case 53: return 5;
    case 72: return 1;
    case 75: return 4;
    case 77: return 3;
    case 80: return 2;
    default: return 0;
    }
}

}  // namespace

// Returns true only when the mirror flags were rewritten, and only then copies them to out, which
// may be null. A code that merely moves the row or column, such as 6 or 7, returns false although
// the view has changed.
bool CSecmPlot3D::ApplyViewCommand(int code, int out[3]) {
    m_iCommand = 0;
    m_bColourScaleView = false;
    bool written = false;
    for (const ViewCommand& c : kViewCommands) {
        if (c.code != code) continue;
        m_iRow = c.row;
        m_iColumn = c.column;
        for (int k = 0; k < 3; ++k) {
            const int n = k < 2 ? m_iNegative[k] : 0;
            // The sign flags must be 0 or 1, or 1 - n would not be a flag. With m_iNegative = {1,
            // 0}, code 33 gives 1, then 1 - 0 = 1, then 0; the third flag has no sign to follow.
            m_iMirror[k] = c.mirror[k] == Sign ? n : c.mirror[k] == NotSign ? 1 - n : c.mirror[k] == One;
        }
        if (code == 46) m_bColourScaleView = true;
        written = true;
    }
    if (code == 82) {
        m_iColumn = 0;
        // Code 82 resets the column and code 83 the row; the mirror flags are cleared only if the
        // other one is already 0, so that both end up at 0.
        if (m_iRow == 0) {
            std::fill_n(m_iMirror, 3, 0);
            written = true;
        }
    } else if (code == 83) {
        m_iRow = 0;
        if (m_iColumn == 0) {
            std::fill_n(m_iMirror, 3, 0);
            written = true;
        }
    } else if (code >= 2 && code <= 5) {
        // Columns 18 to 21 are valid only in rows 5 to 27, the same limits that OnViewInput
        // applies when it wraps.
        if (m_iRow > 4 && m_iRow < 28) m_iColumn = code + 16;
    } else if (code == 6) {
        m_iColumn = 3;
    } else if (code == 7) {
        m_iRow = 6;
    } else if (code == 10) {
        m_iRow = 22;
    }
    if (written && out)
        for (int k = 0; k < 3; ++k) out[k] = m_iMirror[k];
    return written;
}

int CSecmPlot3D::HitTestViewButtons(int x, int y) const {
    const int h = ProbeMenuBandHeight();
    const int b = m_iFrameBottom;
    if (x <= 7999 || y < b - h || y > b + 6 * h) return 0;
    // Bands hang below their text's reference point; a boundary hits nothing.
    static constexpr int kCodes[7] = {48, 20, 19, 38, 30, 33, 46};
    // With b = 1000 and h = 200, y = 1250 lies in band i = 2 (1200 to 1400) and returns 19.
    for (int i = 0; i < 7; ++i)
        if (b + (i - 1) * h < y && y < b + i * h) return kCodes[i];
    return 0;
}

int CSecmPlot3D::OnViewInput(DrawContext& dc, int x, int y) {
    const int column0 = m_iColumn;
    const int row0 = m_bTiltEnabled ? m_iRow : 0;
    int d = 0;
    // A zero in either coordinate means a key press, whose code is then taken from m_iCommand.
    const bool drag = x != 0 && y != 0;
    if (!drag) {
        d = KeyDirection(m_iCommand);
    } else {
        const int dx = x - m_ptLastMouse.x;
        const int dy = m_fAspect != 0.0f ? int(float(y - m_ptLastMouse.y) / m_fAspect)
                                         : y - m_ptLastMouse.y;
        const int sx = std::abs(dx / 200);
        const int sy = m_bTiltEnabled ? std::abs(dy / 200) : 0;
        // m_ptLastMouse is not updated here, so short moves add up until one axis has covered 200
        // units.
        if (sx < 1 && sy < 1) return 0;
        if (!m_bTiltEnabled) {
            if (sx > 0) {
                m_iRow = 0;
                d = dx < 0 ? 4 : 3;
            }
        } else if (sy > 3 * sx) {
            d = dy > 0 ? 1 : 2;
        } else if (sx > 3 * sy) {
            d = dx > 0 ? 3 : 4;
        } else {
            d = dy > 0 ? (dx < 0 ? 5 : 6) : (dx > 0 ? 7 : 8);
        }
    }
    m_iCommand = 0;
    if (!m_bTiltEnabled && d != 3 && d != 4) d = 0;
    // Row 20 with column 0 is the view set by command 46; a column step leaves it through row 19.
    if ((d == 3 || d == 4) && m_iRow == 20 && m_iColumn == 0) m_iRow = 19;
    switch (d) {
    case 1: --m_iRow; break;
    case 2: ++m_iRow; break;
    case 3: --m_iColumn; break;
    case 4:
        if (m_iRow != 12 && m_iRow != 28) ++m_iColumn;
        break;
    default: break;
    }
    if (d == 1 || d == 2) {
        static constexpr int kBack[4] = {2, 6, 10, 14};
        // Columns 18 to 21 have no neighbours in the row direction, so a row step first swaps them
        // for an ordinary column: 19 becomes 6.
        if (m_iColumn >= 18 && m_iColumn <= 21) m_iColumn = kBack[m_iColumn - 18];
    }
    if (d != 0) {
        // Ordinary columns run from 0 to 16 and wrap round: 0 back gives 16, and 16 on gives 17,
        // which becomes 0. This test comes before the row wraps, but a row of -1 or 33 fails the 5
        // to 27 limits just as its wrapped value would.
        if (m_iColumn < 0) m_iColumn = 16;
        else if (m_iColumn == 17 || m_iColumn > 21 ||
                 (m_iColumn > 16 && (m_iRow < 5 || m_iRow > 27)))
            m_iColumn = 0;
        if (!m_bTiltEnabled) m_iRow = 0;
        else if (m_iRow < 0) m_iRow = 32;
        else if (m_iRow > 32) m_iRow = 0;
    }
    if (drag) m_ptLastMouse = POINT{x, y};
    if (m_iColumn != column0 || m_iRow != row0) RedrawView(dc);
    return 1;
}

int CSecmPlot3D::OnMouseWheel(DrawContext& dc, short delta) {
    if (delta == 0) return 0;
    int first[2], end[2];
    for (int a = 0; a < 2; ++a) {
        // The window is clamped before it is remembered, so the comparison near the end sees only
        // what the zoom itself changed.
        m_iFirst[a] = std::max(0, m_iFirst[a]);
        m_iEnd[a] = std::min(m_iEnd[a], m_iCount[a]);
        first[a] = m_iFirst[a];
        end[a] = m_iEnd[a];
    }
    int centre[2];
    int step[2][2];  // per axis: step of the first index, of the end
    m_bZoomCentredNext = true;
    if (m_bSelected) {
        centre[0] = m_iSelX;
        centre[1] = m_iSelY;
        m_bZoomCentredNext = false;
        // The previous zoom was about the middle, so the window restarts from one that depends on
        // the selected index. With 50 points, index 30 gives 20 to 50 and index 10 gives 0 to 21.
        if (m_bZoomCentred)
            for (int a = 0; a < 2; ++a) {
                const int count = m_iCount[a], index = centre[a];
                if (count / 2 < index) {
                    m_iFirst[a] = count - index;
                    m_iEnd[a] = count;
                    if (m_iEnd[a] - m_iFirst[a] < 2) m_iFirst[a] = m_iEnd[a] - 2;
                } else {
                    m_iFirst[a] = 0;
                    m_iEnd[a] = std::max(3, 2 * index + 1);
                }
            }
        const int s = std::max(1, m_iCount[0] / 25);
        for (int a = 0; a < 2; ++a) step[a][0] = step[a][1] = s;
    } else {
        for (int a = 0; a < 2; ++a) centre[a] = (m_iCount[a] + 1) / 2;
        if (!m_bZoomCentred)
            for (int a = 0; a < 2; ++a) {
                m_iFirst[a] = 0;
                m_iEnd[a] = m_iCount[a];
            }
        // Axis 0 sets the step for both axes. Once its window is under 20 points the division
        // gives 0, and an end that is not at its limit moves by 1 instead.
        const int s = (m_iEnd[0] - m_iFirst[0]) / 20;
        for (int a = 0; a < 2; ++a) {
            step[a][0] = s == 0 && m_iFirst[a] > 0 ? 1 : s;
            step[a][1] = s == 0 && m_iEnd[a] < m_iCount[a] ? 1 : s;
        }
    }
    for (int a = 0; a < 2; ++a) {
        if (delta > 0) {
            m_iFirst[a] += step[a][0];
            m_iEnd[a] -= step[a][1];
        } else {
            m_iFirst[a] -= step[a][0];
            m_iEnd[a] += step[a][1];
        }
        const int count = m_iCount[a];
        // Zooming in stops at two points either side of the centre: centre 25 keeps at least 23 to
        // 28. The limits 0 and count are applied last, so near an edge the window may be smaller.
        m_iFirst[a] = std::max(0, std::min(m_iFirst[a], centre[a] - 2));
        if (m_iFirst[a] == 0) m_iEnd[a] = std::max(m_iEnd[a], 2);
        m_iEnd[a] = std::min(std::max(m_iEnd[a], centre[a] + 3), count);
        if (m_iEnd[a] == count && m_iEnd[a] - m_iFirst[a] < 2) m_iFirst[a] = std::max(0, count - 2);
    }
    if (m_iFirst[0] == first[0] && m_iEnd[0] == end[0] && m_iFirst[1] == first[1] &&
        m_iEnd[1] == end[1])
        return 0;
    for (int a = 0; a < 2; ++a) m_bFullRange[a] = m_iFirst[a] == 0 && m_iEnd[a] == m_iCount[a];
    // Stored only after a real change; the next wheel turn compares it with the selection to
    // decide whether to restart the window.
    m_bZoomCentred = m_bZoomCentredNext;
    Redraw(dc, true);
    return 1;
}

int CSecmPlot3D::OnDoubleClick(int x, int y) {
    m_ptClick = POINT{x, y};
    const int nx = m_iEnd[0] - m_iFirst[0], ny = m_iEnd[1] - m_iFirst[1];
    m_iSelX = m_iSelY = 0;
    m_bSelected = false;
    if (nx <= 0 || ny <= 0) return 0;
    // The catch distance is half the average node spacing but at least 50 units: a frame 6000 wide
    // with 30 nodes gives 100.
    const int tx = std::max(50, ((m_iFrameRight - m_iFrameLeft) / nx) / 2);
    const int ty = std::max(50, ((m_iFrameTop - m_iFrameBottom) / ny) / 2);
    float best = 0;
    for (int i = m_iFirst[0]; i < m_iEnd[0]; ++i)
        for (int j = m_iFirst[1]; j < m_iEnd[1]; ++j) {
            const POINT n = Node(i, j);
            const float v = std::fabs(Image(i, j));
            // Among the nodes in reach the largest absolute image value wins, and the first one on
            // a tie. Since best starts at 0, a node whose value is 0 cannot be selected.
            if (std::abs(x - n.x) < tx && std::abs(y - n.y) < ty && v > best) {
                best = v;
                m_iSelX = i;
                m_iSelY = j;
            }
        }
    m_bSelected = best != 0;
    return m_bSelected ? 1 : 0;
}
