// The walker's commands on the plot window: zoom and unzoom, the cursor, the display form and
// inversion of Graph Options, a second window of the document, and the checks of what they show.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/walk/KnownFaults.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;

namespace Walk {

namespace {

constexpr int kDataList = 266;  // Graph Options' Data list: the display form
constexpr int kXInvert = 251, kYInvert = 252;
constexpr int kModifyOverride = 172, kModifySegment = 349;  // Data Point Modifying's dialog

// The view's page mapped one device pixel per logical unit after a paint of its window, so
// that a data point is aimed at through the view's own conversion.
void UnitPage(CEcView& v) {
    v.m_nOriginX = 0, v.m_nOriginY = 10000;
    v.m_nExtentX = 10000, v.m_nExtentY = 10000;
}
POINT Device(POINT logical) { return {logical.x, 10000 - logical.y}; }

// One "name=number unit" field of a read-out.
struct Reading {
    double value = NAN;
    double halfDigit = 0;  // half the unit of its last written digit
    std::string unit;
};
std::vector<Reading> Readings(const std::string& text) {
    std::vector<Reading> out;
    for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
        const char* p = text.c_str() + at + 1;
        char* end = nullptr;
        Reading r;
        r.value = std::strtod(p, &end);
        if (end == p) continue;
        r.halfDigit = HalfDigit(p, end);
        // The unit runs to the two blanks between fields ("A/(cm^2 s)" holds one).
        while (*end && *end != ',' && !(end[0] == ' ' && (end[1] == ' ' || end[1] == 0)))
            r.unit += *end++;
        r.unit = SameUnit(r.unit);
        out.push_back(r);
    }
    return out;
}

}  // namespace

void World::Zoom(const Step& s) {
    if (!m.hasData || !Offered(ID_GRAPHICS_ZOOMIN)) return;
    CEcDoc& d = Doc();
    if (s.a % 3 == 0) {
        // Zoom In again on a zoomed plot gives the full range back.
        if (!d.m_bZoomMode && !d.m_bZoomed) return;
        if (!d.m_bZoomMode) d.Commands().Invoke(ID_GRAPHICS_ZOOMIN);
        d.Commands().Invoke(ID_GRAPHICS_ZOOMIN);
        DrainPostedCalls();
        return;
    }
    if (!d.m_bZoomMode) d.Commands().Invoke(ID_GRAPHICS_ZOOMIN);
    if (!d.m_bZoomMode) return;
    surface.RenderPass();
    CEcView& v = *view;
    UnitPage(v);
    const int l = v.m_nPlotLeft, r = v.m_nPlotRight, b = v.m_nPlotBottom, t = v.m_nPlotTop;
    const POINT from = {l + (r - l) * (1 + s.b % 5) / 12, b + (t - b) * (1 + s.c % 5) / 12};
    const POINT to = {l + (r - l) * (7 + s.c % 5) / 12, b + (t - b) * (7 + s.b % 5) / 12};
    v.OnMouseMove(0, Device(from));
    v.OnLButtonDown(kMK_LBUTTON, Device(from));
    v.OnMouseMove(kMK_LBUTTON, Device(to));
    v.OnLButtonUp(0, Device(to));
    DrainPostedCalls();
}

void World::Cursor(const Step& s) {
    if (!m.hasData) return;
    if (s.c % 3 == 1) return ModifyPoint(s);
    CEcDoc& d = Doc();
    const bool locked = s.a % 2 == 0;
    GraphPrefs().cursorLock = locked ? 1 : 0;
    surface.RenderPass();
    CEcView& v = *view;
    UnitPage(v);
    const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
    if (end - first < 3 || end > d.m_nCapacity || first < 0) return;
    const long j = first + (end - first) * (1 + s.b % 10) / 12;
    const float x = d.m_pDataX[size_t(j)], y = d.m_pDataY[size_t(j)];
    if (!(x >= std::min(v.m_fXMin, v.m_fXMax) && x <= std::max(v.m_fXMin, v.m_fXMax) &&
          y >= std::min(v.m_fYMin, v.m_fYMax) && y <= std::max(v.m_fYMin, v.m_fYMax)))
        return;  // zoomed away from it
    const POINT at = {v.DataToLogicalX(x), v.DataToLogicalY(y)};
    const size_t mark = surface.Recording().Primitives().size();
    v.m_nSkipMoves = 0;
    for (int k = 0; k < 3; ++k) v.OnMouseMove(0, Device(at));
    // The read-out stands at the page's left.
    std::string readout;
    const auto& all = surface.Recording().Primitives();
    for (size_t i = mark; i < all.size(); ++i)
        if (all[i].kind == RecordingDrawContext::Kind::Text && all[i].logical[0].x == 100)
            readout = all[i].text;
    // The listing lists the stored values: the cursor on a processed curve shown without
    // Override reads another curve.
    if (readout.empty() || !PlainShown(d) || m.unstoredShown) return;
    const std::string text = ListingText();
    if (text.empty()) return;
    CheckCursor(locked, ParseListing(text), readout, x, y, at, j - first, end - first, first);
}

void World::ModifyPoint(const Step& s) {
    // DataProc/Data Point Modifying with Override: the cursor snaps to the points, a press
    // picks the point under it and a drag moves it. The walker aims at a stored point of its
    // model; the one point whose stored value changes must be that point (or one as near the
    // pointer's X).
    CEcDoc& d = Doc();
    if (!m.paramsKnown || !PlainPlot(m.technique) || m.currentDensity || d.m_nDisplayMode != 0 ||
        !Offered(ID_DATAPROC_POINTMODIFYING))
        return;
    bool ok = false;
    const int segment = std::max(1, m.segFrom);
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        if (Usable(h, kModifyOverride)) h.SetCheck(kModifyOverride, 1);
        if (Usable(h, kModifySegment)) h.SetText(kModifySegment, std::to_string(segment));
        h.Press(IDOK);
        ok = h.Ended() && h.Result() == IDOK;
    };
    d.Commands().Invoke(ID_DATAPROC_POINTMODIFYING);
    static_cast<WalkUi&>(*ui).Forget();
    DrainPostedCalls();
    if (!ok || !d.m_nMarkState2) return;
    // The mode shows the segment typed while it lasts; Graph Options' OK, which leaves it,
    // shows the segments chosen before.
    surface.RenderPass();
    CEcView& v = *view;
    UnitPage(v);
    const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
    const long n = long(m.storedY.size());
    if (first >= 0 && end - first >= 3 && end <= n) {
        const long j = first + (end - first) * (1 + s.b % 10) / 12;
        const float x = m.storedX[size_t(j)], y = m.storedY[size_t(j)];
        const POINT at = {v.DataToLogicalX(x), v.DataToLogicalY(y)};
        const int l = v.m_nPlotLeft, r = v.m_nPlotRight, b = v.m_nPlotBottom, t = v.m_nPlotTop;
        if (std::isfinite(x) && std::isfinite(y) && at.x > l && at.x < r && at.y > b && at.y < t) {
            // Dragged a tenth of the frame towards its middle, so the value moves.
            const int dy = (at.y > (b + t) / 2 ? -1 : 1) * std::max(20, (t - b) / 10);
            const POINT to = {at.x, at.y + dy};
            const size_t boxes = ui->boxes.size();
            v.m_nSkipMoves = 0;
            for (int k = 0; k < 3; ++k) v.OnMouseMove(0, Device(at));
            v.OnLButtonDown(kMK_LBUTTON, Device(at));
            v.OnMouseMove(kMK_LBUTTON, Device(to));
            v.OnLButtonUp(0, Device(to));
            DrainPostedCalls();
            std::vector<long> changed;
            for (long i = 0; i < n; ++i)
                if (std::memcmp(&d.AcqY()[i], &m.storedY[size_t(i)], 4) != 0) changed.push_back(i);
            Trace("point modifying aimed at point " + std::to_string(j) + ", changed " + std::to_string(changed.size()));
            if (ui->boxes.size() == boxes) {
                const double x0 = v.LogicalToDataX(at.x);
                if (changed.size() != 1 ||
                    std::fabs(double(m.storedX[size_t(changed[0])]) - x0) > std::fabs(double(x) - x0)) {
                    std::ostringstream o;
                    o << "a press at point " << j << " (" << x << ", " << y << ") and a drag changed "
                      << changed.size() << " stored points";
                    if (!changed.empty())
                        o << ", the first point " << changed[0] << " at X " << m.storedX[size_t(changed[0])];
                    Fail("the point pressed is the point modified", o.str());
                }
            }
            if (!changed.empty()) {
                TakeStored();
                m.fitOrder = -99;
                m.fitTracked = false;
            }
        }
    }
    // Out of the mode as a user leaves it: Graph Options' OK.
    GraphOptions(Step{Op::GraphOptions, 0, 0, 0});
}

void World::CheckCursor(bool locked, const Walk::Listing& listing, const std::string& readout,
                        double x, double y, POINT at, long row, long shown, long first) {
    const std::vector<Reading> r = Readings(readout);
    if (r.size() < 2 || listing.rows.empty()) return;
    // The read-out names the quantities in the units the axis titles and the listing give.
    const std::string xUnit = UnitOfCaption(listing.xCaption), yUnit = UnitOfCaption(listing.yCaption);
    if (r[0].unit != xUnit || r[1].unit != yUnit)
        Fail("the cursor reads in the axis title's unit",
             "the read-out \"" + readout + "\" over a listing of \"" + listing.xCaption + "\", \"" +
                 listing.yCaption + "\"");
    // Locked on the point aimed at, it reads that point's row of the listing (the listing
    // lists the shown points in order), to the digits either writes.
    if (locked) {
        // The listing lists the shown points, or every stored one.
        // (A CV fit stores its current beside the measured one: the listing lists the points,
        // with the fit in a column of its own.)
        if (long(listing.rows.size()) != shown) {
            if (long(listing.rows.size()) != long(m.storedY.size()) && long(listing.rows.size()) != Doc().m_data.PointCount)
                Fail("the locked cursor reads the point aimed at",
                     "the listing lists " + std::to_string(listing.rows.size()) + " rows for " +
                         std::to_string(shown) + " shown points and " + std::to_string(m.storedY.size()) +
                         " stored");
            row += first;
        }
        // The read-out is a row's when both its values are that row's to the digits either writes.
        auto reads = [&](size_t k) {
            for (size_t c = 0; c < 2; ++c) {
                const double want = listing.rows[k][c];
                const double tolerance = listing.halfDigit[k][c] + r[c].halfDigit + 1e-9 * std::fabs(want);
                if (!(std::fabs(r[c].value - want) <= tolerance)) return false;
            }
            return true;
        };
        if (reads(size_t(row))) return;
        // A row drawn on the very pixel aimed at (within its written digits) is as much under
        // the pointer as the row aimed at: the pointer cannot tell them apart, and the cursor
        // may read either.
        const CEcView& v = *view;
        auto under = [&](int logical, double value, double half, bool isX) {
            const int a = isX ? v.DataToLogicalX(float(value - half)) : v.DataToLogicalY(float(value - half));
            const int b = isX ? v.DataToLogicalX(float(value + half)) : v.DataToLogicalY(float(value + half));
            return logical >= std::min(a, b) && logical <= std::max(a, b);
        };
        const size_t from = long(listing.rows.size()) == shown ? 0 : size_t(first);
        const size_t to = std::min(listing.rows.size(), from + size_t(shown));
        for (size_t k = from; k < to; ++k)
            if (k != size_t(row) && reads(k) && under(at.x, listing.rows[k][0], listing.halfDigit[k][0], true) &&
                under(at.y, listing.rows[k][1], listing.halfDigit[k][1], false))
                return;
        const auto& want = listing.rows[size_t(row)];
        std::ostringstream o;
        o << "the locked cursor aimed at point " << row << " of the shown (" << x << ", " << y << ") reads \""
          << readout << "\" where the listing's row reads " << want[0] << ", " << want[1];
        Fail("the locked cursor reads the point aimed at", o.str());
    }
    // Free, it reads the point under it, within a pixel or two.
    double xSpan = 0, ySpan = 0, xLo = 1e300, xHi = -1e300, yLo = 1e300, yHi = -1e300;
    for (const auto& row : listing.rows) {
        xLo = std::min(xLo, row[0]), xHi = std::max(xHi, row[0]);
        yLo = std::min(yLo, row[1]), yHi = std::max(yHi, row[1]);
    }
    xSpan = xHi - xLo, ySpan = yHi - yLo;
    double best = 1e300;
    for (size_t k = 0; k < listing.rows.size(); ++k) {
        const auto& row = listing.rows[k];
        const auto& h = listing.halfDigit[k];
        const double tx = locked ? 6e-5 + h[0] + 1e-4 * std::fabs(row[0]) : 0.01 * xSpan + h[0];
        const double ty = locked ? h[1] + 1e-3 * std::fabs(row[1]) + 1e-6 * ySpan : 0.01 * ySpan + h[1];
        best = std::min(best, std::max(std::fabs(row[0] - r[0].value) / std::max(tx, 1e-30),
                                       std::fabs(row[1] - r[1].value) / std::max(ty, 1e-30)));
    }
    if (best > 1) {
        std::ostringstream o;
        o << "the " << (locked ? "locked" : "free") << " cursor at the drawn point (" << x << ", "
          << y << ") reads \"" << readout << "\", no listed value";
        Fail("the cursor at a drawn point reads the listed value", o.str());
    }
}

void World::DisplayForm(const Step& s) {
    if (!m.hasData || !Offered(ID_GRAPHICS_GRAPHOPTIONS)) return;
    bool ok = false;
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        if (Usable(h, kDataList)) {
            const size_t rows = h.dialog().Ctl(kDataList).items.size();
            if (rows) h.Select(kDataList, int(size_t(s.a) % rows));
        }
        const int invert = s.b % 3 == 1 ? kXInvert : s.b % 3 == 2 ? kYInvert : 0;
        if (invert && Usable(h, invert)) h.SetCheck(invert, h.dialog().Ctl(invert).check ? 0 : 1);
        h.Press(IDOK);
        ok = h.Ended() && h.Result() == IDOK;
    };
    const DrawnBy drawnBy = DrawnByNow();
    Doc().Commands().Invoke(ID_GRAPHICS_GRAPHOPTIONS);
    static_cast<WalkUi&>(*ui).Forget();
    if (!ok) return;
    ShownDerivedAgain(drawnBy);
    if (m.technique == TechniqueId::Lsv) m.segFrom = m.segTo = 1;
    // An area that is no number, zero or less is offered as 1, and OK takes what the dialog shows.
    if (!(m.area > 0) || !std::isfinite(m.area)) m.area = 1;
}

void World::Window(const Step& s) {
    switch (s.a % 3) {
    case 0: {
        // Window/New Window: another view of the same document, from the ranges of the first.
        if (!Offered(ID_WINDOW_NEW)) return;
        m_view2.reset();
        m_surface2 = std::make_unique<OffscreenViewSurface>(640, 480);
        m_view2 = std::make_unique<CEcView>(Doc());
        m_view2->Attach(*m_surface2);
        m_view2->m_fXMin = view->m_fXMin, m_view2->m_fXMax = view->m_fXMax;
        m_view2->m_fYMin = view->m_fYMin, m_view2->m_fYMax = view->m_fYMax;
        DrainPostedCalls();
        break;
    }
    case 1: {
        // File/Close: the window is asked first, as the main window closes its active child (a
        // window in a mode leaves the mode and stays); then the document asks before it discards
        // unsaved data (answered Yes).
        if (!Offered(ID_FILE_CLOSE) || Doc().m_bRunning) return;
        if (CChildFrame window; !window.OnClose(Doc().GetTitle())) {
            DrainPostedCalls();
            ServeFrameCommands();
            PumpUntil([] { return false; }, 3);
            return;
        }
        if (g_bOverrideWarning && !Doc().m_bDataSaved) ui->QueueAnswer(IDYES);
        if (Doc().OnCloseDocument() != 1) return;
        ui->boxes.clear();
        m_view2.reset();
        m_surface2.reset();
        view.reset();
        m_open.erase(m_open.begin() + long(m_active));
        m_active = m_open.size();
        if (m_open.empty())
            NewDocument();
        else
            Activate(m_open.size() - 1);
        break;
    }
    default:
        if (m_open.size() > 1) Activate(size_t(s.b) % m_open.size());
        break;
    }
}

void World::CheckSecondWindow(const ViewPass& first) {
    // Two windows of one document draw the same data in the same place; a zoom is the one
    // window's own.
    if (Doc().m_bZoomed || Doc().m_bZoomMode) return;
    const ViewPass second = PaintView(*m_view2, Doc());
    if (second.curve.size() != first.curve.size() || second.texts != first.texts) {
        std::ostringstream o;
        o << "the second window draws " << second.curve.size() << " points and "
          << second.texts.size() << " texts where the first draws " << first.curve.size() << " and "
          << first.texts.size();
        Fail("two windows of a document show the same", o.str());
    }
}

}  // namespace Walk
