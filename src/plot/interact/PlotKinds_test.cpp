// The Data lists and the margin stepping limit of each technique.
#include <gtest/gtest.h>

#include "plot/interact/GraphOptions.h"
#include "plot/interact/PlotKinds.h"

namespace {

// One expected outcome: the technique number, the four channel flags as they are copied into the
// inputs below, the number of list rows and the highest kind for stepping.
struct KindCase {
    const char* name;
    int technique, A, V, Q, R;
    size_t rows;
    int last;
};

}  // namespace

// The limit is checked apart from the row count because they need not match: a CV with voltage and
// QCM has 11 rows but steps only to 2, and chronoamperometry with two currents has 3 rows and
// steps to 1.
TEST(PlotKinds, RowsAndLastKindOfTheOfferedTechniques) {
    // clang-format off
    const KindCase cases[] = {
        {"CV alone",           0, 0, 0, 0, 0,  0,  0},
        {"CV two currents",    0, 1, 0, 0, 0,  3,  2},
        {"CV voltage",         0, 0, 1, 0, 0,  3,  2},
        {"CV QCM",             0, 0, 0, 1, 0,  8,  7},
        {"CV QCM resistance",  0, 0, 0, 1, 1, 10,  9},
        {"CV voltage and QCM", 0, 0, 1, 1, 0, 11,  2},
        {"CV voltage, QCM, R", 0, 0, 1, 1, 1, 13,  2},
        {"LSV alone",          1, 0, 0, 0, 0,  5,  3},
        {"LSV QCM",            1, 0, 0, 1, 0,  8,  7},
        {"Tafel",              3, 0, 0, 0, 0,  3,  2},
        {"CA alone",           4, 0, 0, 0, 0,  3,  1},
        {"CA two currents",    4, 1, 0, 0, 0,  3,  1},
        {"CA voltage",         4, 0, 1, 0, 0,  4,  3},
        {"CA QCM",             4, 0, 0, 1, 0,  6,  5},
        {"CA QCM resistance",  4, 0, 0, 1, 1,  8,  7},
        {"CC",                 5, 0, 0, 0, 0,  2,  1},
        {"BE",                12, 0, 0, 0, 0,  3,  2},
        {"IMP",               14, 0, 0, 0, 0, 15, 14},
        {"IMPT",              17, 0, 0, 0, 0, 17, 16},
        {"OCPT",              26, 0, 0, 0, 0,  3,  2},
        {"OCPT QCM",          26, 0, 0, 1, 0,  7,  6},
        {"OCPT QCM R",        26, 0, 0, 1, 1,  9,  8},
        {"IMPE",              28, 0, 0, 0, 0, 19, 18},
    };
    // clang-format on
    for (const KindCase& c : cases) {
        PlotKindInputs in;
        in.technique = c.technique;
        in.auxCurrent = c.A, in.auxVoltage = c.V, in.auxSignalOn = c.Q, in.auxResistance = c.R;
        const std::vector<std::string> rows = DataListRows(in);
        EXPECT_EQ(rows.size(), c.rows) << c.name;
        // The margin double click never steps past the list.
        EXPECT_EQ(LastPlotKind(in), c.last) << c.name;
        // A plain CV has no rows and a limit of 0, and 0 < 0 would fail, so the bound is checked
        // only where there is something to step.
        if (c.last > 0) {
            EXPECT_LT(size_t(c.last), rows.size()) << c.name;
        }

        // The options dialog's settings reach the limit from their own fields; the same flags must
        // give the same answer as LastPlotKind.
        GraphOptionSettings s;
        s.m_iTechnique = c.technique;
        s.m_bAuxCurrent = c.A, s.m_bAuxVoltage = c.V, s.m_bAuxSignalOn = c.Q;
        s.m_bAuxResistance = c.R;
        s.FindLastPlotKind();
        EXPECT_EQ(s.lastPlotKind, c.last) << c.name;
    }
}

// Pins texts at fixed positions as well as counts, since a kind is stored as a row index and a
// reordered list would change what it selects.
TEST(PlotKinds, ListTextsAndTheSecondLists) {
    PlotKindInputs imp;
    imp.technique = 14;
    const std::vector<std::string> rows = DataListRows(imp);
    EXPECT_EQ(rows.front(), "Nyquist:   Z\"  -  Z'");
    EXPECT_EQ(rows[4], "Interactive 3D Plot - log freq");
    EXPECT_EQ(rows.back(), "Interactive 3D Graphics");
    PlotKindInputs cv;
    // The technique stays at its default 0, the CV. Voltage fills rows 0 to 2, which puts the
    // first QCM row at index 3.
    cv.auxVoltage = cv.auxSignalOn = 1;
    EXPECT_EQ(DataListRows(cv)[3], "Current - E");  // the QCM block after the voltage rows
    PlotKindInputs sweepStep;
    sweepStep.technique = 27;
    sweepStep.auxVoltage = 1;
    // An auxiliary voltage empties the first list of the sweep-step form and fills the second;
    // both halves are checked.
    EXPECT_TRUE(DataListRows(sweepStep).empty());
    EXPECT_EQ(Data2ListRows(sweepStep), (std::vector<std::string>{"Current", "voltage"}));
    PlotKindInputs acv;
    acv.technique = 9;
    acv.auxCurrent = 1;
    EXPECT_EQ(Data2ListRows(acv).size(), 3u);
    // An impedance has no second list, whichever channels are on.
    EXPECT_TRUE(Data2ListRows(imp).empty());
    EXPECT_EQ(ProbeViewRows().size(), 10u);
}
