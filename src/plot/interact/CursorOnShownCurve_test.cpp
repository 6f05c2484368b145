// The cursor reads the curve the plot shows: after a paint of each view, with Current Density
// on and off, the axes inverted or not, the locked cursor snaps to a point of the drawn curve
// and reads its values, and the free cursor reads the values under the pointer in the range of
// the panel it is over. The parallel panels and the 3-D plots have no read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "plot/interact/PointSearch.h"
#include "plot/interact/Readout.h"
#include "testing/plot/MapRecordReader.h"
#include "testing/plot/ViewScenes.h"
#include "testing/plot/interact/ViewInputFixture.h"

namespace {

// The document's setup set and acquisition as a data file.
CDataFile AsFile(const CEcDoc& doc) {
    CDataFile f;
    f.m_data = doc.m_setup;
    f.m_strTechShortName = doc.m_strTechShortName;
    f.m_strTechLongName = doc.m_strTechLongName;
    const long stored = std::min(long(doc.m_nCapacity), 4L * doc.m_setup.PointCount);
    f.m_rawX.assign(doc.m_pAcqX.get(), doc.m_pAcqX.get() + stored);
    f.m_rawY.assign(doc.m_pAcqY.get(), doc.m_pAcqY.get() + stored);
    return f;
}

}  // namespace

class CursorOnShownCurve : public ViewInputFixture {
protected:
    void SetUp() override {
        ViewInputFixture::SetUp();
        SetRecordReader(&reader);
        lastTechnique = g_nLastTechnique, lastEditor = g_nLastEditorFlag;
    }
    void TearDown() override {
        g_bCursorLock = 0;
        g_nLastTechnique = lastTechnique, g_nLastEditorFlag = lastEditor;
        SetRecordReader(nullptr);
        ViewInputFixture::TearDown();
    }
    // The scene's document in this fixture's own, with Current Density and the axis direction
    // set, derived as Graph Options leaves it.
    CEcDoc& Doc(const char* scene, int mode, bool perArea, bool inverted, int segment = -1) {
        const std::string path = Home() + "/" + scene + ".bin";
        if (!saved.count(scene)) {
            std::unique_ptr<CEcDoc> fixture = ViewSceneDocument(scene);
            fixture->m_nSaveMode = 1;
            fixture->m_strSavePath = path;
            EXPECT_EQ(fixture->SaveDataAs(), 1);
            saved[scene] = AsFile(*fixture);
            saved[scene].m_data.HighE *= 0.9f;
        }
        reader.files["/data/further.bin"] = saved[scene];
        CEcDoc& d = NewDoc();
        EXPECT_EQ(d.OnOpenDocument(path), 1);
        d.m_setup.CurrentDensity = perArea ? 1 : 0;
        Disp::ElectrodeArea(d.m_setup) = 0.25f;
        if (segment >= 0) d.m_setup.SegmentSelect = segment;
        d.m_bXAxisReverse = d.m_bYAxisReverse = inverted ? 1 : 0;
        d.m_strSeriesList = d.m_strSeriesRest = "/data/further.bin";
        d.m_nSeriesFiles = 1;
        d.PrepareDisplayData();
        if (mode >= 0) d.m_nDisplayMode = mode;
        d.m_bAutoRange = 1;
        g_nLastTechnique = d.m_setup.TechniqueId;
        g_nLastEditorFlag = d.m_nSimToolbarMode;
        return d;
    }
    // One device pixel per logical unit over the whole page; the two panels of the two-panel
    // plot are its upper and lower halves. The ranges stay the paint's.
    void UnitPages() {
        UnitPage();
        cv->m_nUpperOriginY = 5000, cv->m_nUpperExtentY = 5000;
        cv->m_nLowerOriginY = 10000, cv->m_nLowerExtentY = 5000;
    }
    // The device point of logical point (x, y) over `panel`.
    POINT Device(int panel, int x, int y) const {
        if (panel == 1) return {x, 5000 - y / 2};
        if (panel == 2) return {x, 10000 - y / 2};
        return {x, 10000 - y};
    }
    // The read-out drawn since `from` (it stands at the page's left), or "".
    std::string ReadoutSince(size_t from) {
        std::string text;
        const auto& all = Rec().Primitives();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == RecordingDrawContext::Kind::Text && all[i].logical[0].x == 100)
                text = all[i].text;
        return text;
    }
    MapReader reader;
    std::map<std::string, CDataFile> saved;  // each scene's file, written once
    int lastTechnique = 0, lastEditor = 0;
};

TEST_F(CursorOnShownCurve, LockedAndFreeInEveryView) {
    struct View {
        const char* name;
        const char* scene;
        int mode;      // the display mode set after the derivation (-1: the derivation's)
        int segment;   // the display form (-1: the scene's)
        int panels;    // 0: one plot; 2: two panels; -1: no read-out at all
    } views[] = {
        {"present CV", "cv", 0, -1, 0},
        {"overlay", "cv", 1, -1, 0},
        {"parallel", "cv", 2, -1, -1},
        {"Bode", "imp-bode", -1, -1, 2},
        {"Nyquist", "imp-nyquist", 0, -1, 0},
        {"3-D", "imp-nyquist", 0, 14, -1},
    };
    for (const View& v : views) {
        for (bool perArea : {false, true}) {
            for (bool inverted : {false, true}) {
                for (bool locked : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << v.name << (perArea ? ", per area" : "")
                                 << (inverted ? ", inverted" : "") << (locked ? ", locked" : ", free"));
                    CEcDoc& d = Doc(v.scene, v.mode, perArea, inverted, v.segment);
                    if (v.panels == 2) {
                        ASSERT_EQ(d.m_nDisplayMode, 3);
                    }
                    // What the curve shows: the derived arrays, before any paint.
                    const long cap = d.m_nCapacity;
                    const std::vector<float> X(d.m_pDataX.get(), d.m_pDataX.get() + cap);
                    const std::vector<float> Y(d.m_pDataY.get(), d.m_pDataY.get() + cap);
                    const std::vector<float> F(d.m_pAcqX.get(), d.m_pAcqX.get() + cap);
                    Show(d);
                    UnitPages();
                    g_bCursorLock = locked ? 1 : 0;
                    const float upper[2] = {cv->m_fUpperYMin, cv->m_fUpperYMax};
                    const float lower[2] = {cv->m_fLowerYMin, cv->m_fLowerYMax};
                    const float whole[2] = {cv->m_fYMin, cv->m_fYMax};
                    for (int panel : v.panels == 2 ? std::vector<int>{1, 2} : std::vector<int>{0}) {
                        SCOPED_TRACE(panel);
                        const float* range = panel == 1 ? upper : panel == 2 ? lower : whole;
                        cv->m_fYMin = range[0], cv->m_fYMax = range[1];
                        const long second = panel == 2 ? d.m_setup.PointCount : 0;
                        const long first = second + d.m_data.DisplayFirstPoint;
                        const long end = second + d.m_data.DisplayLastPoint;
                        ASSERT_GT(end, first + 4);
                        const long j = first + (end - first) / 3;
                        POINT at = {cv->DataToLogicalX(X[size_t(j)]),
                                    cv->DataToLogicalY(Y[size_t(j)])};
                        if (panel) at.y &= ~1;  // a panel's device pixel is two logical units
                        const size_t mark = Mark();
                        cv->m_nSkipMoves = 0;
                        for (int k = 0; k < 3; ++k) {
                            const POINT p = Device(panel, at.x, at.y);
                            cv->OnMouseMove(0, p);
                        }
                        const std::string text = ReadoutSince(mark);
                        if (v.panels < 0) {
                            EXPECT_EQ(text, "");
                            EXPECT_EQ(cv->m_bCrossShown, 0);
                            continue;
                        }
                        ReadoutPoint rp;
                        rp.panel = panel;
                        if (locked) {
                            // The crosshair sits on a point of the drawn curve, and the
                            // read-out gives that point's values.
                            const long k = NearestShownPoint(X.data(), first, end,
                                                             cv->LogicalToDataX(at.x));
                            ASSERT_GE(k, first);
                            EXPECT_EQ(cv->m_bCrossShown, 1);
                            EXPECT_EQ(cv->m_ptCross.x, cv->DataToLogicalX(X[size_t(k)]));
                            EXPECT_EQ(cv->m_ptCross.y, cv->DataToLogicalY(Y[size_t(k)]));
                            rp.x = X[size_t(k)], rp.y = Y[size_t(k)];
                            rp.frequency = F[size_t(k)];
                            rp.snapped = true;
                        } else {
                            // Under the pointer: the curve's values, within a pixel of the
                            // panel's own range.
                            const float x = cv->LogicalToDataX(at.x);
                            const float y = cv->LogicalToDataY(at.y);
                            EXPECT_NEAR(y, Y[size_t(j)], 2e-3 * std::fabs(range[1] - range[0]));
                            EXPECT_NEAR(x, X[size_t(j)], 2e-3 * std::fabs(cv->m_fXMax - cv->m_fXMin));
                            rp.x = x, rp.y = y;
                        }
                        EXPECT_EQ(text, ReadoutText(*cv, d, rp));
                    }
                }
            }
        }
    }
}
