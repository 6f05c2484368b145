// The editor's page: terminals, element symbols with their labels, wires, and the
// short-circuit marks the fit relies on.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Globals.h"
#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/TextFormat.h"

using namespace impsim;
using namespace editor;

// Draws the editor's circuit on a logical page of 10000 by 10000 units whose y grows upward.
// BeginPage has to run first: it sets the mapping, font, element scale and terminal places that
// the symbol, label and circuit methods read. DrawCircuit then goes through the elements and
// DrawWires through the routes. PurgeWires and FindShortedElements bring the wire table and the
// short-circuit marks into line with the link lists. A connector is a signed element number,
// negative for the left side and positive for the right.
void CImpCircuit::BeginPage(DrawContext& dc) {
    RECT r = m_rcWindow;
    // A printed page takes its width from HORZRES and its height from that width and the paper's
    // sizes in millimetres, which assumes square dots: 4000 dots across 200 by 280 mm paper give P
    // = 4000 * 280 / 200 = 5600.
    if (m_bPrinting) {
        const float R = float(dc.GetDeviceCaps(HORZRES));
        const float hs = float(std::max(1, dc.GetDeviceCaps(HORZSIZE)));
        const float vs = float(dc.GetDeviceCaps(VERTSIZE));
        const float P = R * vs / hs;
        const float fx = R / float(r.right - r.left), fy = P / float(r.bottom - r.top);
        r = {int(float(r.left) * fx), int(float(r.top) * fy), int(float(r.right) * fx),
             int(float(r.bottom) * fy)};
    }
    const int width = std::max(1, r.right - r.left), height = std::max(1, r.bottom - r.top);
    // Corrects heights for the page's shape, since a logical unit is width/10000 pixels across but
    // height/10000 pixels up. In an 800 by 400 window the scale is 2: a half-height of 64 becomes
    // 128 units, or 5.12 pixels, as much as 64 units across. CreateEditorFont reads it, so it is
    // set first.
    m_fElementScale = float(width) / float(height);
    m_fScaleX = 10000.0f / float(width);
    m_fScaleY = 10000.0f / float(height);
    CreateEditorFont();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    // The origin at the bottom edge and the negative y extent turn the axis round: a larger y is
    // higher on the page.
    dc.SetViewportOrg(0, height);
    dc.SetViewportExt(width, -height);
    dc.SelectFont(m_font);
    dc.SetTextColor(kBlue);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // Labels are spaced by the font's widest character; three widths of "W" stand for it,
    // which keeps each value clear of the next.
    m_nCharWidth = 3 * dc.GetTextExtent("W").cx;
    m_nLineHeight = 5 * dc.GetTextMetrics().height / 4 + int(m_fElementScale * 64);
    m_elements[1].kind = kLeftTerminal;
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2].kind = kRightTerminal;
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;
    m_ptDrag[0] = m_ptDrag[1] = m_ptDrag[5] = POINT{};
}

void CImpCircuit::CreateEditorFont() {
    LogFont f;
    // The cast cuts the height to steps of ten: a scale of 1.37 gives -130. In GDI a negative
    // height asks for the character height without the internal leading.
    f.height = -10 * int(m_fElementScale * 10);
    f.weight = FW_NORMAL;
    f.charSet = 0;            // ANSI
    f.outPrecision = 3;       // stroke
    f.clipPrecision = 2;      // stroke
    f.quality = 1;            // draft
    f.pitchAndFamily = 0x22;  // variable pitch, Swiss
    f.faceName = kEditorFace;
    m_font = f;
}

// Leaves the eraser pen selected, so the next drawing step must select its own.
void CImpCircuit::ErasePage(DrawContext& dc) {
    dc.SelectPen(g_penCircuit[kEraserPen]);
    dc.Rectangle(0, 0, 10000, 10000);
}

// ---- Symbols --------------------------------------------------------------------------------

namespace {
void Line(DrawContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}
}  // namespace

void CImpCircuit::DrawResistor(int x, int y, DrawContext& dc) {
    const int h = int(64 * m_fElementScale);
    // The points fill the array exactly: two for the left lead, six for the three zigzags, two for
    // the right lead. Another zigzag needs a larger array.
    POINT p[10];
    int n = 0;
    p[n++] = {x, y};
    p[n++] = {x + 102, y};
    for (int j = 0; j < 3; ++j) {
        p[n++] = {x + 120 + 64 * j, y + h};
        p[n++] = {x + 152 + 64 * j, y - h};
    }
    p[n++] = {x + 300, y};
    p[n++] = {x + 402, y};
    dc.Polyline(p, n);
}

void CImpCircuit::DrawCapacitor(int x, int y, DrawContext& dc) {
    Line(dc, x, y, x + 170, y);
    Line(dc, x + 230, y, x + 400, y);
    const int d = int(64 * m_fElementScale + 1.0f);
    // Three strokes 5 units apart make one thick plate.
    for (int px : {165, 170, 175, 225, 230, 235}) Line(dc, x + px, y - d, x + px, y + d);
}

void CImpCircuit::DrawInductor(int x, int y, DrawContext& dc) {
    // Heights alone go through the scale; widths are already in plain page units.
    auto h = [this](int v) { return int(float(v) * m_fElementScale); };
    dc.MoveTo(x, y);
    dc.LineTo(x + 70, y);
    dc.LineTo(x + 70, y + h(20));
    // Three touching half ellipses, each 96 wide, run from x + 70 to x + 358, where the right lead
    // begins.
    for (int xj : {x + 70, x + 166, x + 262})
        dc.Arc(xj, y - h(48), xj + 96, y + h(48), xj + 96, y, xj, y);
    Line(dc, x + 358, y, x + 422, y);
}

namespace {
// The boxed symbols: leads, the box and the text inside it.
void DrawBox(DrawContext& dc, int x, int y, float s, int rightLead, int textDx, const char* text,
             bool warburgText) {
    const int h = int(80 * s);
    Line(dc, x, y, x + 50, y);
    const POINT box[5] = {{x + 50, y + h}, {x + 350, y + h}, {x + 350, y - h}, {x + 50, y - h},
                          {x + 50, y + h}};
    dc.Polyline(box, 5);
    Line(dc, x + rightLead, y, x + 400, y);
    // The text hangs down from its top edge, so t lies just under the upper side of the box. At
    // scale 1 both formulas give y + 70.
    const int t = warburgText ? y + h - int(10 * s) : y + h - h / 8;
    dc.TextOut(x + textDx, t, text);
}
}  // namespace

void CImpCircuit::DrawWarburg(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 350, 160, "W", true);
}
void CImpCircuit::DrawCpe(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 350, 160, "Q", false);
}
void CImpCircuit::DrawColeCole(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 360, 120, "C C", false);
}
void CImpCircuit::DrawColeDavidson(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 360, 120, "C D", false);
}
void CImpCircuit::DrawOpenDiffusion(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 360, 100, "OFD", false);
}
void CImpCircuit::DrawFiniteDiffusion(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 360, 120, "F D", false);
}
void CImpCircuit::DrawGerischer(int x, int y, DrawContext& dc) {
    DrawBox(dc, x, y, m_fElementScale, 360, 120, "G I", false);
}

// Selects no pen or text colour: the caller's choice decides whether the symbol shows as normal,
// selected or erased.
void CImpCircuit::DrawSymbolOfKind(int kind, int x, int y, DrawContext& dc) {
    switch (kind) {
    case kResistor: return DrawResistor(x, y, dc);
    case kCapacitor: return DrawCapacitor(x, y, dc);
    case kInductor: return DrawInductor(x, y, dc);
    case kWarburg: return DrawWarburg(x, y, dc);
    case kCpe: return DrawCpe(x, y, dc);
    case kColeCole: return DrawColeCole(x, y, dc);
    case kColeDavidson: return DrawColeDavidson(x, y, dc);
    case kOpenDiffusion: return DrawOpenDiffusion(x, y, dc);
    case kFiniteDiffusion: return DrawFiniteDiffusion(x, y, dc);
    case kGerischer: return DrawGerischer(x, y, dc);
    default: return;  // an unknown kind keeps its label only
    }
}

// Draws at the given place instead of the element's stored one. With visible at 0, the same
// strokes in the eraser pen and white text wipe out an earlier drawing, provided x and y are the
// same. The text colour is not restored.
void CImpCircuit::DrawElementSymbol(int element, int x, int y, int visible, DrawContext& dc) {
    if (element < 3 || element > m_nElementCount) return;
    dc.SelectPen(g_penCircuit[visible ? kThinPen : kEraserPen]);
    dc.SetTextColor(visible ? kBlack : kWhite);
    DrawSymbolOfKind(m_elements[element].kind, x, y, dc);
    dc.SelectPen(g_penCircuit[kThinPen]);
}

// ---- Circuit and labels ---------------------------------------------------------------------

void CImpCircuit::DrawCircuit(DrawContext& dc) {
    // In fit mode the marks stay as they were before, so they do not change under a running fit.
    if (!Modes().Is(Mode::CircuitFit)) FindShortedElements();
    dc.SelectPen(g_penCircuit[kTerminalPen]);
    m_elements[1].x = 300;
    m_elements[2].x = 9600;
    m_elements[1].y = m_elements[2].y = 5000;
    const int T = int(5000 + 50 * m_fElementScale), B = int(5000 - 50 * m_fElementScale);
    dc.Ellipse(250, T, 350, B);
    dc.Ellipse(9600, T, 9700, B);
    // The second bound keeps the index inside the record and mark tables even if the element count
    // is too high.
    for (int i = 3; i <= m_nElementCount && i < kMaxRecords; ++i) {
        const ImpElement& e = m_elements[i];
        if (m_shorted[i]) {
            dc.SetTextColor(kRed);
            dc.TextOut(e.x, e.y - m_nLineHeight / 4, kShorted);
        }
        const bool selected = i == m_nSelectedElement;
        dc.SelectPen(g_penCircuit[selected ? kSelectionPen : kThinPen]);
        dc.SetTextColor(selected ? kRed : kBlack);
        DrawSymbolOfKind(e.kind, e.x, e.y, dc);
        dc.SetTextColor(kBlue);
        DrawElementLabel(dc, i);
    }
    // The title belongs to an unchanged built-in model. Edits that set m_nModel to 0 make it
    // disappear at the next drawing.
    if (m_nModel > 0 && m_nModel <= 20) {
        dc.SetTextColor(kRed);
        dc.TextOut(6000, 9500, m_modelTitles[m_nModel]);
    }
    dc.SelectPen(g_penCircuit[kThinPen]);
}

// Writes the name and up to five values in one line above the symbol, roughly centred on it.
// Returns with the eraser pen selected and an opaque background, which is why DrawCircuit selects
// a pen again for each element.
void CImpCircuit::DrawElementLabel(DrawContext& dc, int i) {
    if (i < 3 || i > m_nElementCount || i >= kMaxRecords) return;
    const ImpElement& e = m_elements[i];
    const int H = m_nLineHeight;
    const float f = m_bPrinting ? 0.2f : 0.05f;
    const int y = e.y + H + int(float(H) * f * m_fElementScale);
    char name[13] = {};
    // Twelve bytes go into thirteen zeroed ones, so a name that fills its field still ends in a
    // null.
    std::memcpy(name, e.name, 12);
    const std::string shown = DecodeWindows1252(name);
    // Counted on the single-byte name, because a decoded character may take more than one byte and
    // would widen the label.
    const int nameLength = int(std::strlen(name));
    const int count = std::clamp(int(e.paramCount), 0, 5);
    char values[5][70];
    int n = std::max(3, nameLength);
    for (int j = 0; j < count; ++j) {
        std::strcpy(values[j], FormatValue(e.param[j]));
        n += CompactExponent(values[j]) / 2;
    }
    int c = m_nCharWidth / 3;
    // n is the label's estimated width in characters of width c. With n = 6 and c = 60 the text
    // starts at e.x + 180 - 180 = e.x.
    int x = e.x + 180 - n * c / 2;
    dc.SelectPen(g_penCircuit[kEraserPen]);
    // Clears a strip wider than the estimate, so that a longer label drawn earlier leaves no
    // remains.
    dc.Rectangle(x - c, y - H / 2, x + (n + 4) * c, y - 10);
    dc.SetTextColor(kBlue);
    dc.SetBkMode(OPAQUE);
    dc.TextOut(x, y, shown);
    x += std::max(3, nameLength) * c;
    // Values advance by two thirds of the width of "W", as digits are narrower.
    c = 2 * c / 3;
    x += c;
    for (int j = 0; j < count; ++j) {
        dc.SetTextColor(e.fixed[j] ? kDarkRed : kBlue);
        dc.TextOut(x, y, values[j]);
        x += int(std::strlen(values[j])) * c + c;
    }
    dc.SetTextColor(kBlue);
}

// ---- Wires ----------------------------------------------------------------------------------

void CImpCircuit::DrawWires(DrawContext& dc) {
    if (m_nWireCount <= 0) return;
    // Purging comes before the loop because it can lower the wire count and move wires to other
    // numbers.
    PurgeWires();
    for (int w = 1; w <= m_nWireCount; ++w) {
        dc.SelectPen(g_penCircuit[w == m_nSelectedWire ? kSelectionPen : kThinPen]);
        DrawWire(w, dc);
    }
    dc.SelectPen(g_penCircuit[kThinPen]);
}

// P[0] is the from-connector, P[1] the stub beside it, P[n] the stub at the other end and P[20]
// the to-connector, whatever n is. Drawing may rewrite stored corners, so it is not a read-only
// step.
void CImpCircuit::DrawWire(int wire, DrawContext& dc) {
    if (wire < 1 || wire > m_nWireCount) return;
    ImpWire& w = m_wires[wire];
    ImpPoint* P = w.pt;
    const int n = std::clamp(int(w.n), 1, kMaxRoutePoint);
    dc.MoveTo(P[0].x, P[0].y);
    // When the route goes on at the stub's height, the line runs straight to the next point and
    // cannot double back through the stub.
    if (n >= 2 && P[1].y != P[2].y) dc.LineTo(P[1].x, P[1].y);
    if (n > 3) {
        for (int k = 2; k <= n - 2; ++k) {
            // Leaves out a spike: point 2 above both neighbours on the same vertical would be
            // drawn up and down again.
            if (k == 2 && P[1].x == P[2].x && P[2].x == P[3].x && P[2].y > P[1].y &&
                P[2].y > P[3].y)
                continue;
            // A diagonal step becomes a square corner in the stored route: from (2550, 5000) with
            // the next point at (5850, 7000), a corner at (3000, 6000) moves to (2550, 7000).
            if (P[k - 1].x != P[k].x && P[k - 1].y != P[k].y) P[k] = {P[k - 1].x, P[k + 1].y};
            dc.LineTo(P[k].x, P[k].y);
        }
    }
    if (n >= 2) {
        if (P[n - 1].x != P[n].x && P[n - 1].y != P[n].y) P[n - 1] = {P[n - 2].x, P[n].y};
        dc.LineTo(P[n - 1].x, P[n - 1].y);
    }
    // True when a left-side connector is reached from its right at nearly the same height: with
    // the connector at 5000, the stub at 4850 and the last corner at 4900, the line would go left
    // and then right again.
    const bool doublesBack = std::abs(P[20].y - P[n].y) < 50 && P[20].x > P[n].x &&
                             std::abs(P[n].y - P[n - 1].y) < 50 && P[n].x < P[n - 1].x;
    // The route ends at the stub beside the to-connector: the wire goes on to the connector,
    // straight there when the stub would double back on itself.
    if (!doublesBack) dc.LineTo(P[n].x, P[n].y);
    dc.LineTo(P[20].x, P[20].y);
}

namespace {
// Entries run from 1 to count. The caller must have checked that the element number is inside the
// table.
const int32_t* ListOf(const ImpElement* e, int c, int& count) {
    const ImpElement& el = e[std::abs(c)];
    count = std::clamp(int(c < 0 ? el.leftCount : el.rightCount), 0, kMaxLinks);
    return c < 0 ? el.left : el.right;
}
bool InList(const ImpElement* e, int c, int value) {
    int count = 0;
    const int32_t* list = ListOf(e, c, count);
    for (int k = 1; k <= count; ++k)
        if (list[k] == value) return true;
    return false;
}
}  // namespace

// Removes one wire per round and starts again, because a removal shifts the numbers behind it.
// Ends beyond the element count and repeats in either direction go first; then the last wire must
// be recorded in a link list of one of its ends, or it goes too. The guard bounds the rounds.
void CImpCircuit::PurgeWires() {
    auto remove = [this](int i) {
        for (int k = i; k < m_nWireCount; ++k) m_wires[k] = m_wires[k + 1];
        m_wires[m_nWireCount].from = m_wires[m_nWireCount].to = 0;
        --m_nWireCount;
    };
    auto bad = [this](const ImpWire& w) {
        return std::abs(w.from) > m_nElementCount || std::abs(w.to) > m_nElementCount;
    };
    for (int guard = 0; guard < 4 * kMaxWires && m_nWireCount > 0; ++guard) {
        bool removed = false;
        for (int i = 1; i <= m_nWireCount - 1 && !removed; ++i) {
            const ImpWire& wi = m_wires[i];
            if (bad(wi)) {
                remove(i);
                removed = true;
                break;
            }
            for (int j = i + 1; j <= m_nWireCount; ++j) {
                const ImpWire& wj = m_wires[j];
                const bool repeat = (wj.from == wi.from && wj.to == wi.to) ||
                                    (wj.from == wi.to && wj.to == wi.from);
                if (bad(wj) || repeat) {
                    remove(j);
                    removed = true;
                    break;
                }
            }
        }
        if (removed) continue;
        const ImpWire& last = m_wires[m_nWireCount];
        const bool recorded = !bad(last) && last.from != 0 && last.to != 0 &&
                              (InList(m_elements, last.from, last.to) ||
                               InList(m_elements, last.to, last.from));
        if (recorded) return;
        remove(m_nWireCount);
    }
}

// ---- Short circuits -------------------------------------------------------------------------

void CImpCircuit::FindShortedElements() {
    const int count = std::min(m_nElementCount, kMaxElement);
    for (int i = 1; i <= count; ++i) m_shorted[i] = 0;
    // Terminals are never marked, so a path through 1 or 2 does not count as a short.
    auto marked = [this](int c) { return std::abs(c) >= 3 && m_shorted[std::abs(c)] != 0; };
    auto list = [this](int c, int& n) -> const int32_t* {
        if (c == 0 || std::abs(c) > m_nElementCount) {
            n = 0;
            return nullptr;
        }
        return ListOf(m_elements, c, n);
    };
    // A single user element wired to itself must still be found: at least one pass.
    const int passes = std::max(1, count - 3);
    // A mark can depend on another element's mark, so the search is repeated. Within one call
    // marks are only added. Five records give two passes.
    for (int pass = 0; pass < passes; ++pass) {
        for (int k = 3; k <= count; ++k) {
            if (m_shorted[k]) continue;
            int nL = 0, nR = 0;
            const int32_t* L = list(-k, nL);
            const int32_t* R = list(k, nR);
            bool hit = false;
            for (int i = 1; i <= nL && !hit; ++i) {
                const int a = L[i];
                // The left side meets the element's own right side, or both sides meet the same
                // connector a.
                if (a == k || InList(m_elements, k, a)) hit = true;
                // Also shorted when the left and right neighbours are linked to each other: if 5
                // has -4 on its left and 4 on its right, and the right side of 4 holds -4, then 5
                // is bridged.
                for (int j = 1; j <= nR && !hit; ++j)
                    if (R[j] != 0 && std::abs(R[j]) <= m_nElementCount &&
                        InList(m_elements, R[j], a))
                        hit = true;
            }
            for (int i = 1; i <= nL && !hit; ++i) {
                const int a = L[i];
                int nA = 0;
                const int32_t* LA = list(a, nA);
                for (int j = 1; j <= nR && !hit; ++j) {
                    const int b = R[j];
                    // From here on the path crosses an element marked earlier. In this case the
                    // two sides sit on its two ends.
                    if (a == -b && marked(a)) {
                        hit = true;
                        break;
                    }
                    int nB = 0;
                    const int32_t* LB = list(b, nB);
                    for (int p = 1; p <= nA && !hit; ++p) {
                        const int x = LA[p];
                        for (int q = 1; q <= nB && !hit; ++q) {
                            const int y = LB[q];
                            // Skips links that lead straight back to k, which would otherwise look
                            // like a way round it.
                            if (b > 0 && (y == k || y == -k || y == 0)) continue;
                            if (x == -y && marked(x)) hit = true;
                            else if (a < 0 && b < 0 && x == -y && marked(y)) hit = true;
                            else if (a < 0 && y > 0 && marked(y) && InList(m_elements, -y, -k))
                                hit = true;
                        }
                    }
                    // Goes from the left neighbour a across a marked element x and asks whether
                    // its far side meets k's right side.
                    for (int p = 1; p <= nA && !hit; ++p) {
                        const int x = LA[p];
                        if (x < 0 && marked(x) && InList(m_elements, -x, k)) hit = true;
                        else if (x > 0 && marked(x) && InList(m_elements, -x, k)) hit = true;
                    }
                }
            }
            if (hit) m_shorted[k] = 1;
        }
    }
}
