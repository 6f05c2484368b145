// Graphics/Graph Options on a CV recorded from the software instrument: the settings reach the
// document, the display is derived again from the recorded arrays and the next paint draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "plot/interact/InteractTable.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;
using Kind = RecordingDrawContext::Kind;

namespace {

// The instrument answers in process.
class GraphOptionsOnInstrument : public DocOnInstrument {
protected:
    GraphOptionsOnInstrument() : DocOnInstrument(false) {}
    void SetUp() override {
        DocOnInstrument::SetUp();
        Connect();
    }
    // Two sweeps at 0.1 V/s from 0.25 V down to -0.25 V and back, one point a millivolt.
    void RecordCv() {
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.25f, 2, 0.1f);
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        ASSERT_EQ(doc->m_bRunning, 0);
    }
    // The plot frame of a paint: the box of the first lines drawn in the axis colour.
    static RECT PlotFrame(const std::vector<RecordingDrawContext::Primitive>& pass) {
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        int sides = 0;
        for (const auto& p : pass) {
            if (p.kind != Kind::Line || p.pen.color != g_crAxis) continue;
            for (const POINT& v : p.logical) {
                box.left = std::min<int>(box.left, v.x), box.right = std::max<int>(box.right, v.x);
                box.top = std::min<int>(box.top, v.y), box.bottom = std::max<int>(box.bottom, v.y);
            }
            if (++sides == 4) break;
        }
        return box;
    }
};

TEST_F(GraphOptionsOnInstrument, FrozenRangesDensityAndSegmentReachTheNextPaint) {
    RecordCv();
    const int n = doc->m_setup.PointCount;
    ASSERT_EQ(n, 1000);
    std::vector<float> e(doc->AcqX(), doc->AcqX() + n);
    std::vector<float> i(doc->AcqY(), doc->AcqY() + n);
    float peak = 0;
    for (float v : i) peak = std::max(peak, std::fabs(v));
    ASSERT_GT(peak, 1e-6f);  // the cell's reduction wave, not a flat line

    // The second sweep only, over an area of 0.05 cm^2, in ranges that hold the whole wave.
    const float area = 0.05f, jMax = 1e-4f * std::ceil(peak / area / 1e-4f * 1.25f);
    ui->QueueDialog(Interact::kCaptionGraphOptions, [&](HeadlessDialogHost& h) {
        h.SetText(273, "2");  // segments 2 to 2
        h.SetText(274, "2");
        h.SetCheck(253, 1);  // X freeze
        h.SetText(254, "-0.3");
        h.SetText(255, "0.3");
        h.SetCheck(256, 1);  // Y freeze
        h.SetText(257, std::to_string(-jMax));
        h.SetText(258, std::to_string(jMax));
        h.SetCheck(530, 1);  // current density
        h.SetText(520, "0.05");
        h.SetText(269, "Recorded CV");
        h.Press(IDOK);
    });
    const size_t before = surface.Recording().Primitives().size();
    ASSERT_TRUE(doc->Commands().Invoke(ID_GRAPHICS_GRAPHOPTIONS));
    EXPECT_TRUE(ui->boxes.empty());

    // The document keeps what was chosen, in both parameter sets where the paint reads them.
    for (const EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)}) {
        EXPECT_EQ(b->CurrentDensity, 1);
        EXPECT_FLOAT_EQ(Disp::ElectrodeArea(*b), area);
        EXPECT_EQ(Disp::FirstShownSegment(*b), 2);
        EXPECT_EQ(Disp::LastShownSegment(*b), 2);
        EXPECT_EQ(Disp::XFreeze(*b), 1);
        EXPECT_EQ(Disp::YFreeze(*b), 1);
        EXPECT_FLOAT_EQ(Disp::XMin(*b), -0.3f);
        EXPECT_FLOAT_EQ(Disp::YMax(*b), jMax);
    }
    EXPECT_EQ(doc->m_strHeader, "Recorded CV");
    // The recorded arrays are untouched; the display holds the second sweep over the area.
    EXPECT_TRUE(std::equal(i.begin(), i.end(), doc->AcqY()));
    EXPECT_EQ(Disp::FirstShownPoint(doc->m_data), n / 2);
    EXPECT_EQ(Disp::ShownEnd(doc->m_data), n);
    for (int k = n / 2; k < n; ++k)
        ASSERT_NEAR(doc->m_pDataY[size_t(k)], i[size_t(k)] / area, 1e-5f * peak / area) << k;

    // The next paint: the command asked for it, and it draws on the frozen ranges.
    PumpMessages();
    const auto& all = surface.Recording().Primitives();
    ASSERT_GT(all.size(), before);
    const std::vector<RecordingDrawContext::Primitive> pass(
        all.begin() + long(surface.LastPassStart()), all.end());
    EXPECT_FLOAT_EQ(Disp::YMin(doc->m_data), -jMax);
    EXPECT_FLOAT_EQ(Disp::YMax(doc->m_data), jMax);
    // The view keeps the ranges and the frame it drew with.
    EXPECT_FLOAT_EQ(view->m_fXMin, -0.3f);
    EXPECT_FLOAT_EQ(view->m_fXMax, 0.3f);
    EXPECT_FLOAT_EQ(view->m_fYMin, -jMax);
    EXPECT_FLOAT_EQ(view->m_fYMax, jMax);
    const RECT plot = PlotFrame(pass);
    ASSERT_EQ(plot.left, view->m_nPlotLeft);
    ASSERT_EQ(plot.right, view->m_nPlotRight);
    ASSERT_EQ(plot.top, std::min(view->m_nPlotBottom, view->m_nPlotTop));
    ASSERT_EQ(plot.bottom, std::max(view->m_nPlotBottom, view->m_nPlotTop));
    ASSERT_GT(plot.right, plot.left);
    ASSERT_GT(plot.bottom, plot.top);
    bool header = false, density = false;
    for (const auto& p : pass) {
        header |= p.kind == Kind::Text && p.text == "Recorded CV";
        density |= p.kind == Kind::Text && p.text.find("Current Density") != std::string::npos;
    }
    EXPECT_TRUE(header);
    EXPECT_TRUE(density);
    // Every vertex of the curve, mapped back through the frozen ranges, is a point of the
    // second sweep divided by the area, within a page unit and a half.
    const bool revX = view->IsXAxisReversed(*doc) != 0, revY = view->IsYAxisReversed(*doc) != 0;
    const double ex = 0.6 / (plot.right - plot.left), ey = 2.0 * jMax / (plot.bottom - plot.top);
    int vertices = 0;
    for (const auto& p : pass) {
        if (p.kind != Kind::Line || p.pen.color != g_crCurve[0]) continue;
        for (const POINT& v : p.logical) {
            if (v.x < plot.left || v.x > plot.right) continue;  // the legend's line
            ++vertices;
            const double ev = -0.3 + (revX ? plot.right - v.x : v.x - plot.left) * ex;
            const double jv = -jMax + (revY ? plot.bottom - v.y : v.y - plot.top) * ey;
            double best = 1e9;
            for (int k = n / 2; k < n; ++k)
                best = std::min(
                    best, std::hypot((e[size_t(k)] - ev) / ex, (i[size_t(k)] / area - jv) / ey));
            ASSERT_LE(best, 1.5) << "vertex (" << v.x << ", " << v.y << ")";
        }
    }
    EXPECT_GT(vertices, 200);
}

}  // namespace
