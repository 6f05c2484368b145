// The cursor reads the curve the plot shows: after a paint of each view, with Current Density
// on and off, the axes inverted or not, the locked cursor snaps to a point of the drawn curve
// and reads its values, and the free cursor reads the values under the pointer in the range of
// the panel it is over. The parallel panels and the 3-D plots have no read-out. The locked
// cursor takes the curve under the pointer (an overlaid file's, an impedance form's second
// quantity) and gives its value in that curve's own unit; the free cursor reads the axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "results/PerArea.h"
#include "plot/interact/PointSearch.h"
#include "plot/interact/Readout.h"
#include "testing/plot/MapRecordReader.h"
#include "testing/plot/ViewScenes.h"
#include "testing/plot/interact/ViewInputFixture.h"
#include "datafile/FileCommands.h"

namespace {

// The document's setup set and acquisition as a data file.
CDataFile AsFile(const CEcDoc& doc) {
    CDataFile f;
    f.m_data = doc.m_setup;
    f.m_strTechShortName = doc.m_strTechShortName;
    f.m_strTechLongName = doc.m_strTechLongName;
    const long stored = std::min(long(doc.m_nCapacity), 4L * doc.m_setup.PointCount);
    f.m_rawX.assign(doc.AcqX(), doc.AcqX() + stored);
    f.m_rawY.assign(doc.AcqY(), doc.AcqY() + stored);
    return f;
}

// The number after `label` in `text`; NaN when the label is not there.
double NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

}  // namespace

class CursorOnShownCurve : public ViewInputFixture {
protected:
    void SetUp() override {
        ViewInputFixture::SetUp();
        SetRecordReader(&reader);
        applyBefore = GraphPrefs().applyToOverlay;
    }
    void TearDown() override {
        GraphPrefs().cursorLock = 0;
        GraphPrefs().applyToOverlay = applyBefore;
        SetRecordReader(nullptr);
        ViewInputFixture::TearDown();
    }
    // The scene's document in this fixture's own, with Current Density and the axis direction
    // set, derived as Graph Options leaves it.
    CEcDoc& Doc(const char* scene, int mode, bool perArea, bool inverted, int segment = -1,
                float area = 0.25f) {
        const std::string path = Home() + "/" + scene + ".bin";
        if (!saved.count(scene)) {
            std::unique_ptr<CEcDoc> fixture = ViewSceneDocument(scene);
            fixture->m_nSaveMode = 1;
            fixture->m_strSavePath = path;
            EXPECT_EQ(SaveDataAs(*fixture), 1);
            saved[scene] = AsFile(*fixture);
            saved[scene].m_data.HighE *= 0.9f;
        }
        reader.files["/data/further.bin"] = saved[scene];
        CEcDoc& d = NewDoc();
        EXPECT_EQ(OnOpenDocument(d, path), 1);
        d.NextRunParams(SetupWriter::TestBed).CurrentDensity = perArea ? 1 : 0;
        Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = area;
        if (segment >= 0) Disp::DisplayForm(d.NextRunParams(SetupWriter::TestBed)) = segment;
        d.m_graphView.xReversed = d.m_graphView.yReversed = inverted ? 1 : 0;
        d.m_strSeriesList = d.m_strSeriesRest = "/data/further.bin";
        d.m_nSeriesFiles = 1;
        d.PrepareDisplayData();
        if (mode >= 0) d.m_nDisplayMode = mode;
        d.m_bAutoRange = 1;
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
    int applyBefore = 0;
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
        {"overlay Bode", "imp-bode", 1, -1, 0},
        {"overlay Nyquist", "imp-nyquist", 1, -1, 0},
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
                    const std::vector<float> F(d.AcqX(), d.AcqX() + cap);
                    Show(d);
                    UnitPages();
                    GraphPrefs().cursorLock = locked ? 1 : 0;
                    const float upper[2] = {cv->m_fUpperYMin, cv->m_fUpperYMax};
                    const float lower[2] = {cv->m_fLowerYMin, cv->m_fLowerYMax};
                    const float whole[2] = {cv->m_fYMin, cv->m_fYMax};
                    for (int panel : v.panels == 2 ? std::vector<int>{1, 2} : std::vector<int>{0}) {
                        SCOPED_TRACE(panel);
                        const float* range = panel == 1 ? upper : panel == 2 ? lower : whole;
                        cv->m_fYMin = range[0], cv->m_fYMax = range[1];
                        const long second = panel == 2 ? d.m_setup.PointCount : 0;
                        const long first = second + Disp::FirstShownPoint(d.m_data);
                        const long end = second + Disp::ShownEnd(d.m_data);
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
                            const long k = NearestPointOfLine(X.data(), first, end,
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

TEST_F(CursorOnShownCurve, EachCurveReadInItsOwnUnit) {
    // What the pointer is put on: the document's curve, or in the overlay the further file's
    // (its stored currents a fifth of the document's, saved with its own Current Density),
    // or the second quantity of the log Z" & Z' form.
    enum class Target { Own, Further, SecondQuantity };
    struct View {
        const char* name;
        const char* scene;
        int mode, segment, apply;
        bool inverted;
        Target target;
        int panel;          // the panel pointed at (0: one plot)
        const char* label;  // the read-out's value of the curve's Y
        double sign;        // the value read is sign * Y (a Nyquist plot draws -Z'')
        double digits;      // the text's resolution of that value, absolute
    } views[] = {
        {"present CV", "cv", 0, -1, 0, false, Target::Own, 0, "i=", 1, 0},
        {"overlay, Apply off", "cv", 1, -1, 0, false, Target::Further, 0, "i=", 1, 0},
        {"overlay, Apply on", "cv", 1, -1, 1, false, Target::Further, 0, "i=", 1, 0},
        {"overlay, Apply on, inverted", "cv", 1, -1, 1, true, Target::Further, 0, "i=", 1, 0},
        {"Bode |Z|", "imp-bode", -1, -1, 0, false, Target::Own, 1, "Log Z=", 1, 6e-4},
        {"Bode phase", "imp-bode", -1, -1, 0, false, Target::Own, 2, "Phase=", 1, 0.06},
        {"Nyquist", "imp-nyquist", 0, -1, 0, false, Target::Own, 0, "Z\"=", -1, 6e-3},
        {"log Z\" & Z'", "imp-nyquist", 0, 5, 0, true, Target::SecondQuantity, 0, "Log Z=", 1,
         0.06},
        {"overlay Bode", "imp-bode", 1, -1, 0, false, Target::Further, 0, "Log Z=", 1, 6e-4},
        {"overlay Bode, Apply on", "imp-bode", 1, -1, 1, true, Target::Further, 0, "Log Z=", 1,
         6e-4},
        {"overlay Nyquist", "imp-nyquist", 1, -1, 0, false, Target::Further, 0, "Z\"=", -1, 6e-3},
        {"overlay Nyquist, Apply on", "imp-nyquist", 1, -1, 1, true, Target::Further, 0, "Z\"=",
         -1, 6e-3},
    };
    struct Areas {
        const char* name;
        float doc, file;
    } areas[] = {{"equal", 0.25f, 0.25f}, {"different", 0.25f, 0.8f}, {"file 0", 0.25f, 0.0f},
                 {"document 0", 0.0f, 0.25f}};
    constexpr float kFurtherScale = 0.2f;
    std::map<std::string, int> pointed;  // cases whose target lay in the frame, by view
    for (const View& v : views) {
        for (bool perArea : {false, true}) {
            for (const Areas& a : areas) {
                for (int fileDensity : {0, 1}) {
                    if (v.target != Target::Further && fileDensity) continue;
                    for (bool locked : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << v.name << (perArea ? ", per area" : "") << ", areas "
                                     << a.name << ", file's own density " << fileDensity
                                     << (locked ? ", locked" : ", free"));
                        GraphPrefs().applyToOverlay = v.apply;
                        CEcDoc& d = Doc(v.scene, v.mode, perArea, v.inverted, v.segment, a.doc);
                        CDataFile& further = reader.files["/data/further.bin"];
                        const long n = d.m_setup.PointCount;
                        const bool impedance = v.scene != std::string("cv");
                        const bool bode = v.scene == std::string("imp-bode");
                        // An impedance file's Z' and Z'' alike: its spectrum keeps its shape, a
                        // little apart from the document's, within the frame that one sets.
                        const float furtherScale = bode ? 1.5f : impedance ? 0.8f : kFurtherScale;
                        for (long i = 0; i < (impedance ? 2 * n : n); ++i)
                            further.m_rawY[size_t(i)] *= furtherScale;
                        further.m_data.CurrentDensity = fileDensity;
                        Disp::ElectrodeArea(further.m_data) = a.file;
                        // Impedance forms other than Nyquist, Bode and log Z show Z as measured.
                        const bool areaForm = v.segment < 3;
                        auto divides = [](float x) { return x > 0 && std::isfinite(x); };
                        const bool docPerArea = perArea && divides(a.doc) && areaForm;
                        const bool filePerArea =
                            (v.apply ? perArea : fileDensity != 0) && divides(a.file);
                        const bool targetPerArea =
                            v.target == Target::Further ? filePerArea : docPerArea;
                        const float area = v.target == Target::Further ? a.file : a.doc;

                        // The target's shown values, worked out from the stored ones.
                        const float* raw = d.AcqY();
                        const float* freq = d.AcqX();
                        auto shown = [&](long i) -> std::pair<float, float> {
                            if (!impedance) {
                                const float stored = v.target == Target::Further
                                                         ? raw[i] * kFurtherScale
                                                         : raw[i];
                                return {d.AcqX()[i], targetPerArea ? stored / area : stored};
                            }
                            const double f = (targetPerArea ? area : 1.0) *
                                             (v.target == Target::Further ? furtherScale : 1.0);
                            const double re = raw[i] * f, im = raw[n + i] * f;
                            const double logF = std::log10(double(freq[i]));
                            if (v.target == Target::SecondQuantity)
                                return {float(logF), float(std::log10(std::fabs(re)))};
                            // The Bode form's log |Z|: its upper panel, or an overlay's frame.
                            if (v.panel == 1 || (bode && v.panel == 0))
                                return {float(logF), float(std::log10(std::hypot(re, im)))};
                            if (v.panel == 2)
                                return {float(logF), float(-std::atan2(im, re) * 180 / M_PI)};
                            return {float(re), float(-im)};
                        };
                        const long first = Disp::FirstShownPoint(d.m_data);
                        const long j = first + (n - first) / 3;
                        const auto [x, y] = shown(j);

                        Show(d);
                        UnitPages();
                        GraphPrefs().cursorLock = locked ? 1 : 0;
                        const float range[2] = {v.panel == 1   ? cv->m_fUpperYMin
                                                : v.panel == 2 ? cv->m_fLowerYMin
                                                               : cv->m_fYMin,
                                                v.panel == 1   ? cv->m_fUpperYMax
                                                : v.panel == 2 ? cv->m_fLowerYMax
                                                               : cv->m_fYMax};
                        cv->m_fYMin = range[0], cv->m_fYMax = range[1];
                        POINT at = {cv->DataToLogicalX(x), cv->DataToLogicalY(y)};
                        if (v.panel) at.y &= ~1;  // a panel's device pixel is two logical units
                        // The frame is the document's curve's: a further file shown by another
                        // area may lie off it, where no pointer reaches its points.
                        if (v.target == Target::Further &&
                            (at.y < cv->m_nPlotBottom || at.y >= cv->m_nPlotTop))
                            continue;
                        ++pointed[v.name];
                        const size_t mark = Mark();
                        cv->m_nSkipMoves = 0;
                        for (int k = 0; k < 3; ++k) cv->OnMouseMove(0, Device(v.panel, at.x, at.y));
                        const std::string text = ReadoutSince(mark);
                        ASSERT_NE(text, "") << at.x << "," << at.y << " x=" << x << " y=" << y << " Y " << range[0] << ".." << range[1] << " X " << cv->m_fXMin << ".." << cv->m_fXMax << " plot " << cv->m_nPlotLeft << " " << cv->m_nPlotRight << " " << cv->m_nPlotBottom << " " << cv->m_nPlotTop << " mode " << d.m_nDisplayMode;

                        // Locked: the value of the point the plot's rule takes on the target
                        // line at the pointer's X (neighbours may share a pixel column), in the
                        // target's unit, the crosshair on it. Free: the value under the pointer
                        // in the axes' unit.
                        std::vector<float> lineX;
                        for (long i = 0; i < n; ++i) lineX.push_back(shown(i).first);
                        const long k = NearestPointOfLine(lineX.data(), first, n,
                                                         cv->LogicalToDataX(at.x));
                        const auto [kx, ky] = locked ? shown(k) : shown(j);
                        const double value = NumberAfter(text, v.label);
                        const double expected = v.sign * ky;
                        const double pixel = locked ? 0 : 2e-3 * std::fabs(range[1] - range[0]);
                        EXPECT_NEAR(value, expected, 1e-3 * std::fabs(expected) + v.digits + pixel)
                            << text;
                        if (locked) {
                            EXPECT_NEAR(cv->m_ptCross.x, cv->DataToLogicalX(kx), 1) << text;
                            EXPECT_NEAR(cv->m_ptCross.y, cv->DataToLogicalY(ky), 1) << text;
                        }
                        const bool unitPerArea =
                            v.panel != 2 && (locked ? targetPerArea : docPerArea);
                        EXPECT_EQ(text.find("cm^2") != std::string::npos, unitPerArea) << text;
                        const char* unit = !impedance ? (unitPerArea ? "A/cm^2" : "A ")
                                           : v.panel == 2 ? "deg"
                                           : unitPerArea  ? "ohm cm^2"
                                           : locked && v.segment < 0 && v.panel == 0 ? ""
                                                                                     : "Ohm";
                        EXPECT_NE(text.find(unit), std::string::npos) << text;
                    }
                }
            }
        }
        EXPECT_GE(pointed[v.name], 8) << v.name;
    }
}

TEST_F(CursorOnShownCurve, LockedCrosshairStandsOnADrawnPoint) {
    // In device pixels of the window as painted: the pointer put on a vertex the paint drew of
    // a curve (the document's, or in an overlay the further file's) brings the locked
    // crosshair's centre onto a vertex of that curve, whatever the view's frame and panels.
    struct View {
        const char* name;
        const char* scene;
        int mode;  // -1: the derivation's (the Bode form's two panels)
    } views[] = {
        {"present CV", "cv", 0},          {"overlay CV", "cv", 1},
        {"Nyquist", "imp-nyquist", 0},    {"overlay Nyquist", "imp-nyquist", 1},
        {"Bode", "imp-bode", -1},         {"overlay Bode", "imp-bode", 1},
    };
    using Kind = RecordingDrawContext::Kind;
    for (const View& v : views) {
        for (bool perArea : {false, true}) {
            for (bool inverted : {false, true}) {
                for (int curve : {0, 1}) {
                    if (curve == 1 && v.mode != 1) continue;
                    SCOPED_TRACE(testing::Message() << v.name << (perArea ? ", per area" : "")
                                                    << (inverted ? ", inverted" : "")
                                                    << (curve ? ", further file" : ", own curve"));
                    CEcDoc& d = Doc(v.scene, v.mode, perArea, inverted);
                    if (curve == 1) {
                        // The further file apart from the document's curve, within its frame.
                        CDataFile& further = reader.files["/data/further.bin"];
                        const bool impedance = v.scene != std::string("cv");
                        const long n = d.m_setup.PointCount;
                        for (long i = 0; i < (impedance ? 2 * n : n); ++i)
                            further.m_rawY[size_t(i)] *= impedance ? 1.3f : 0.5f;
                    }
                    Show(d);  // a surface of its own: what it recorded is the paint
                    const auto& all = Rec().Primitives();
                    // The vertices of the curve within its frame (a point off the frame is
                    // drawn on its edge, where no value of the curve lies).
                    std::vector<POINT> drawn;
                    auto inside = [&](POINT q) {
                        return q.x > cv->m_nPlotLeft + 50 && q.x < cv->m_nPlotRight - 50 &&
                               q.y > cv->m_nPlotBottom + 50 && q.y < cv->m_nPlotTop - 50;
                    };
                    for (const auto& p : all) {
                        if ((p.kind != Kind::Polyline && p.kind != Kind::Line) || p.rop2 == R2_NOT ||
                            p.pen.color != g_crCurve[curve])
                            continue;
                        for (size_t k = 0; k < p.logical.size(); ++k)
                            if (inside(p.logical[k])) drawn.push_back(p.device[k]);
                    }
                    ASSERT_GT(drawn.size(), 8u);
                    GraphPrefs().cursorLock = 1;
                    const POINT aim = drawn[drawn.size() / 3];
                    const size_t mark = Mark();
                    cv->m_nSkipMoves = 0;
                    for (int k = 0; k < 3; ++k) cv->OnMouseMove(0, aim);
                    // The last crosshair drawn: its horizontal arm's middle is its centre.
                    const RecordingDrawContext::Primitive* arm = nullptr;
                    for (size_t i = mark; i < all.size(); ++i)
                        if (all[i].kind == Kind::Line && all[i].rop2 == R2_NOT &&
                            all[i].logical[0].y == all[i].logical[1].y)
                            arm = &all[i];
                    ASSERT_TRUE(arm);
                    const POINT centre{(arm->device[0].x + arm->device[1].x) / 2, arm->device[0].y};
                    long best = -1;
                    for (const POINT& q : drawn) {
                        const long dd = std::max(std::labs(long(q.x) - centre.x), std::labs(long(q.y) - centre.y));
                        if (best < 0 || dd < best) best = dd;
                    }
                    EXPECT_LE(best, 1) << "crosshair at " << centre.x << "," << centre.y
                                       << ", pointer at " << aim.x << "," << aim.y;
                    // Swept across the frame at three heights: wherever the pointer stands, the
                    // crosshair stands within the frame on a point some curve drew (a further
                    // file's points off the frame, drawn on its edge, offer nothing there).
                    std::vector<POINT> any;
                    std::vector<std::vector<POINT>> lines;  // the lines, as drawn
                    for (const auto& p : all) {
                        if ((p.kind != Kind::Polyline && p.kind != Kind::Line) || p.rop2 == R2_NOT ||
                            (p.pen.color != g_crCurve[0] && p.pen.color != g_crCurve[1]))
                            continue;
                        any.insert(any.end(), p.device.begin(), p.device.end());
                        lines.push_back(p.device);
                    }
                    ASSERT_FALSE(any.empty());
                    long x0 = any[0].x, x1 = any[0].x, y0 = any[0].y, y1 = any[0].y;
                    for (const POINT& q : any) {
                        x0 = std::min<long>(x0, q.x), x1 = std::max<long>(x1, q.x);
                        y0 = std::min<long>(y0, q.y), y1 = std::max<long>(y1, q.y);
                    }
                    // The crosshair last drawn, where the next move must rub it out (the two
                    // panels map apart: a move into the other panel or off the plot rubbed it
                    // out through the new panel's mapping, leaving it standing and a stray one).
                    POINT shownAt{};
                    bool shown = false;
                    for (int step = 0; step <= 60; ++step) {
                        const long row[3] = {y0 + 1, (y0 + y1) / 2, y1 - 1};  // by the edges too
                        const POINT at{int(x0 + (x1 - x0) * (step / 3) / 20), int(row[step % 3])};
                        const size_t from = Mark();
                        cv->OnMouseMove(0, at);
                        const RecordingDrawContext::Primitive* last = nullptr;
                        std::vector<POINT> arms;
                        for (size_t i = from; i < all.size(); ++i)
                            if (all[i].kind == Kind::Line && all[i].rop2 == R2_NOT &&
                                all[i].logical[0].y == all[i].logical[1].y) {
                                last = &all[i];
                                arms.push_back({(all[i].device[0].x + all[i].device[1].x) / 2,
                                                all[i].device[0].y});
                            }
                        if (shown && !arms.empty()) {
                            EXPECT_LE(std::max(std::labs(long(arms[0].x) - shownAt.x),
                                               std::labs(long(arms[0].y) - shownAt.y)),
                                      1)
                                << "pointer at " << at.x << "," << at.y << ": the crosshair at "
                                << shownAt.x << "," << shownAt.y << " was rubbed out at " << arms[0].x
                                << "," << arms[0].y;
                        }
                        if (!arms.empty()) {
                            shown = !shown || arms.size() == 2;
                            shownAt = arms.back();
                            if (!shown) continue;  // rubbed out: the pointer left the plot
                        }
                        if (!last) continue;  // the crosshair stood still
                        const POINT c{(last->device[0].x + last->device[1].x) / 2, last->device[0].y};
                        const POINT page{(last->logical[0].x + last->logical[1].x) / 2, last->logical[0].y};
                        EXPECT_TRUE(page.x >= cv->m_nPlotLeft && page.x <= cv->m_nPlotRight &&
                                    page.y >= cv->m_nPlotBottom && page.y <= cv->m_nPlotTop)
                            << "pointer at " << at.x << "," << at.y << ": crosshair off the frame at "
                            << page.x << "," << page.y;
                        // On a line drawn: a curve reduced to what the device shows keeps, of a
                        // pixel column, its first, lowest, highest and last points, and a point
                        // between them lies on the column's stroke, not at a vertex.
                        double near = 1e300;
                        for (const std::vector<POINT>& line : lines)
                            for (size_t j = 0; j < line.size(); ++j) {
                                const POINT a = line[j], b = line[j + 1 < line.size() ? j + 1 : j];
                                const double bx = b.x - a.x, by = b.y - a.y;
                                const double t = std::clamp(((c.x - a.x) * bx + (c.y - a.y) * by) /
                                                                std::max(bx * bx + by * by, 1e-12),
                                                            0.0, 1.0);
                                near = std::min(near, std::hypot(c.x - a.x - t * bx, c.y - a.y - t * by));
                            }
                        EXPECT_LE(near, 1.5) << "pointer at " << at.x << "," << at.y << ": crosshair at "
                                             << c.x << "," << c.y;
                    }
                    GraphPrefs().cursorLock = 0;
                }
            }
        }
    }
}

TEST_F(CursorOnShownCurve, LockedOnEitherSweepReadsThePointAimedAt) {
    // A CV crosses each potential once a sweep: aimed at a point of the forward or the return
    // sweep, the locked cursor reads that sweep's point, not the other's at the same potential;
    // aimed at a turn, it reads the turn, not the end of the scan.
    for (bool inverted : {false, true}) {
        CEcDoc& d = Doc("cv", 0, false, inverted);
        const long cap = d.m_nCapacity;
        const std::vector<float> X(d.m_pDataX.get(), d.m_pDataX.get() + cap);
        const std::vector<float> Y(d.m_pDataY.get(), d.m_pDataY.get() + cap);
        Show(d);
        UnitPages();
        GraphPrefs().cursorLock = 1;
        const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
        ASSERT_GT(end, first + 40);
        // Points along both sweeps, and the turns: the lowest and highest potentials, where no
        // sweep crosses the pointer's potential (the return sweep only touches it).
        std::vector<long> aimed;
        for (double at : {0.3, 0.7, 0.9}) aimed.push_back(first + long(at * double(end - first)));
        aimed.push_back(long(std::min_element(X.begin() + first, X.begin() + end) - X.begin()));
        aimed.push_back(long(std::max_element(X.begin() + first, X.begin() + end - 1) - X.begin()));
        int aimedInFrame = 0;
        for (const long j : aimed) {
            SCOPED_TRACE(testing::Message() << "point " << j << (inverted ? ", inverted" : ""));
            const POINT p = {cv->DataToLogicalX(X[size_t(j)]), cv->DataToLogicalY(Y[size_t(j)])};
            // The pointer is in the plot from its left and bottom edges up to its right and top.
            if (p.x < cv->m_nPlotLeft || p.x >= cv->m_nPlotRight || p.y < cv->m_nPlotBottom || p.y >= cv->m_nPlotTop)
                continue;
            ++aimedInFrame;
            const size_t mark = Mark();
            cv->m_nSkipMoves = 0;
            for (int k = 0; k < 3; ++k) cv->OnMouseMove(0, Device(0, p.x, p.y));
            ASSERT_EQ(cv->m_bCrossShown, 1);
            // Within a pixel of the point aimed at: that point, or a neighbour on its sweep.
            EXPECT_LE(std::abs(cv->m_ptCross.y - p.y), 2 + std::abs(cv->DataToLogicalY(Y[size_t(j + 1)]) - p.y));
            EXPECT_NEAR(NumberAfter(ReadoutSince(mark), "i="), Y[size_t(j)],
                        std::fabs(Y[size_t(j + 1)] - Y[size_t(j)]) + 1e-3 * std::fabs(Y[size_t(j)]));
        }
        EXPECT_GE(aimedInFrame, 4);  // a turn among them
    }
}

TEST_F(CursorOnShownCurve, LockedOnTwoPointsOfOnePotentialReadsThePointAimedAt) {
    // Two points taken at one potential, a pixel row apart (a turn held for the last point of
    // one sweep and the first of the next, a potential read twice within a sweep): aimed at
    // either, the locked cursor reads that one.
    for (bool inverted : {false, true}) {
        for (const bool turn : {true, false}) {
            CEcDoc& d = Doc("cv", 0, false, inverted);
            const long first = Disp::FirstShownPoint(d.m_data), end = Disp::ShownEnd(d.m_data);
            const float* acqX = d.AcqX();
            const long j0 = turn ? long(std::min_element(acqX + first, acqX + end - 1) - acqX)
                                 : first + (end - first) * 3 / 10;
            ASSERT_LT(j0 + 1, end);
            const auto [low, high] = std::minmax_element(d.AcqY() + first, d.AcqY() + end);
            const float span = *high - *low;
            const DocDataSet::StoredValues stored = d.NewStoredValues();
            stored.x[j0 + 1] = stored.x[j0];
            stored.y[j0 + 1] = stored.y[j0] + (stored.y[j0] < *low + span / 2 ? 0.1f : -0.1f) * span;
            d.CopySetupToData();
            d.PrepareDisplayData();
            Show(d);
            UnitPages();
            GraphPrefs().cursorLock = 1;
            for (const long j : {j0, j0 + 1}) {
                SCOPED_TRACE(testing::Message() << "point " << j << (turn ? " at the turn" : " on the sweep")
                                                << (inverted ? ", inverted" : ""));
                const float y = d.m_pDataY[size_t(j)];
                const POINT p = {cv->DataToLogicalX(d.m_pDataX[size_t(j)]), cv->DataToLogicalY(y)};
                // A turn on the frame's edge is no place the pointer reaches inside the plot.
                if (p.x <= cv->m_nPlotLeft || p.x >= cv->m_nPlotRight) {
                    ASSERT_TRUE(turn);
                    continue;
                }
                const size_t mark = Mark();
                cv->m_nSkipMoves = 0;
                for (int k = 0; k < 3; ++k) cv->OnMouseMove(0, Device(0, p.x, p.y));
                ASSERT_EQ(cv->m_bCrossShown, 1);
                EXPECT_EQ(cv->m_ptCross.y, p.y);
                EXPECT_NEAR(NumberAfter(ReadoutSince(mark), "i="), y, 1e-3 * std::fabs(y));
            }
        }
    }
}

TEST_F(CursorOnShownCurve, LockedAtEachCycleTurnReadsThatCyclesTurn) {
    // Two cycles turn at one potential, where no sweep crosses the pointer's potential: aimed
    // at the second cycle's turn, the locked cursor reads that turn, not the first cycle's.
    CEcDoc& d = Doc("cv", 0, false, false);
    const long seg = 400, n = 4 * seg;
    ASSERT_GE(d.m_nCapacity, n);
    EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
    s.PointCount = int32_t(n);
    Disp::Segments(s) = 4, s.SweepSegments2 = 4;
    Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = 4;
    const DocDataSet::StoredValues stored = d.NewStoredValues();
    for (long k = 0; k < n; ++k) {
        const double along = 0.78 * double(k % seg) / double(seg - 1);
        stored.x[k] = float((k / seg) % 2 ? -0.19 + along : 0.59 - along);
        stored.y[k] = float(1e-6 * (1.0 + 4.0 * double(k) / double(seg)));
    }
    d.CopySetupToData();
    d.PrepareDisplayData();
    ASSERT_EQ(Disp::ShownEnd(d.m_data) - Disp::FirstShownPoint(d.m_data), n);
    Show(d);
    UnitPages();
    GraphPrefs().cursorLock = 1;
    for (const long j : {seg - 1, seg, 3 * seg - 1, 3 * seg}) {
        SCOPED_TRACE(testing::Message() << "point " << j);
        const float y = d.m_pDataY[size_t(j)];
        const POINT p = {cv->DataToLogicalX(d.m_pDataX[size_t(j)]), cv->DataToLogicalY(y)};
        ASSERT_TRUE(p.x > cv->m_nPlotLeft && p.x < cv->m_nPlotRight);
        const size_t mark = Mark();
        cv->m_nSkipMoves = 0;
        for (int k = 0; k < 3; ++k) cv->OnMouseMove(0, Device(0, p.x, p.y));
        ASSERT_EQ(cv->m_bCrossShown, 1);
        EXPECT_EQ(cv->m_ptCross.y, p.y);
        // Four figures; a neighbour differs by more.
        EXPECT_NEAR(NumberAfter(ReadoutSince(mark), "i="), y, 6e-4 * std::fabs(y));
    }
}
