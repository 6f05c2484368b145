#include <gtest/gtest.h>

#include "app/Globals.h"
#include "plot/ProbeSurface.h"
#include "testing/plot/interact/ViewInputFixture.h"
#include "catalogue/TechniqueId.h"
#include "probe/ProbeSurfaceScenes.h"
#include "probe/SecmPlot3D.h"

using Kind = RecordingDrawContext::Kind;

class ViewProbeTest : public ViewInputFixture {
protected:
    // A probe image document (20 x 20 points of a hill) shown with display kind `kind`.
    CEcDoc& ProbeDoc(int kind, int technique = TechniqueId::ProbeImage) {
        CEcDoc& d = NewDoc();
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = technique;
        d.SetDefaultParameters();
        d.NextRunParams(SetupWriter::TestBed).IncrDist = 1.0f;
        d.NextRunParams(SetupWriter::TestBed).XDistance = 20.0f;
        d.NextRunParams(SetupWriter::TestBed).YDistance = 20.0f;
        d.NextRunParams(SetupWriter::TestBed).ControlMode = 0;
        d.m_nGraphWordB = kind;
        d.m_bAutoRange = 1;
        d.SetPathName(Home() + "/image-" + std::to_string(++m_files) + ".bin");
        const ProbeTestImage hill = HillImage(20);
        d.m_probe.image = hill.values;
        d.m_probe.mirror[1] = 1;  // the front view of a scan with positive distances
        plot().m_iRow = plot().m_iColumn = 0;
        plot().m_ptLastMouse = POINT{0, 0};
        return d;
    }
    static CSecmPlot3D& plot() { return *g_secmImagePlot; }
    // Shown and painted: the first pass of a new technique only re-lays out the views.
    void ShowProbe(CEcDoc& d, int w = 800, int h = 600) {
        Show(d, w, h);
        DrainPostedCalls();
    }
    void Key(int code) { cv->OnKeyDown(0, 0, unsigned(code)); }
    size_t PolygonsSince(size_t from) {
        size_t n = 0;
        const auto& all = Rec().Primitives();
        for (size_t i = from; i < all.size(); ++i) n += all[i].kind == Kind::Polygon;
        return n;
    }
    int m_files = 0;
};

TEST_F(ViewProbeTest, ThePaintDrawsTheSurfaceAgainOnEveryPass) {
    ASSERT_NE(g_secmImagePlot, nullptr);
    CEcDoc& d = ProbeDoc(9);
    ShowProbe(d);
    const size_t first = surface->LastPassStart();
    EXPECT_GE(PolygonsSince(first), size_t(20 * 20));
    EXPECT_TRUE(Rec().HasText("Front           "));
    EXPECT_EQ(plot().m_strDataFile, d.GetPathName());
    // An expose draws it again, with the same primitives.
    const size_t mark = Mark();
    surface->RenderPass();
    EXPECT_EQ(PolygonsSince(mark), PolygonsSince(first) - PolygonsSince(mark));
    // The same image fed straight to a plot draws the same cells.
    CSecmPlot3D direct;
    direct.m_rcWindow = RECT{0, 0, 800, 600};
    const auto hill = HillImage(20);  // the source points into it
    ProbeImageSource src = hill.source;
    src.mirror[1] = 1;
    src.gridDensity = d.m_nSecmGridStyle;
    direct.Load(src);
    RecordingDrawContext rec(800, 600);
    direct.Redraw(rec, true);
    EXPECT_EQ(rec.Count(Kind::Polygon), PolygonsSince(mark));
}

TEST_F(ViewProbeTest, ViewKeysWriteTheMirrorFlagsBackAndTurnKeysTurn) {
    CEcDoc& d = ProbeDoc(9);
    ShowProbe(d);
    Key(46);  // C: the flat colour-scale view
    EXPECT_EQ(plot().m_iRow, 20);
    EXPECT_EQ(d.m_probe.mirror[0] + d.m_probe.mirror[1] + d.m_probe.mirror[2], 0);
    Key(30);  // A: rear
    EXPECT_EQ(d.m_probe.mirror[0], 1);
    EXPECT_EQ(d.m_probe.mirror[1], 0);
    DrainPostedCalls();
    EXPECT_TRUE(Rec().HasText("reAr            "));
    // Turn keys draw at once.
    const size_t mark = Mark();
    Key(77);
    EXPECT_EQ(plot().m_iColumn, 16);
    EXPECT_GT(PolygonsSince(mark), 0u);
    Key(72);
    EXPECT_EQ(plot().m_iRow, 32);
}

TEST_F(ViewProbeTest, TurnOnlyDisplayTakesOnlyLeftAndRight) {
    CEcDoc& d = ProbeDoc(8);
    ShowProbe(d);
    Key(72);
    Key(80);
    EXPECT_EQ(plot().m_iRow, 0);
    Key(75);
    EXPECT_EQ(plot().m_iColumn, 1);
}

TEST_F(ViewProbeTest, OtherDisplaysAndPrintingLeaveThePlotAlone) {
    struct Case {
        int technique, kind;
        bool printing;
    };
    const Case cases[] = {{TechniqueId::ProbeImage, 7, false},
                          {TechniqueId::Impedance, 9, false},
                          {TechniqueId::ProbeImage, 9, true}};
    for (const Case& c : cases) {
        CEcDoc& d = ProbeDoc(c.kind, c.technique);
        ShowProbe(d);
        cv->m_bPrinting = c.printing;
        Key(77);
        cv->OnMouseWheel(0, 120, {400, 300});
        EXPECT_EQ(plot().m_iColumn, 0) << c.technique << "/" << c.kind;
        cv->m_bPrinting = 0;
    }
}

TEST_F(ViewProbeTest, DragsWheelAndDoubleClicksReachThePlot) {
    CEcDoc& d = ProbeDoc(9);
    ShowProbe(d, 800, 600);
    // A drag of a quarter of the window to the right turns the box back.
    cv->OnLButtonDown(kMK_LBUTTON, {300, 300});
    cv->OnMouseMove(kMK_LBUTTON, {500, 300});
    EXPECT_NE(plot().m_iColumn, 0);
    cv->OnLButtonUp(0, {500, 300});
    EXPECT_EQ(plot().m_ptLastMouse.x, 0);
    // The wheel narrows the window.
    cv->OnMouseWheel(0, 120, {400, 300});
    EXPECT_EQ(plot().m_iFirst[0], 1);
    EXPECT_EQ(plot().m_iEnd[0], 19);
    // A double click on the menu's Front band.
    const int h = ProbeMenuBandHeight();
    const int y = plot().m_iFrameBottom + 5 * h - h / 2;  // page units, middle of the band
    const POINT dev{8100 * 800 / 10000, 600 - y * 600 / 10000};
    cv->OnLButtonDblClk(kMK_LBUTTON, dev);
    EXPECT_EQ(plot().m_iRow, 0);
    EXPECT_EQ(plot().m_iColumn, 0);
    EXPECT_EQ(d.m_probe.mirror[1], 1);
}
