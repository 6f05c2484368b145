// The live simulation's page, engine by engine: panels, legend, status lines, the current
// axis as the current grows, profiles, axis directions and the context left as found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "cvsim/CvSimEngine.h"
#include "cvsim/CvSimTestInputs.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "run/RunFlags.h"

namespace {

using Kind = RecordingDrawContext::Kind;
// The tests tell the voltammogram and the species apart by pen colour alone, so these three must
// stay distinct.
constexpr COLORREF kVoltColour = RGB(200, 0, 0);
constexpr COLORREF kSpeciesA = RGB(0, 0, 210), kSpeciesB = RGB(0, 160, 0);

// The reference wave with the profile panel.
void ReversibleE(CCvSimEngine& e, int system = 0) {
    CvKernelInputs& in = e.m_in;
    ReversibleEInputs(in);
    in.m_system = system;
    if (system == 1) in.m_conc[1] = 1e-10;  // mol/cm2 on the surface
    in.m_nDataLength = 0x20000;
    e.m_bShowProfile = 1;
    e.m_curveColour[0] = kVoltColour;
    e.m_curveColour[1] = kSpeciesA;
    e.m_curveColour[2] = kSpeciesB;
    e.m_textColour = RGB(1, 2, 3);
}

// Every test gets a virtual clock, reset globals and a 640 x 480 view; the panel coordinates
// expected below are worked out from that size.
class CvSimDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        ResetGlobalsForTests();
        g_nViewWidth = 640;
        g_nViewHeight = 480;
        // A stop flag left raised by an earlier test would otherwise end the next run early.
        g_bStopRun = g_bPauseRun = g_bReverseScan = g_bLivePlotRepaint = 0;
    }
    // The hook may capture a test's locals and the clock is a member of the fixture, so both are
    // detached before they go out of scope.
    void TearDown() override {
        SetPumpHook({});
        SetClock(nullptr);
    }
    VirtualClock clock{1000};
    ScriptedUi ui;
    RecordingDrawContext dc{640, 480};
};

// Callers pass h as a negative number, because the page maps y upward from its lower edge.
bool SameViewport(const Mapping& m, int x, int y, int w, int h) {
    return m.viewportOrg.x == x && m.viewportOrg.y == y && m.viewportExt.cx == w &&
           m.viewportExt.cy == h;
}

// The current position and raster mode count too, so a drawer that restores its pens and colours
// but leaves the position moved still fails.
bool SameState(const DrawState& a, const DrawState& b) {
    const Mapping &m = a.map, &n = b.map;
    return m.mode == n.mode && m.windowOrg.x == n.windowOrg.x && m.windowOrg.y == n.windowOrg.y &&
           m.viewportOrg.x == n.viewportOrg.x && m.viewportOrg.y == n.viewportOrg.y &&
           m.windowExt.cx == n.windowExt.cx && m.windowExt.cy == n.windowExt.cy &&
           m.viewportExt.cx == n.viewportExt.cx && m.viewportExt.cy == n.viewportExt.cy &&
           a.pen == b.pen && a.brush == b.brush && a.font == b.font &&
           a.textColor == b.textColor && a.bkColor == b.bkColor && a.bkMode == b.bkMode &&
           a.textAlign == b.textAlign && a.rop2 == b.rop2 && a.fillMode == b.fillMode &&
           a.pos.x == b.pos.x && a.pos.y == b.pos.y;
}

std::vector<std::string> StatusTexts(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so this keeps the status lines and drops
    // titles, labels and the legend. Drawing order is kept, which lets the tests index the result
    // by step.
    for (const std::string& t : dc.Texts())
        if (t.rfind("Seg = ", 0) == 0) out.push_back(t);
    return out;
}

// Records the current full scale after every step.
class ScaleWatch : public CCvSimEngine {
public:
    // The starting scale is recorded before the run, so the first widening has something to be
    // compared with.
    ScaleWatch() { scales.push_back(m_currentFullScale); }
    // The base call comes first because it is what widens the axis. A scale is appended only when
    // it differs from the last one, so the list holds the successive widenings and not one entry
    // per point.
    void OnPoint(const CvPoint& p) override {
        CCvSimEngine::OnPoint(p);
        if (scales.empty() || scales.back() != m_currentFullScale)
            scales.push_back(m_currentFullScale);
        // Takes the raw simulated current, before any folding into the axis or division by area,
        // so it can be checked against theory.
        largest = std::max(largest, std::fabs(double(p.value)));
    }
    std::vector<float> scales;
    double largest = 0;
};

}  // namespace

TEST_F(CvSimDisplayTest, PanelsLegendStatusLinesAndTheCurrentAxis) {
    ScaleWatch e;
    ReversibleE(e);
    ASSERT_EQ(e.Run(dc), 1);
    ASSERT_EQ(e.m_nPoints, 1000);

    // Both panels are 0.9 of half the client width wide and 0.9 of its height high, 0.05 of
    // the client size in from the lower-left corner of their half.
    size_t voltPoints = 0, profilePoints = 0;
    for (const auto& p : dc.Primitives()) {
        if (p.kind != Kind::Line && p.kind != Kind::Polyline) continue;
        if (p.pen.color == kVoltColour) {
            // trunc(320 x 0.9) = 288 wide and trunc(0.9 x 480) = 432 high, with the origin at x =
            // 32 and y = 480 - 24 = 456.
            EXPECT_TRUE(SameViewport(p.mapping, 32, 456, 288, -432));
            ++voltPoints;
        }
        if (p.pen.color == kSpeciesA || p.pen.color == kSpeciesB) {
            // The right half starts at 320, and the same inset of 32 puts its origin at 352.
            EXPECT_TRUE(SameViewport(p.mapping, 352, 456, 288, -432));
            ++profilePoints;
        }
    }
    // Without these two counts the loop would pass on a page where no curve was drawn.
    EXPECT_GT(voltPoints, 0u);
    EXPECT_GT(profilePoints, 0u);

    // The legend: the caption in the voltammogram's colour, each species in its own.
    auto textColour = [&](const std::string& text) {
        for (const auto& p : dc.Primitives())
            if (p.kind == Kind::Text && p.text == text) return p.textColor;
        // RGB fills only the low 24 bits, so this value equals no real colour and a missing text
        // fails the comparison.
        return COLORREF(0xFFFFFFFF);
    };
    EXPECT_EQ(textColour("Species:"), kVoltColour);
    EXPECT_EQ(textColour("A"), kSpeciesA);
    EXPECT_EQ(textColour("B"), kSpeciesB);

    // One status line per step, in the diffusive form with three-digit exponents.
    const std::vector<std::string> status = StatusTexts(dc);
    ASSERT_EQ(status.size(), 1000u);
    EXPECT_EQ(status.front().rfind("Seg = 1  E = +0.299V  i = ", 0), 0u) << status.front();
    EXPECT_NE(status.front().find("e-0"), std::string::npos) << status.front();
    // The lines are written opaquely over each other, so trailing blanks cover the end of a longer
    // predecessor.
    EXPECT_EQ(status.front().back(), ' ');
    // At 1 mV a step from 0.3 V, the 500th point (index 499) reaches the lower limit of -0.2 V;
    // the next one already belongs to the return segment.
    EXPECT_EQ(status[499].rfind("Seg = 1  E = -0.200V  i = ", 0), 0u) << status[499];
    EXPECT_EQ(status[500].rfind("Seg = 2  E = -0.199V  i = ", 0), 0u) << status[500];

    // The current axis starts at +-1e-15 A and widens in 2-5-10 steps only. The peak,
    // ip = 0.4463 F A C sqrt(F v D / RT) = 2.69e-4 A, ends it at 5e-4 A.
    const double F = 96485.3, RT = 8.31451 * 298.15;
    // The Randles-Sevcik peak of a reversible one-electron wave for 1 cm^2, 1e-6 mol/cm^3, 0.1 V/s
    // and 1e-5 cm^2/s: 0.04306 x 0.00624 = 2.69e-4 A.
    const double ip = 0.4463 * F * 1.0 * 1e-6 * std::sqrt(F * 0.1 * 1e-5 / RT);
    EXPECT_NEAR(e.largest, ip, 0.01 * ip);
    ASSERT_GE(e.scales.size(), 3u);
    EXPECT_FLOAT_EQ(e.scales.front(), 1e-15f);
    EXPECT_FLOAT_EQ(e.scales.back(), 5e-4f);
    for (size_t k = 0; k < e.scales.size(); ++k) {
        // The 1e-6 keeps a float just under a power of ten, such as 1e-15f may be, from falling
        // into the decade below. For 5e-4 the logarithm is -3.30, the decade 1e-4 and the mantissa
        // 5.
        const double decade = std::pow(10.0, std::floor(std::log10(double(e.scales[k])) + 1e-6));
        const double mantissa = e.scales[k] / decade;
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-4 || std::fabs(mantissa - 2) < 1e-4 ||
                    std::fabs(mantissa - 5) < 1e-4)
            << e.scales[k];
        if (k > 0) {
            EXPECT_GT(e.scales[k], e.scales[k - 1]);
        }
    }
}

TEST_F(CvSimDisplayTest, WithoutProfilesTheVoltammogramTakesThePage) {
    CCvSimEngine e;
    ReversibleE(e);
    e.m_bShowProfile = 0;
    ASSERT_EQ(e.Run(dc), 1);
    size_t points = 0;
    for (const auto& p : dc.Primitives()) {
        EXPECT_FALSE(p.kind == Kind::Text && p.text == "Species:");
        if ((p.kind == Kind::Line || p.kind == Kind::Polyline) && p.pen.color == kVoltColour) {
            // With no panels selected the full-page mapping stays in force: origin at the
            // lower-left corner, 640 wide and 480 high.
            EXPECT_TRUE(SameViewport(p.mapping, 0, 480, 640, -480));
            ++points;
        }
    }
    EXPECT_GT(points, 0u);
    EXPECT_EQ(StatusTexts(dc).size(), 1000u);
}

// In a document that shows its currents per cm^2 the live plot shows the simulated current
// so too, titled and written as the stored result will be.
TEST_F(CvSimDisplayTest, PerAreaDocumentsSeeTheCurrentPerSquareCentimetre) {
    // Both passes ask for current density and differ only in the electrode area, so the area alone
    // decides whether the current is divided.
    for (float area : {0.0f, 0.1f}) {
        CCvSimEngine e;
        ReversibleE(e);
        e.m_bShowProfile = 0;
        EcParamBlock shownAs;
        shownAs.TechniqueId = 0, shownAs.CurrentDensity = 1, Disp::ElectrodeArea(shownAs) = area;
        e.m_shown = ShownQuantityOf(shownAs).area;
        RecordingDrawContext page{640, 480};
        ASSERT_EQ(e.Run(page), 1);
        const std::vector<std::string> status = StatusTexts(page);
        ASSERT_FALSE(status.empty());
        const std::string& last = status.back();
        // 0.1 cm^2: per area; an area of 0 divides nothing and says A.
        EXPECT_EQ(last.find("A/cm^2") != std::string::npos, area != 0) << last;
        bool density = false;
        for (const auto& p : page.Primitives())
            if (p.kind == Kind::Text && p.text.find("Current Density") != std::string::npos) density = true;
        EXPECT_EQ(density, area != 0);
        // Skips the four characters of "i = "; stod then stops at the unit that follows the
        // number.
        const double shown = std::stod(last.substr(last.find("i = ") + 4));
        const double stored = e.m_current[size_t(e.m_nPoints - 1)];
        // The stored current stays in amperes: at 0.1 cm^2 the shown figure is ten times the
        // stored one. The relative tolerance of 1e-3 allows for the rounding of the printed text.
        EXPECT_NEAR(shown, area != 0 ? stored / area : stored, std::fabs(stored / (area ? area : 1)) * 1e-3);
    }
}

TEST_F(CvSimDisplayTest, ProfilesAreRedrawnEveryTenMillivolts) {
    struct Case {
        const char* name;
        int system;
        float sampleInterval;
        // The run sweeps 0.5 V down and 0.5 V back. At 1 mV that is 1000 steps and a redraw every
        // tenth, so 100; at 20 mV it is 50 steps with a redraw at each.
        int redraws;  // profile panel clears over the whole run
    };
    // 1 mV steps: every trunc(0.0101 / 0.001) = 10 steps; 20 mV steps: every step.
    const Case cases[] = {
        {"diffusive, 1 mV", 0, 0.001f, 100},
        {"diffusive, 20 mV", 0, 0.02f, 50},
        {"surface, 1 mV", 1, 0.001f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDrawContext rec(640, 480);
        CCvSimEngine e;
        ReversibleE(e, c.system);
        e.m_in.m_sampleInterval = c.sampleInterval;
        ASSERT_EQ(e.Run(rec), 1);
        int clears = 0;
        // A fill under the right half's viewport stands for one profile redraw. Widening the
        // current axis selects the left panel before it clears, so it does not add to this count.
        for (const auto& p : rec.Primitives())
            if (p.kind == Kind::FillRect && SameViewport(p.mapping, 352, 456, 288, -432)) ++clears;
        EXPECT_EQ(clears, c.redraws);
        const std::vector<std::string> status = StatusTexts(rec);
        ASSERT_FALSE(status.empty());
        // The surface form has a comma after the segment.
        EXPECT_EQ(status[0].rfind(c.system == 1 ? "Seg = 1, E = " : "Seg = 1  E = ", 0), 0u)
            << status[0];
        if (c.system != 1) continue;
        // On the surface each species is a level line at its surface fraction.
        int levels = 0;
        // For a surface system DrawProfiles plots just two points per species, at distance 0 and 1
        // with the same fraction. Each redraw therefore leaves one horizontal line in species A's
        // colour.
        for (const auto& p : rec.Primitives()) {
            if (p.kind != Kind::Line || p.pen.color != kSpeciesA) continue;
            ASSERT_EQ(p.logical.size(), 2u);
            EXPECT_EQ(p.logical[0].y, p.logical[1].y);
            EXPECT_LT(p.logical[0].x, p.logical[1].x);
            ++levels;
        }
        EXPECT_EQ(levels, c.redraws);
    }
}

TEST_F(CvSimDisplayTest, AxisDirectionsFollowTheConventionsAndInvertOptions) {
    struct Case {
        int technique, positiveLeft, flipX, positiveUp, flipY;
        int xReversed, yReversed;
    };
    // Techniques 0 and 1 follow the plotting conventions, and the invert option then flips the
    // result: positive left gives 1, and with flipX 0. Technique 4 ignores the conventions, so its
    // expected values are simply flipX and flipY.
    const Case cases[] = {
        {0, 1, 0, 1, 0, 1, 0}, {0, 1, 1, 1, 1, 0, 1}, {1, 1, 0, 0, 0, 1, 1},
        {1, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 1}, {4, 1, 0, 0, 0, 0, 0},
        {4, 1, 1, 0, 1, 1, 1}, {4, 0, 0, 1, 1, 0, 1},
    };
    // Both answers depend only on these five fields, so no run or drawing context is needed.
    for (const Case& c : cases) {
        CCvSimEngine e;
        e.m_technique = c.technique;
        e.m_bPotentialPositiveLeft = c.positiveLeft;
        e.m_bFlipX = c.flipX;
        e.m_bCurrentPositiveUp = c.positiveUp;
        e.m_bFlipY = c.flipY;
        EXPECT_EQ(e.IsPotentialAxisReversed(), c.xReversed) << c.technique << c.positiveLeft << c.flipX;
        EXPECT_EQ(e.IsCurrentAxisReversed(), c.yReversed) << c.technique << c.positiveUp << c.flipY;
    }
}

TEST_F(CvSimDisplayTest, CurrentAxisWidensOnlyPastItsFullScale) {
    struct Case {
        float fullScale, value, newScale;
        bool redrawn;
    };
    const Case cases[] = {
        {1e-6f, 3.2e-6f, 5e-6f, true},
        {1e-6f, 1.5e-6f, 2e-6f, true},
        {1e-6f, -6e-6f, 1e-5f, true},
        {1e-6f, 1.000005e-6f, 1e-6f, false},  // within 1.00001 x full scale: folded instead
        {1e-15f, 0.0f, 1e-15f, false},
    };
    // AutoscaleCurrent is called directly here, without Run, so the client size, the starting
    // scale and the drawing tools have to be set up by hand first.
    for (const Case& c : cases) {
        RecordingDrawContext rec(640, 480);
        CCvSimEngine e;
        ReversibleE(e);
        e.m_clientWidth = 640;
        e.m_clientHeight = 480;
        e.m_currentFullScale = c.fullScale;
        e.CreateTools(rec);
        e.AutoscaleCurrent(rec, c.value);
        EXPECT_FLOAT_EQ(e.m_currentFullScale, c.newScale) << c.value;
        // The context is new for each case, so any rectangle in it comes from the axis being drawn
        // again. Below the threshold the call returns before it draws.
        EXPECT_EQ(rec.Count(Kind::Rectangle) > 0, c.redrawn) << c.value;
        e.ReleaseTools(rec);
    }
}

TEST(CurrentFullScale, RisesInTwoFiveTenSteps) {
    const struct {
        float value, scale;
    } cases[] = {
        {3.2e-6f, 5e-6f}, {1.5e-6f, 2e-6f}, {6e-6f, 1e-5f}, {-2.6e-4f, 5e-4f}, {0.0f, 1e-15f},
        {NAN, 1e-15f},
    };
    // The sign is ignored, so -2.6e-4 gives 5e-4, while zero and NaN both fall back to the
    // smallest scale, 1e-15.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CurrentFullScaleFor(c.value), c.scale) << c.value;
}

TEST_F(CvSimDisplayTest, ContextIsLeftAsFoundOnEveryPath) {
    struct Case {
        const char* name;
        float lowE;
        int stopAt;  // stop check that raises Stop (0: none)
        int ran;
    };
    // Stopping at the 40th check still counts as a run and returns 1. A lower limit of 0.295 V
    // leaves a window of only 5 mV below the 0.3 V start, and Run then returns 0.
    const Case cases[] = {
        {"complete", -0.2f, 0, 1},
        {"stopped", -0.2f, 40, 1},
        {"window refused", 0.295f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDrawContext rec(640, 480);
        // These settings are deliberately unusual, so that a context put back to plain defaults
        // instead of its earlier state would show up as a difference.
        rec.SetMapMode(MM_ANISOTROPIC);
        rec.SetViewportOrg(3, 4);
        rec.SelectPen(LogPen{PS_DOT, 2, RGB(9, 9, 9)});
        rec.SetTextColor(RGB(7, 7, 7));
        rec.SetBkMode(TRANSPARENT);
        rec.MoveTo(11, 12);
        const DrawState before = rec.SaveState();
        int checks = 0;
        // The stopped case leaves this flag raised, which would end the following case too.
        g_bStopRun = 0;
        SetPumpHook([&] {
            if (c.stopAt && ++checks == c.stopAt) g_bStopRun = 1;
        });
        CCvSimEngine e;
        ReversibleE(e);
        e.m_in.m_lowE = c.lowE;
        EXPECT_EQ(e.Run(rec), c.ran);
        EXPECT_TRUE(SameState(before, rec.SaveState()));
        // The hook holds references to checks and c, which end with this pass of the loop.
        SetPumpHook({});
    }
    ui.boxes.clear();
}
