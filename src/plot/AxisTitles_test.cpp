/*
 * Pins down the axis titles and units that CGraphDraw::SetAxisTitles writes for combinations of
 * technique, data selector and option flags. Most tests are tables: Titled turns a row into a
 * fresh drawer and runs SetAxisTitles on it, then Check compares the four resulting strings with
 * the row. Cases that depend on fields a row cannot carry, such as processing steps, Fourier
 * options or the panel number, build their drawers by hand. Application globals are the only state
 * shared between tests, and the fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "plot/GraphDraw.h"
#include "results/ProcessedQuantity.h"

namespace {

// Each value is a separate bit, so a row can combine options with |, and Titled unpacks them into
// the drawer's fields. I | Q is 8 + 2 = 10, which turns on m_bAuxCurrent and m_bQcm together. A
// new flag needs the next free bit and its own line in Titled, or rows using it would test nothing
// extra.
enum Flag { D = 1, Q = 2, V = 4, I = 8, REF = 16, LIVE = 32, INV = 64 };

// Rows are filled by position: technique, data selector, flags, then title and unit for X and for
// Y. Write "" where an axis has no unit, because a string left off the end of a row would become a
// null pointer.
struct Row {
    int technique, dsp, flags;
    const char *xt, *xu, *yt, *yu;
};

class AxisTitlesTest : public ::testing::Test {
protected:
    // CvTimeDisplayOnlyForStoredPlots writes to GraphPrefs() and restores nothing itself, so it
    // relies on this pair. Resetting on entry as well gives a known start whatever ran earlier in
    // the process.
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
    // Reads only the technique, selector and flags of the row, never the expected strings, so a
    // caller may pass empty ones. The drawer is returned so that the caller can inspect its fields
    // after titling.
    static CGraphDraw Titled(const Row& r) {
        CGraphDraw g;
        g.m_iTechnique = r.technique;
        g.m_iDspData = r.dsp;
        g.m_bCurrentDensity = (r.flags & D) != 0;
        g.m_bQcm = (r.flags & Q) != 0;
        g.m_bAuxVoltage = (r.flags & V) != 0;
        g.m_bAuxCurrent = (r.flags & I) != 0;
        g.m_bEVsRef = (r.flags & REF) != 0;
        // The electrode name is set on every row, even without REF. Rows expecting a plain "V"
        // therefore also prove that the name stays out of the unit until m_bEVsRef is on.
        g.m_strRefElectrode = "Ag/AgCl";
        g.m_bLivePlot = (r.flags & LIVE) != 0;
        g.m_bInvertCurrent = (r.flags & INV) != 0;
        g.SetAxisTitles();
        return g;
    }
    // Uses EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after
    // it. A new drawer for each row keeps flags from carrying over.
    static void Check(const Row* rows, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const Row& r = rows[i];
            CGraphDraw g = Titled(r);
            // Identifies the failing row, as every row fails at the same source lines. The row {4,
            // 2, Q | V} is reported as "technique 4 data 2 flags 6".
            const std::string where = "technique " + std::to_string(r.technique) + " data " +
                                      std::to_string(r.dsp) + " flags " +
                                      std::to_string(r.flags);
            EXPECT_EQ(g.m_strXTitle, r.xt) << where;
            EXPECT_EQ(g.m_strXUnit, r.xu) << where;
            EXPECT_EQ(g.m_strYTitle, r.yt) << where;
            EXPECT_EQ(g.m_strYUnit, r.yu) << where;
        }
    }
};

}  // namespace

// The selector alone does not decide the title: data 3 gives "Delta Mass" with Q but falls back to
// "Current" without it. Data 11 swaps the axes, putting the log of the current on X and the
// potential on Y.
TEST_F(AxisTitlesTest, CvAndLsv) {
    const Row rows[] = {
        {0, 0, 0, "Potential", "V", "Current", "A"},
        {0, 0, D, "Potential", "V", "Current Density", "(A/cm^2)"},
        {0, 0, REF, "Potential", "V vs Ag/AgCl", "Current", "A"},
        {1, 1, V, "Potential", "V", "Voltage", "V"},
        {1, 1, Q, "Potential", "V", "Charge", "C"},
        {0, 1, 0, "Potential", "V", "Current", "A"},
        {0, 2, Q, "Potential", "V", "Delta Freq", "Hz"},
        {0, 3, Q, "Potential", "V", "Delta Mass", "g"},
        {0, 3, 0, "Potential", "V", "Current", "A"},
        {0, 8, 0, "Potential", "V", "Resistance", "ohm"},
        {0, 20, Q, "Potential", "V", "Delta Freq", "Hz"},
        {0, 20, D, "Potential", "V", "Current", "A"},
        {0, 21, V, "Potential", "V", "Voltage", "V"},
        {0, 21, 0, "Potential", "V", "Current", "A"},
        // Aux current stops the data rules, unless QCM clears it first.
        {0, 8, I, "Potential", "V", "Current", "A"},
        {0, 2, I | Q, "Potential", "V", "Delta Freq", "Hz"},
        {1, 10, 0, "Potential", "V", "Power", "W"},
        {1, 10, D, "Potential", "V", "Power Density", "(W/cm^2)"},
        {1, 11, 0, "Log (i)", "", "Potential", "V"},
        {1, 11, D, "Log (i/cm^2)", "", "Potential", "V"},
    };
    Check(rows, std::size(rows));

    // Check discards its drawers, so this one is kept to look at the flag itself. The matching
    // title alone would not show that SetAxisTitles had cleared m_bAuxCurrent.
    CGraphDraw qcm = Titled({0, 0, Q | I, "", "", "", ""});
    EXPECT_EQ(qcm.m_bAuxCurrent, 0);
}

TEST_F(AxisTitlesTest, CvTimeDisplayOnlyForStoredPlots) {
    // Has to be set before Check, which does the titling. It then applies to every row, so the
    // last two show what ignores it: a live plot and technique 3. With time on X, REF has no
    // effect on the unit.
    GraphPrefs().cvTimeDisplay = 1;
    const Row rows[] = {
        {0, 0, 0, "Time", "sec", "Current", "A"},
        {1, 0, REF, "Time", "sec", "Current", "A"},
        {0, 0, LIVE, "Potential", "V", "Current", "A"},
        {3, 2, 0, "Potential", "V", "Current", "A"},
    };
    Check(rows, std::size(rows));
}

// Logarithmic titles mostly carry the unit inside the title and leave the unit string empty. REF
// follows the potential to whichever axis holds it: Y for technique 26 data 0, X for data 2. When
// Q and V are both set, as in {4, 2, Q | V}, the voltage title wins.
TEST_F(AxisTitlesTest, TafelChronoAndBulk) {
    const Row rows[] = {
        {3, 0, 0, "Potential", "V", "log(Current/A)", ""},
        {3, 0, D, "Potential", "V", "log(Current Density/(A/cm^2))", ""},
        {3, 1, REF, "log(Current/A)", "", "Potential", "V vs Ag/AgCl"},
        {3, 1, D, "log(Current Density/(A/cm^2))", "", "Potential", "V"},
        {3, 2, D, "Potential", "V", "Current Density", "(A/cm^2)"},
        {4, 0, 0, "Time", "sec", "Current", "A"},
        {4, 1, 0, "1/Sqrt(time/sec)", "", "Current", "A"},
        {4, 0, D, "Time", "sec", "Current Density", "(A/cm^2)"},
        {4, 1, D, "1/Sqrt(time/sec)", "", "Current", "A"},  // Cottrell plots measured currents
        {4, 2, 0, "Time", "sec", "Log Current", ""},
        {4, 2, Q, "Time", "sec", "Delta Freq", "Hz"},
        {4, 2, Q | V, "Time", "sec", "Voltage", "V"},
        {4, 2, I, "Time", "sec", "Current", "A"},
        {4, 3, Q, "Time", "sec", "Delta Mass", "g"},
        {4, 6, 0, "Time", "sec", "Resistance", "ohm"},
        {4, 20, 0, "Time", "sec", "Current", "A"},
        {4, 21, V, "Time", "sec", "Voltage", "V"},
        {5, 0, 0, "Time", "sec", "Charge", "C"},
        {5, 1, 0, "Sqrt(time/sec)", "", "Charge", "C"},
        {5, 0, D, "Time", "sec", "Charge Density", "(C/cm^2)"},
        {5, 1, D, "Sqrt(time/sec)", "", "Charge", "C"},  // Anson plots measured charges
        {12, 0, 0, "Time", "sec", "Charge", "C"},
        {12, 1, 0, "Time", "sec", "Current", "A"},
        {12, 2, 0, "Time", "sec", "log(Current/A)", ""},
        {12, 20, 0, "Time", "sec", "Relative Current", ""},
        {26, 0, REF, "Time", "sec", "Potential", "V vs Ag/AgCl"},
        {26, 1, 0, "Time", "sec", "dE/dt (V/s)", ""},
        {26, 2, REF, "Potential", "V vs Ag/AgCl", "dt/dE (s/V)", ""},
        {26, 3, Q, "Time", "sec", "Delta Freq", "Hz"},
        {26, 4, Q, "Time", "sec", "Delta Mass", "g"},
        {26, 7, 0, "Time", "sec", "Resistance", "ohm"},
        {26, 20, 0, "Time", "sec", "Potential", "V"},
        {26, 21, V, "Time", "sec", "Voltage", "V"},
    };
    Check(rows, std::size(rows));
}

// Techniques 17 and 28 share most selectors but plot over time and potential respectively. They
// part at some: data 17 is "Current" for the first and "1/(Cs*Cs)" for the second. With D an
// impedance is multiplied by area, giving ohm cm^2, whereas a current is divided by it. Strings
// are compared exactly, so the uneven spacing in titles such as "-Z \"/ ohm" is part of what is
// expected.
TEST_F(AxisTitlesTest, Impedance) {
    const Row rows[] = {
        {14, 0, 0, "Z'", "ohm", "-Z\"", "ohm"},
        {14, 0, D, "Z'", "ohm cm^2", "-Z\"", "ohm cm^2"},
        {14, 1, 0, "log (Freq/Hz)", "", "log (Z/ohm)", ""},
        {14, 2, D, "log (Freq/Hz)", "", "log (Z/ohm cm^2)", ""},
        {14, 3, 0, "log (Freq/Hz)", "", "-Phase", "deg"},
        {14, 4, 0, "log (Freq/Hz)", "", "Current", "A"},
        {14, 5, 0, "log (Freq/Hz)", "", "log (Z\" & Z')", ""},
        {14, 6, 0, "log (Freq/Hz)", "", "log (Y)", ""},
        {14, 7, 0, "Y'", "", "Y\"", ""},
        {14, 8, 0, "1 / Sqrt (w)", "", "Z\" & Z'", "ohm"},
        {14, 9, 0, "w Z\"", "", "Z'", "ohm"},
        {14, 10, 0, "Z\" / w", "", "Z'", "ohm"},
        {14, 11, 0, "Sqrt (w)", "", "cot (Phase)", ""},
        {14, 12, 0, "1 / w Z'", "", "-1 / w Z\"", ""},
        {14, 13, 0, "Y' / w", "", "Y\" / w", ""},
        {14, 50, 0, "log (Freq/Hz)", "", "Z' / ohm", ""},
        {14, 51, 0, "log (Freq/Hz)", "", "-Z \"/ ohm", ""},
        {17, 0, 0, "Time", "sec", "log (Z/ohm)", ""},
        {17, 0, D, "Time", "sec", "log (Z/ohm cm^2)", ""},
        {28, 0, D, "Potential", "V", "log (Z/ohm cm^2)", ""},
        {28, 0, REF, "Potential", "V", "log (Z/ohm)", ""},
        {17, 1, 0, "Time", "sec", "-Phase", "deg"},
        {17, 2, D, "Time", "sec", "Z", "ohm cm^2"},
        {28, 3, 0, "Potential", "V", "Z'", "ohm"},
        {28, 4, D, "Potential", "V", "Z\"", "ohm cm^2"},
        {17, 5, 0, "Time", "sec", "Z\" & Z'", "ohm"},
        {28, 6, 0, "Potential", "V", "log (Z\" & Z')", ""},
        {17, 7, 0, "Time", "sec", "log (Y/mho)", ""},
        {28, 8, 0, "Potential", "V", "Y", "mho"},
        {17, 9, 0, "Time", "sec", "Y'", "mho"},
        {28, 10, 0, "Potential", "V", "Y\"", "mho"},
        {17, 11, 0, "Time", "sec", "Y\" & Y'", "mho"},
        {28, 12, 0, "Potential", "V", "log (Y\" & Y')", ""},
        {17, 13, D, "Time", "sec", "Rs", "ohm"},
        {28, 13, D, "Potential", "V", "Rs", "ohm cm^2"},
        {17, 14, 0, "Time", "sec", "Cs", "F"},
        {28, 15, D, "Potential", "V", "Rp", "ohm cm^2"},
        {17, 16, 0, "Time", "sec", "Cp", "F"},
        {17, 17, 0, "Time", "sec", "Current", "A"},
        {28, 17, 0, "Potential", "V", "1/(Cs*Cs)", "F^-2"},
        {28, 18, 0, "Potential", "V", "1/(Cp*Cp)", "F^-2"},
        {17, 50, 0, "Time", "sec", "Z' / ohm", ""},
        {28, 50, 0, "Potential", "V", "log Z'/ohm", ""},
        {28, 50, D, "Potential", "V", "log Z' / ohm cm^2", ""},
        {17, 51, 0, "Time", "sec", "-Z \"/ ohm", ""},
        {28, 51, D, "Potential", "V", "log -Z\" / ohm cm^2", ""},
    };
    Check(rows, std::size(rows));
}

// Integer and half-order steps add up to a net order that picks name and unit. A semi-integral
// counts as -1/2 and a second derivative as 2, which leaves 3/2 and the unit A/s^3/2. An integral
// with a derivative nets 0, so the plain "Current" in A returns. Of two derivative flags, the
// higher one names the result.
TEST_F(AxisTitlesTest, ProcessingRules) {
    struct Case {
        int technique;
        // A plain function pointer, so the lambdas in the table cannot capture anything. Each one
        // changes only the fields its case is about and leaves the others as the constructor set
        // them.
        void (*set)(CGraphDraw&);
        const char *yt, *yu;
    } cases[] = {
        {0, [](CGraphDraw& g) { g.m_bDerivative = 1; }, "Derivative", "A/s"},
        {4, [](CGraphDraw& g) { g.m_bDerivative = 1; }, "Derivative", "A/s"},
        {14, [](CGraphDraw& g) { g.m_bDerivative = 1; }, "Derivative", ""},
        // A part of an impedance series is titled by what the step made of it, over the
        // series' X; a form worked out from both parts is titled by the step alone.
        {17, [](CGraphDraw& g) { g.m_iDspData = 3, g.m_b2ndDerivative = 1; }, "Z' 2nd Derivative", "ohm/s^2"},
        {28, [](CGraphDraw& g) { g.m_iDspData = 4, g.m_bDerivative = 1; }, "Z\" Derivative", "ohm/V"},
        {17, [](CGraphDraw& g) { g.m_iDspData = 4, g.m_bCurrentDensity = 1, g.m_bDerivative = 1; },
         "Z\" Derivative", "ohm cm^2/s"},
        {17, [](CGraphDraw& g) { g.m_bDerivative = 1; }, "Derivative", ""},
        {0, [](CGraphDraw& g) { g.m_bIntegral = 1; }, "Charge", "C"},
        {3, [](CGraphDraw& g) { g.m_bIntegral = 1; }, "Integral", ""},
        {0, [](CGraphDraw& g) { g.m_bIntegral = 1, g.m_bDerivative = 1; }, "Current", "A"},
        {0, [](CGraphDraw& g) { g.m_b3rdDerivative = 1; }, "3rd Derivative", "A/s^3"},
        {0, [](CGraphDraw& g) { g.m_b2ndDerivative = g.m_b5thDerivative = 1; }, "5th Derivative", "A/s^5"},
        {0, [](CGraphDraw& g) { g.m_bSemiIntegral = 1; }, "Semi Integral", "A s^1/2"},
        {0, [](CGraphDraw& g) { g.m_bSemiDerivative = 1; }, "Semi Derivative", "A/s^1/2"},
        // A derivative of semi-integrated data is named by the net order of both steps: a
        // semi-derivative; one no name fits is titled by its unit.
        {0, [](CGraphDraw& g) { g.m_bSemiIntegral = 1, g.m_bDerivative = 1; }, "Semi Derivative", "A/s^1/2"},
        {0, [](CGraphDraw& g) { g.m_bSemiIntegral = 1, g.m_b2ndDerivative = 1; }, "Unnamed Quantity", "A/s^3/2"},
        // A chain the drawer was given wins over the flags: a derivative of a derivative.
        {0, [](CGraphDraw& g) { g.m_bDerivative = 1, g.m_nQuantityChain = [] {
             // The seven entries not listed are zero, so only index 1 is set. Going by
             // m_bDerivative alone this case would read "Derivative" in A/s, like the first in the
             // table, so A/s^2 shows that the chain was used.
             const int flags[9] = {0, 1};
             return EncodeChain(ProcessingChain{-4}, flags, false);
         }(); }, "2nd Derivative", "A/s^2"},
        {0, [](CGraphDraw& g) { g.m_bDerivative = g.m_bYMath = 1; }, "Math Operation of Derivative", ""},
        // Processed values per area keep the area in their unit.
        {0, [](CGraphDraw& g) { g.m_bCurrentDensity = g.m_bPerArea = 1, g.m_bDerivative = 1; },
         "Derivative", "(A/(cm^2 s))"},
        {4, [](CGraphDraw& g) { g.m_bCurrentDensity = g.m_bPerArea = 1, g.m_bIntegral = 1; },
         "Charge Density", "(C/cm^2)"},
        {5, [](CGraphDraw& g) { g.m_bCurrentDensity = g.m_bPerArea = 1, g.m_bDerivative = 1; },
         "Derivative", "(C/(cm^2 s))"},
        {0, [](CGraphDraw& g) { g.m_bCurrentDensity = g.m_bPerArea = 1, g.m_bSemiIntegral = 1; },
         "Semi Integral", "(A s^1/2/cm^2)"},
        {0, [](CGraphDraw& g) { g.m_bSemiIntegral = 1, g.m_bSemiDerivative = 1; }, "Current", "A"},
        {0, [](CGraphDraw& g) { g.m_bDimensionless = 1; }, "Dimensionless Current", ""},
        // A spectrum's coefficients are in the unit of the signal transformed, never per area.
        {0, [](CGraphDraw& g) { g.m_bFourier = 1, g.m_iFtYAxis = 0, g.m_iFtPart = 2; },
         "FT Imag Coefficient", "A"},
        {0, [](CGraphDraw& g) { g.m_bFourier = 1, g.m_iFtYAxis = 1, g.m_iFtPart = 1; },
         "log (FT Real Coefficient/A)", ""},
        {5, [](CGraphDraw& g) { g.m_bCurrentDensity = g.m_bFourier = 1, g.m_iFtYAxis = 0; },
         "FT Coefficient", "C"},
        {0, [](CGraphDraw& g) { g.m_bDerivative = g.m_bFourier = 1, g.m_iFtYAxis = 0; },
         "FT Coefficient", "A/s"},
        {14, [](CGraphDraw& g) { g.m_bFourier = 1, g.m_iFtYAxis = 1; }, "log (FT Coefficient)", ""},
    };
    for (const auto& c : cases) {
        CGraphDraw g;
        g.m_iTechnique = c.technique;
        // Runs before SetAxisTitles because it supplies the flags the titles depend on. Only the Y
        // strings are compared here; the X axis is left to the other tables and the blocks below.
        c.set(g);
        g.SetAxisTitles();
        EXPECT_EQ(g.m_strYTitle, c.yt) << c.yt;
        EXPECT_EQ(g.m_strYUnit, c.yu) << c.yt;
    }

    // Covers the transformed X axis, whose unit is the reciprocal of the original one: potential
    // in V becomes 1/V. Neither m_iFtYAxis nor m_iFtPart is set, so the log title without "Real"
    // or "Imag" depends on the constructor's defaults.
    CGraphDraw ft;
    ft.m_bFourier = 1;
    ft.m_iFtXAxis = 2;
    ft.SetAxisTitles();
    EXPECT_EQ(ft.m_strXTitle, "FT Component");
    EXPECT_EQ(ft.m_strXUnit, "(1/V)");
    // The coefficients of a CV's current are in amperes.
    EXPECT_EQ(ft.m_strYTitle, "log (FT Coefficient/A)");

    // With both flags on, the two axes become relative quantities, rather than gaining the
    // "Dimensionless" prefix that an ordinary current plot gets.
    CGraphDraw profile;
    profile.m_bConcentrationProfile = 1;
    profile.m_bDimensionless = 1;
    profile.SetAxisTitles();
    EXPECT_EQ(profile.m_strXTitle, "Relative Distance");
    EXPECT_EQ(profile.m_strYTitle, "Relative Concentration");
}

// The same technique and selector can mean something else here than in the main plot. Technique 14
// data 0 is log Z over log frequency instead of -Z" over Z', and technique 3 data 0 is a plain
// current instead of its logarithm.
TEST_F(AxisTitlesTest, AuxiliaryPanelHasItsOwnRulesAndNoProcessing) {
    const Row rows[] = {
        {0, 2, V, "Potential", "V", "Voltage", "V"},
        {0, 5, 0, "Potential", "V", "Charge", "C"},
        {0, 7, Q, "Potential", "V", "Delta Mass", "g"},
        {1, 9, 0, "Potential", "V", "Delta Freq", "Hz"},
        {1, 9, Q, "Potential", "V", "Resistance", "ohm"},
        {4, 3, V, "Time", "sec", "Voltage", "V"},
        {4, 7, 0, "Time", "sec", "Delta Freq", "Hz"},
        {14, 0, D, "log (Freq/Hz)", "", "log (Z/ohm cm^2)", ""},
        {14, 1, 0, "log (Freq/Hz)", "", "-Phase", "deg"},
        {26, 5, Q, "Time", "sec", "Delta Freq", "Hz"},
        {26, 0, 0, "Time", "sec", "Potential", "V"},
        {3, 0, 0, "Potential", "V", "Current", "A"},
        {12, 0, 0, "Potential", "V", "Current", "A"},
    };
    // Fills the drawer itself because Titled does not set m_iPanel. Only D, Q and V are unpacked,
    // so I, REF, LIVE or INV in a row of this table would have no effect.
    for (const Row& r : rows) {
        CGraphDraw g;
        g.m_iPanel = 3;
        g.m_iTechnique = r.technique;
        g.m_iDspData = r.dsp;
        g.m_bCurrentDensity = (r.flags & D) != 0;
        g.m_bQcm = (r.flags & Q) != 0;
        g.m_bAuxVoltage = (r.flags & V) != 0;
        g.m_bDerivative = 1;  // no processing rule in this panel
        g.SetAxisTitles();
        EXPECT_EQ(g.m_strXTitle, r.xt) << r.technique << "/" << r.dsp;
        EXPECT_EQ(g.m_strXUnit, r.xu) << r.technique << "/" << r.dsp;
        EXPECT_EQ(g.m_strYTitle, r.yt) << r.technique << "/" << r.dsp;
        EXPECT_EQ(g.m_strYUnit, r.yu) << r.technique << "/" << r.dsp;
    }
}

// Some units are spelled differently from the same quantities in the tables above, "Watt" against
// "W" and "Degree" against "deg", so sharing one unit string between them would fail here. INV
// puts a minus sign before the title and leaves the unit alone.
TEST_F(AxisTitlesTest, TechniquesNotOffered) {
    const Row rows[] = {
        {9, 2, 0, "Potential", "V", "Phase", "Degree"},
        {11, 1, 0, "Time", "sec", "Charge", "C"},
        {15, 3, D, "Charge Density", "(Q/cm^2)", "Potential", "V"},
        {21, 4, 0, "Current", "A", "Power", "Watt"},
        {24, 0, INV, "Distance", "um", "-Current", "A"},
        {37, 5, 0, "Time", "sec", "Current", "A"},
        {46, 3, 0, "Time", "sec", "Log (Current)", ""},
        {35, 0, 0, "Potential", "V", "Current", "A"},
    };
    Check(rows, std::size(rows));
}
