/*
 * Turns the text of a listing and one recorded paint of the view into plain values that can be
 * compared. ParseListing takes the text line by line through NumberRow, which uses HalfDigit for
 * the precision of each number, and holds back the latest header-like line until the first row of
 * numbers arrives. PaintView draws the view once into a recorder and then walks the recorded
 * primitives several times. The first walk finds the plot frame, and the walks for joined vertices
 * and for the curve need that box to tell inner vertices from those on its edge.
 */
#include "testing/walk/WalkListing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"

namespace Walk {

// Half the unit of the last digit of the number written from `p` to `end`.
double HalfDigit(const char* p, const char* end) {
    int decimals = 0, exponent = 0;
    bool afterPoint = false;
    for (const char* c = p; c < end; ++c) {
        if (*c == '.') afterPoint = true;
        else if (*c == 'e' || *c == 'E') {
            exponent = std::atoi(c + 1);
            break;
        } else if (afterPoint && *c >= '0' && *c <= '9')
            ++decimals;
    }
    // "1.440" has three decimals and no exponent, which gives 0.0005; "-3.937e-05" has three
    // decimals and exponent -5, which gives 0.5e-8.
    return 0.5 * std::pow(10.0, exponent - decimals);
}

namespace {

bool NumberRow(const std::string& line, double& x, double& y, double& hx, double& hy) {
    const char* p = line.c_str();
    char* end = nullptr;
    x = std::strtod(p, &end);
    // strtod leaves `end` at its start when it reads no number, which is how caption and blank
    // lines are told from rows. The outputs may be partly written on failure, so they count only
    // when the result is true.
    if (end == p) return false;
    hx = HalfDigit(p, end);
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != ',' && *end != '\t') return false;
    const char* q = end + 1;
    y = std::strtod(q, &end);
    hy = HalfDigit(q, end);
    return end != q;
}

std::string Trim(std::string s) {
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

Listing ParseListing(const std::string& text) {
    Listing out;
    std::istringstream in(text);
    std::string line, header;
    while (std::getline(in, line)) {
        // getline takes off only the newline; the carriage return of a CRLF text would otherwise
        // stay on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        double x = 0, y = 0, hx = 0, hy = 0;
        if (NumberRow(line, x, y, hx, hy)) {
            // Captions are settled once, at the first row. "Potential/V, Current/A" is cut at its
            // first comma; a second comma, if there is one, ends the y caption, so further columns
            // are left out.
            if (out.rows.empty() && !header.empty()) {
                const size_t comma = header.find(',');
                out.xCaption = Trim(header.substr(0, comma));
                const size_t next = header.find(',', comma + 1);
                out.yCaption = Trim(header.substr(comma + 1, next == std::string::npos ? next : next - comma - 1));
            }
            // Both vectors grow together, so one index serves a row and its precision.
            out.rows.push_back({x, y});
            out.halfDigit.push_back({hx, hy});
        } else if (line.find(',') != std::string::npos && line.find('/') != std::string::npos &&
                   out.rows.empty()) {
            // A later candidate replaces an earlier one, so the line nearest above the numbers
            // gives the captions. The comma asked for above is what the split relies on.
            header = line;
        }
    }
    return out;
}

ViewPass PaintView(CEcView& view, CEcDoc& doc) {
    using Kind = RecordingDrawContext::Kind;
    RecordingDrawContext rec(900, 650);
    view.OnDraw(rec);
    ViewPass out;
    // Read after OnDraw, so they are the values the view holds once the paint is done.
    out.xMin = view.m_fXMin, out.xMax = view.m_fXMax, out.yMin = view.m_fYMin, out.yMax = view.m_fYMax;
    out.revX = view.IsXAxisReversed(doc) != 0, out.revY = view.IsYAxisReversed(doc) != 0;
    // The plot frame: the box of the first four lines drawn in the axis colour.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int sides = 0;
    for (const auto& p : rec.Primitives()) {
        if (p.kind == Kind::Text) out.texts.push_back(p.text);
        // Texts are gathered before this test, so they are still collected after the fourth side
        // is found.
        if (sides == 4 || p.kind != Kind::Line || p.pen.color != g_crAxis) continue;
        for (const POINT& v : p.logical) {
            box.left = std::min<int>(box.left, v.x), box.right = std::max<int>(box.right, v.x);
            box.top = std::min<int>(box.top, v.y), box.bottom = std::max<int>(box.bottom, v.y);
        }
        ++sides;
    }
    // Without a whole frame the caller gets the ranges, directions and texts, while the frame
    // stays all zero and every vertex list stays empty.
    if (sides < 4) return out;
    out.frame = box;
    out.joined.resize(std::size(g_crCurve));
    for (size_t k = 0; k < std::size(g_crCurve); ++k) {
        // A line's end counts one and a polyline's inner vertex two, so a count of two marks a
        // place where strokes join. Lines A-B and B-C give A 1, B 2, C 1, and only B is kept. The
        // map hands the vertices out by x and then y, not in drawing order.
        std::map<std::pair<long, long>, int> ends;
        for (const auto& p : rec.Primitives())
            if (p.kind == Kind::Line && p.pen.color == g_crCurve[k] && !p.logical.empty()) {
                ++ends[{p.logical.front().x, p.logical.front().y}];
                ++ends[{p.logical.back().x, p.logical.back().y}];
                for (size_t i = 1; i + 1 < p.logical.size(); ++i) ends[{p.logical[i].x, p.logical[i].y}] += 2;
            }
        for (const auto& [v, count] : ends)
            if (count >= 2 && v.first > box.left && v.first < box.right && v.second > box.top && v.second < box.bottom)
                out.joined[k].push_back(POINT{int(v.first), int(v.second)});
    }
    // Panels: a frame's four axis lines open one once the panel before has its curve.
    int panelSides = 4;
    for (const auto& p : rec.Primitives()) {
        if (p.kind != Kind::Line || p.logical.empty()) continue;
        if (p.pen.color == g_crAxis) {
            // Starting at four lets the first axis line open a panel. Further axis-coloured lines,
            // once four are taken, are passed over until the panel has a curve vertex; the next
            // one then opens a new panel.
            if (panelSides == 4 && (out.panels.empty() || !out.panels.back().curve.empty())) {
                out.panels.push_back({RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {}});
                panelSides = 0;
            }
            if (panelSides < 4) {
                RECT& f = out.panels.back().frame;
                for (const POINT& v : p.logical) {
                    f.left = std::min<int>(f.left, v.x), f.right = std::max<int>(f.right, v.x);
                    f.top = std::min<int>(f.top, v.y), f.bottom = std::max<int>(f.bottom, v.y);
                }
                ++panelSides;
            }
        } else if (p.pen.color == g_crCurve[0] && !out.panels.empty() && panelSides == 4) {
            // The edges count as inside here, unlike in the single-frame tests, because a panel's
            // extreme points lie on its frame.
            ViewPass::Panel& panel = out.panels.back();
            for (const POINT& v : p.logical)
                if (v.x >= panel.frame.left && v.x <= panel.frame.right && v.y >= panel.frame.top && v.y <= panel.frame.bottom)
                    panel.curve.push_back(v);
        }
    }
    bool scaled = false;
    for (const auto& p : rec.Primitives()) {
        if (!scaled && p.kind == Kind::Line && p.pen.color == g_crCurve[0]) {
            double sx = 0, sy = 0;
            p.mapping.SignedScales(sx, sy);
            // The first data-coloured line with two non-zero scales settles these; with none, the
            // defaults of ViewPass stand. The sign only tells an axis's direction, so it is
            // dropped.
            if (sx != 0 && sy != 0) out.pixelX = std::fabs(sx), out.pixelY = std::fabs(sy), scaled = true;
        }
        if (p.kind == Kind::Line && p.pen.color == RGB(0, 63, 63))
            out.fitCurve.insert(out.fitCurve.end(), p.logical.begin(), p.logical.end());
        if (p.kind != Kind::Line || p.pen.color != g_crCurve[0]) continue;
        out.curveLines.push_back(p.logical);
        // A line leaving the frame is cut at its edge, where no point of the data lies.
        for (const POINT& v : p.logical)
            if (v.x > box.left && v.x < box.right && v.y > box.top && v.y < box.bottom)
                out.curve.push_back(v);
    }
    return out;
}

}  // namespace Walk
