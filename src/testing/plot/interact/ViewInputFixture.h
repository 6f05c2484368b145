#pragma once
// Documents shown in a real view: one render pass gives the view the plot area, viewport and
// ranges of a paint; events then go through the view's handlers as device points.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/DisplayFields.h"
#include "plot/EcView.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "platform/RecordingDrawContext.h"
#include "app/ActivityFlags.h"

class ViewInputFixture : public InteractFixture {
protected:
    void SetUp() override {
        InteractFixture::SetUp();
        ResetViewGlobalsForTests();
        SetDefaultColors();
        SetDefaultFonts();
        g_bRedrawRequest = 0;
        Modes().SetEditorMouse(false);
    }
    void TearDown() override {
        cv.reset();
        surface.reset();
        InteractFixture::TearDown();
    }
    // A document of technique `id` whose acquisition holds x(i), y(i) for i < n, derived.
    CEcDoc& SweepDoc(int id, int n, const std::function<float(int)>& x,
                     const std::function<float(int)>& y) {
        CEcDoc& d = NewDoc();
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
        d.SetDefaultParameters();
        d.NextRunParams(SetupWriter::TestBed).PointCount = n;
        Disp::Segments(d.NextRunParams(SetupWriter::TestBed)) = 1;
        Disp::FirstShownPoint(d.NextRunParams(SetupWriter::TestBed)) = 0;
        Disp::ShownEnd(d.NextRunParams(SetupWriter::TestBed)) = n;
        for (int i = 0; i < n; ++i)
            d.NewStoredValues().x[size_t(i)] = x(i), d.NewStoredValues().y[size_t(i)] = y(i);
        d.CopySetupToData();
        d.PrepareDisplayData();
        if (Disp::ShownEnd(d.m_data) <= Disp::FirstShownPoint(d.m_data)) ShowEveryPoint(d, n);
        d.m_bAutoRange = 1;
        return d;
    }
    // A sweep without its potentials has no segments: every point shown as recorded.
    static void ShowEveryPoint(CEcDoc& d, int n) {
        std::copy(d.AcqX(), d.AcqX() + n, d.m_pDataX.get());
        std::copy(d.AcqY(), d.AcqY() + n, d.m_pDataY.get());
        Disp::FirstShownPoint(d.DataSetParams(DataSetWriter::TestBed)) = 0,
        Disp::ShownEnd(d.DataSetParams(DataSetWriter::TestBed)) = n;
    }
    // Shows the document in a view of its own, painted once.
    CEcView& Show(CEcDoc& d, int w = 800, int h = 600) {
        cv.reset();
        surface = std::make_unique<OffscreenViewSurface>(w, h);
        cv = std::make_unique<CEcView>(d);
        cv->Attach(*surface);
        DrainPostedCalls();
        surface->RenderPass();
        ui->boxes.clear();
        return *cv;
    }
    // One device pixel per page unit, so a test can aim at exact page points; the ranges
    // are the plot's from now on.
    void UnitPage(float x0, float x1, float y0, float y1) {
        cv->m_nOriginX = 0, cv->m_nOriginY = 10000;
        cv->m_nExtentX = 10000, cv->m_nExtentY = 10000;
        cv->m_fXMin = x0, cv->m_fXMax = x1, cv->m_fYMin = y0, cv->m_fYMax = y1;
    }
    void UnitPage() { UnitPage(cv->m_fXMin, cv->m_fXMax, cv->m_fYMin, cv->m_fYMax); }
    static POINT Dev(int x, int y) { return {x, 10000 - y}; }
    // The page point of a data point, by the view's own forward conversion.
    POINT At(float x, float y) { return {cv->DataToLogicalX(x), cv->DataToLogicalY(y)}; }

    void Move(POINT p, unsigned flags = 0) { cv->OnMouseMove(flags, Dev(p.x, p.y)); }
    void Press(POINT p) { cv->OnLButtonDown(kMK_LBUTTON, Dev(p.x, p.y)); }
    void Release(POINT p) { cv->OnLButtonUp(0, Dev(p.x, p.y)); }
    void DoubleClick(POINT p) { cv->OnLButtonDblClk(kMK_LBUTTON, Dev(p.x, p.y)); }
    // Press at `a`, move to `b` with the button held, release there.
    void Drag(POINT a, POINT b) {
        Move(a);
        Press(a);
        Move(b, kMK_LBUTTON);
        Release(b);
    }
    void Click(POINT p) { Drag(p, p); }

    RecordingDrawContext& Rec() { return surface->Recording(); }
    size_t Mark() const { return surface->Recording().Primitives().size(); }
    // Texts drawn since `from`.
    std::vector<std::string> TextsSince(size_t from) {
        std::vector<std::string> out;
        const auto& all = Rec().Primitives();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == RecordingDrawContext::Kind::Text) out.push_back(all[i].text);
        return out;
    }
    // Texts drawn since `from` other than the read-out (which stands at the page's left).
    std::vector<std::string> ResultTextsSince(size_t from) {
        std::vector<std::string> out;
        const auto& all = Rec().Primitives();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == RecordingDrawContext::Kind::Text && all[i].logical[0].x != 100)
                out.push_back(all[i].text);
        return out;
    }
    size_t InvertedLinesSince(size_t from) {
        size_t k = 0;
        const auto& all = Rec().Primitives();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == RecordingDrawContext::Kind::Line && all[i].rop2 == R2_NOT) ++k;
        return k;
    }

    std::unique_ptr<OffscreenViewSurface> surface;
    std::unique_ptr<CEcView> cv;
};
