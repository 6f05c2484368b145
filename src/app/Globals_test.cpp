/*
 * Checks that the defaults of the globals can be restored and that the program folder follows the
 * environment. The first two tests spoil a few values, call one default function and compare,
 * including a neighbour that the function must leave alone. The third looks at start values and
 * then at the full reset, and the last one redirects QEL_HOME for its own duration. The fixture
 * resets the globals on both sides of a test, because they are shared by the whole process.
 */
#include "app/Globals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Locations.h"

namespace {

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
};

TEST_F(GlobalsTest, DefaultColorsReplaceWhateverWasSet) {
    g_crBackground = 0;
    g_crGrid = 0x123456;
    // Positions 9 and 15 are the last of their arrays, so a loop that stops one short would be
    // noticed.
    g_crCurve[9] = 0;
    g_crCustom[15] = 0;
    g_nCurveLegend[3] = 4;
    g_nCurveSize[0] = 5;
    g_nGridStyle = 3;
    g_nAxisThickness = 4;
    g_nColorBar = 4;
    SetDefaultColors();
    EXPECT_EQ(g_crBackground, 0xFFFFFFu);
    EXPECT_EQ(g_crGrid, 0x008040u);
    EXPECT_EQ(g_crAxis, 0x800000u);
    EXPECT_EQ(g_crAxisTitle, 0x008000u);
    EXPECT_EQ(g_crCurve[0], 0x0000FFu);
    EXPECT_EQ(g_crCurve[9], 0xC0C000u);
    EXPECT_EQ(g_crCustom[15], 0xFFFFFFu);
    EXPECT_EQ(g_nCurveLegend[3], 0);
    EXPECT_EQ(g_nCurveSize[0], 1);
    EXPECT_EQ(g_nGridStyle, 0);
    EXPECT_EQ(g_nAxisThickness, 1);
    EXPECT_EQ(g_nColorBar, 4);  // not one of the colour defaults
}

TEST_F(GlobalsTest, DefaultFontsAndSizes) {
    g_lfAxisLabel.faceName = "Other";
    g_lfAxisTitle.italic = true;
    g_nFontSize[1] = 30;
    g_nInsertTextSize = 20;
    g_nYTitleRotation = 0;
    SetDefaultFonts();
    struct Expected {
        const LogFont* font;
        int height, weight, pitchAndFamily;
        const char* face;
    };
    // Only the first entry names Expected; that fixes the type for the plain braces after it.
    for (const Expected& e : {Expected{&g_lfAxisLabel, -15, 400, 34, "Arial Narrow"},
                              {&g_lfAxisTitle, -21, 700, 18, "Times New Roman"},
                              {&g_lfHeader, -16, 700, 34, "Arial"},
                              {&g_lfParameter, -11, 400, 34, "Arial"},
                              {&g_lfResults, -11, 400, 34, "Arial"},
                              {&g_lfSpare, -11, 400, 50, "Arial Narrow"},
                              {&g_lfNumerical, -16, 700, 50, "Courier New"},
                              {&g_lfInsertText, -10, 400, 50, "Arial Narrow"}}) {
        // The face is added to the output because all eight fonts would fail on the same line.
        EXPECT_EQ(e.font->height, e.height) << e.face;
        EXPECT_EQ(e.font->weight, e.weight) << e.face;
        EXPECT_EQ(e.font->pitchAndFamily, e.pitchAndFamily) << e.face;
        EXPECT_EQ(e.font->faceName, e.face);
        EXPECT_EQ(e.font->width, 0);
        EXPECT_FALSE(e.font->italic || e.font->underline || e.font->strikeOut);
        EXPECT_EQ(e.font->charSet, 0);
        EXPECT_EQ(e.font->outPrecision, 3);
        EXPECT_EQ(e.font->clipPrecision, 2);
        EXPECT_EQ(e.font->quality, 1);
    }
    EXPECT_EQ(g_nFontSize[0], 11);  // axis labels in 11 points
    EXPECT_EQ(g_nFontSize[1], 16);  // axis titles in 16 points
    EXPECT_EQ(g_nInsertTextSize, 6);
    EXPECT_EQ(g_nYTitleRotation, 0);  // not one of the font defaults
}

TEST_F(GlobalsTest, ProcessObjectsStartAsTheProgramExpects) {
    // SetUp has already run the reset, so the plain settings below show its result, while the
    // separator, section names, pens and signature come straight from their definitions, which the
    // reset does not touch.
    EXPECT_EQ(g_strCategorySeparator, "|");
    EXPECT_EQ(g_sectionCM2360.Name(), "CM2360");
    EXPECT_EQ(g_sectionCMacro.Name(), "CMacro");
    EXPECT_EQ(g_penCircuit[0], (LogPen{PS_SOLID, 1, 0x000000}));
    EXPECT_EQ(g_penCircuit[1], (LogPen{PS_SOLID, 32, 0x000000}));
    EXPECT_EQ(g_penCircuit[2], (LogPen{PS_SOLID, 64, 0xFFFFFF}));
    EXPECT_EQ(g_penCircuit[3], (LogPen{PS_SOLID, 16, 0x0000FF}));
    EXPECT_EQ(g_nFileSignature, 62080);
    EXPECT_EQ(g_nViewWidth, 640);
    EXPECT_EQ(g_nViewHeight, 480);
    EXPECT_EQ(g_nComPort, 1);
    EXPECT_EQ(g_nLineFrequency, 60);
    EXPECT_EQ(g_nDataLengthSetting, 1);
    EXPECT_EQ(g_bReduce2AAmplifierPower, 1);

    // The reset the test fixtures use brings back what a test changed.
    g_bStopRun = 1;
    g_nViewWidth = 3;
    g_bMuxChannel[63] = 1;
    g_strTimeDepText[5] = "x";
    g_mapCategory["a"] = "b";
    GraphPrefs().xScale = 0.5f;
    ResetGlobalsForTests();
    EXPECT_EQ(g_bStopRun, 0);
    EXPECT_EQ(g_nViewWidth, 640);
    EXPECT_EQ(g_bMuxChannel[63], 0);
    EXPECT_EQ(g_strTimeDepText[5], "");
    EXPECT_TRUE(g_mapCategory.empty());
    EXPECT_FLOAT_EQ(GraphPrefs().xScale, 1.0f);
}

TEST_F(GlobalsTest, ProgramFolderIsWhereThePlatformKeepsTheFiles) {
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("qel-globals-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("QEL_HOME", dir.c_str(), 1);
    Locations::ResetForTests();
    EXPECT_EQ(GetProgramFolder(), dir.string());
    // No closing slash, so that a caller can append one with the file name.
    EXPECT_NE(GetProgramFolder().back(), '/');
    ::unsetenv("QEL_HOME");
    // Drops the folder before it is deleted, so a later test does not get a path that is gone.
    Locations::ResetForTests();
    std::filesystem::remove_all(dir);
}

}  // namespace
