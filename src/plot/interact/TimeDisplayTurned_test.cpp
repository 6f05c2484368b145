// Graph Options' CV Time Display turned over, in the window of a sweep or in another one, with
// the sweep zoomed or not: the sweep is drawn against the quantity its X axis now names, each
// vertex on a listed point, and a zoom taken in the other quantity no longer frames the axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/DocPlotState.h"
#include "catalogue/TechniqueId.h"
#include "plot/interact/InteractTable.h"
#include "testing/FileBytes.h"
#include "testing/plot/interact/ViewInputFixture.h"

namespace {

constexpr int kCvTimeDisplay = 1528;  // the dialog's check box

struct Row {
    double x = 0, y = 0;
};

// The rows of two numbers in a listing: potential and current.
std::vector<Row> ListedRows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const char* p = line.c_str();
        char* end = nullptr;
        Row r;
        r.x = std::strtod(p, &end);
        if (end == p || *end != ',') continue;
        p = end + 1;
        r.y = std::strtod(p, &end);
        if (end == p) continue;
        while (*end == ' ' || *end == '\r') ++end;
        if (*end == '\0') rows.push_back(r);
    }
    return rows;
}

class TimeDisplayTurned : public ViewInputFixture {
protected:
    void SetUp() override {
        ViewInputFixture::SetUp();
        kept = GraphPrefs().cvTimeDisplay;
    }
    void TearDown() override {
        GraphPrefs().cvTimeDisplay = kept;
        ViewInputFixture::TearDown();
    }
    // The listing of `d`, each row's point placed as the X axis names it: its potential, or
    // the time of its point from one sample time on.
    std::vector<Row> ListedPoints(CEcDoc& d, bool time) {
        d.m_strTextPath = Home() + "/listed.txt";
        EXPECT_EQ(ListData(d, 1), 1);
        std::vector<Row> rows = ListedRows(FileText(d.m_strTextPath));
        const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
        // The listing lists the shown points, or every stored one.
        const long base = long(rows.size()) == end - first ? first : 0;
        const float step = d.m_data.SampleInterval / d.m_data.ScanRate;
        for (size_t k = 0; k < rows.size(); ++k)
            if (time) rows[k].x = double(step * float(base + long(k) + 1));
        std::vector<Row> shown;
        for (size_t k = 0; k < rows.size(); ++k)
            if (long(k) + base >= first && long(k) + base < end) shown.push_back(rows[k]);
        return shown;
    }
    int kept = 0;
};

// Technique x zoomed x time display on to off and off to on x the option turned in the
// sweep's own window or in another document's.
TEST_F(TimeDisplayTurned, EveryWindowDrawsItsSweepAgainstWhatItsAxisNames) {
    for (int tech : {TechniqueId::Cv, TechniqueId::Lsv}) {
        for (bool zoomed : {false, true}) {
            for (int before : {0, 1}) {
                for (bool elsewhere : {false, true}) {
                    SCOPED_TRACE(std::string(tech == TechniqueId::Cv ? "CV" : "LSV") +
                                 (zoomed ? ", zoomed" : "") +
                                 (before ? ", time display turned off" : ", time display turned on") +
                                 (elsewhere ? " in another window" : " in its own window"));
                    GraphPrefs().cvTimeDisplay = before;
                    CEcDoc& d = DocWith(tech);
                    CEcView& v = Show(d, 1000, 700);
                    if (zoomed) {
                        // Graphics/Zoom In, a box dragged over the middle of the plot.
                        ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_GRAPHICS_ZOOMIN));
                        UnitPage();
                        Drag({4000, 3500}, {6500, 8000});
                        ASSERT_EQ(PlotStateOf(d).m_bZoomed, 1);
                    }
                    CEcDoc& turnedIn = elsewhere ? DocWith(TechniqueId::Cv) : d;
                    Next(Interact::kCaptionGraphOptions, [](HeadlessDialogHost& h) {
                        h.SetCheck(kCvTimeDisplay, h.dialog().Ctl(kCvTimeDisplay).check ? 0 : 1);
                        h.Press(IDOK);
                    });
                    ASSERT_TRUE(turnedIn.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS));
                    DrainPostedCalls();
                    const bool time = !before;
                    ASSERT_EQ(GraphPrefs().cvTimeDisplay, int(time));

                    RecordingDrawContext rec(1000, 700);
                    v.OnDraw(rec);
                    const std::vector<std::string> texts = rec.Texts();
                    EXPECT_TRUE(std::count(texts.begin(), texts.end(),
                                           time ? "Time / sec" : "Potential / V"));
                    const std::vector<Row> listed = ListedPoints(d, time);
                    ASSERT_GT(listed.size(), 20u);
                    const long left = v.m_nPlotLeft, right = v.m_nPlotRight;
                    const long bottom = v.m_nPlotBottom, top = v.m_nPlotTop;
                    // About a device pixel and a half of the 1000 x 700 window.
                    const double tol = 15;
                    std::vector<POINT> at;
                    for (const Row& r : listed)
                        at.push_back({v.DataToLogicalX(float(r.x)), v.DataToLogicalY(float(r.y))});
                    // The frame spans the whole curve: a zoom taken on the other axis is gone.
                    long outside = 0;
                    for (const POINT& p : at)
                        if (p.x < left - tol || p.x > right + tol || p.y < bottom - tol || p.y > top + tol)
                            ++outside;
                    EXPECT_EQ(outside, 0) << "of " << at.size() << " listed points, X "
                                          << v.m_fXMin << " to " << v.m_fXMax;
                    // Every vertex drawn inside the frame lies on a listed point.
                    long drawn = 0, astray = 0;
                    for (const auto& p : rec.Primitives()) {
                        if (p.kind != RecordingDrawContext::Kind::Line || p.pen.color != g_crCurve[0])
                            continue;
                        for (const POINT& q : p.logical) {
                            if (q.x <= left || q.x >= right || q.y <= bottom || q.y >= top) continue;
                            ++drawn;
                            const bool near = std::any_of(at.begin(), at.end(), [&](const POINT& a) {
                                return std::hypot(double(a.x - q.x), double(a.y - q.y)) <= tol;
                            });
                            if (!near) ++astray;
                        }
                    }
                    EXPECT_GT(drawn, 20);
                    EXPECT_EQ(astray, 0) << "of " << drawn << " vertices";
                    cv.reset();
                }
            }
        }
    }
}

}  // namespace
