/*
 * Feeds mechanism texts to the dialog's parser and checks the return value, the message box for
 * refused input, and the species numbers and records for accepted input. Apart from a direct test
 * of ReportError, the cases go through a Parsed object, which pairs a ScriptedUi that records
 * beeps and boxes with a fresh dialog and parses in its constructor.
 */
#include <gtest/gtest.h>

#include <string>

#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "platform/ScriptedUi.h"

namespace {

// ui is declared before dlg, so it is constructed first and destroyed last. The text goes into
// m_mechanismWork because the parser reads and consumes that member.
struct Parsed {
    ScriptedUi ui;
    CSimDlg dlg;
    int ok = 0;
    explicit Parsed(const std::string& text) {
        dlg.m_mechanismWork = text;
        ok = dlg.ParseMechanism();
    }
    // Gives the text of the last box, or an empty string when none was shown.
    std::string Box() const { return ui.boxes.empty() ? "" : ui.boxes.back().text; }
};

// The last copy ends in a line break too; the parser drops it, so 14 copies count as 14 reactions.
std::string Lines(int count, const char* line) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::string(line) + "\r\n";
    return s;
}

}  // namespace

TEST(SimDlgParser, RefusesEveryMalformedLineWithItsMessage) {
    // A line of 0 skips the check of m_line, which stands at 1 after the empty texts.
    struct Case { std::string text; int line; std::string message; };
    const std::string in1 = "Error in line 1: ";
    // Eleven letters in four lines are refused only after the last line was read, so adding a
    // faulty fifth line brings up its syntax error instead.
    const Case cases[] = {
        {"A + B + e = C", 1, in1 + "A + B + e = C\nSyntex error."},
        {"e + A = B", 1, in1 + "e + A = B\nSyntex error."},
        {"AB = C", 1, in1 + "AB = C\nSpecies should be represented by one letter."},
        {"A + B = C - D", 1, in1 + "A + B = C - D\nSpecies should be represented by one letter."},
        {"A + B + C = D", 1, in1 + "A + B + C = D\nNo higher than 2nd order reactions."},
        {"A = B + C + D", 1, in1 + "A = B + C + D\nNo higher than 2nd order reactions."},
        {"\r\nA + e = B", 1, in1 + "\r\nThis line is empty."},
        {"A + B = ", 1, in1 + "A + B = \nIncomplete equation."},
        {"A + B = C +", 1, in1 + "A + B = C +\nIncomplete equation."},
        {"A = e", 1, in1 + "A = e\nSyntex error."},
        {"", 0, "At least one electron transfer is required."},
        {"\r\n", 0, "At least one electron transfer is required."},
        {"A = A", 1, in1 + "A = A\nThe same species can not appear at both sides."},
        {"A + B = C + A", 1, in1 + "A + B = C + A\nThe same species can not appear at both sides."},
        {"A + e = B\r\n\r\nB = C\r\n", 2, "Error in line 2: \r\nSyntex error."},
        {"A + e = B\r\nA + B = C\r\nB + A = D\r\n", 3,
         "Error in line 3.\nSame two species can not appear more than once."},
        {"A + e = B\r\nC + D = F\r\nG + H = I\r\nJ + K = L\r\n", 4,
         "No more than 9 species are allowed."},
        {"A + e = B\r\nC + D = F\r\nG + H = I\r\nJ + K = L\r\nB = C = D\r\n", 5,
         "Error in line 5: B = C = D\nSyntex error."},  // the final line break is dropped
        {Lines(14, "A + e = B"), 14, "No more than 13 reactions are allowed."},
    };
    for (const Case& c : cases) {
        Parsed p(c.text);
        EXPECT_EQ(p.ok, 0) << c.text;
        // ASSERT leaves the test when the count is wrong, before boxes[0] is read.
        ASSERT_EQ(p.ui.boxes.size(), 1u) << c.text;
        EXPECT_EQ(p.Box(), c.message) << c.text;
        EXPECT_EQ(p.ui.boxes[0].caption, "Edit Error");
        EXPECT_EQ(p.ui.boxes[0].type, MB_OK | MB_ICONWARNING);
        EXPECT_EQ(p.ui.events.front(), "beep");  // the beep comes first
        if (c.line) {
            EXPECT_EQ(p.dlg.m_line, c.line) << c.text;
        }
    }
}

TEST(SimDlgParser, ReportsOnlyKnownCodesWithText) {
    ScriptedUi ui;
    CSimDlg dlg;
    dlg.m_line = 3;
    // Codes 14 and 15 put m_line into the text; 42 takes the default branch and still shows a box,
    // with empty text.
    dlg.ReportError(14);
    dlg.ReportError(15);
    dlg.ReportError(42);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Negative rate constant appears in equation 3.\nPlease check the kinetic parameters.",
                              "Potential is beyond the -10V to +10V range in equation 3.\nPlease check the kinetic parameters.",
                              ""}));
}

TEST(SimDlgParser, BuildsSpeciesLinesAndRecords) {
    {
        // Letters are numbered as they first appear, A 1, B 2, C 3, D 4, so the last line becomes
        // 1, 4, 3, 2.
        Parsed p("A + e = B\r\nC + e = D\r\nA = C\r\nB = D\r\nA + D = C + B\r\n");
        ASSERT_EQ(p.ok, 1);
        EXPECT_EQ(p.dlg.m_nSpecies, 4);
        EXPECT_EQ(p.dlg.m_nReactions, 5);
        EXPECT_EQ(p.dlg.m_nElectronTransfers, 2);
        // Row 0 and column 0 are unused; columns 1 and 2 are reactants, 3 and 4 products, and 99
        // marks +e.
        const int expected[6][5] = {{}, {0, 1, 99, 2, 0}, {0, 3, 99, 4, 0}, {0, 1, 0, 3, 0},
                                    {0, 2, 0, 4, 0}, {0, 1, 4, 3, 2}};
        for (int k = 1; k <= 5; ++k)
            for (int f = 1; f <= 4; ++f) EXPECT_EQ(p.dlg.m_reaction[k][f], expected[k][f]) << k << f;
        // The slot of reaction 5 starts at cell 8 * 4 = 32 and ends at the first 0.
        std::string line5;
        for (int c = 0; c < 8 && p.dlg.m_reactionText[32 + c]; ++c) line5 += char(p.dlg.m_reactionText[32 + c]);
        EXPECT_EQ(line5, "A+D=C+B");
    }
    {  // digits and punctuation drop out; "E" is the electron; "-e" is an oxidation
        // The 2 in "2A" is dropped, not read as a coefficient, so the first record is plain A = B.
        Parsed p("2A = B\r\nB - e = C\r\nC + E = D\r\n\r\n");
        ASSERT_EQ(p.ok, 1);
        EXPECT_EQ(p.dlg.m_nReactions, 3);  // the second trailing line break leaves an uncounted line
        EXPECT_EQ(p.dlg.m_reaction[1][1], 1);
        EXPECT_EQ(p.dlg.m_reaction[1][3], 2);
        EXPECT_EQ(p.dlg.m_reaction[2][2], -99);
        EXPECT_EQ(p.dlg.m_reaction[3][2], 99);
        EXPECT_EQ(p.dlg.m_nElectronTransfers, 2);
    }
    {  // letters are case-sensitive
        // If case were ignored, this would be one species on both sides and be refused with code
        // 8.
        Parsed p("A + e = a\r\n");
        ASSERT_EQ(p.ok, 1);
        EXPECT_EQ(p.dlg.m_nSpecies, 2);
    }
}

TEST(SimDlgParser, EveryPresetParses) {
    // Starts at 1, leaving entry 0 out of the check.
    for (int i = 1; i < CvSimText::kPresetCount; ++i) {
        Parsed p(CvSimText::kPresets[i].text);
        EXPECT_EQ(p.ok, 1) << CvSimText::kPresets[i].entry;
        EXPECT_TRUE(p.ui.boxes.empty());
    }
    // E is read as the electron and gets no species number, so the fifth letter here is F.
    Parsed eeee(CvSimText::kPresets[4].text);
    EXPECT_EQ(eeee.dlg.m_speciesLetter[5], 'F');
}

// Blank lines after the last reaction (a preset's closing line break and one more Enter, a
// line of blanks) are no reactions; a blank line between two reactions stays an error.
TEST(SimDlgParser, BlankLinesAfterTheLastReactionAreNotReactions) {
    // Covers CRLF and bare LF endings, and blank lines made of spaces or a tab.
    for (const char* text : {"A + e = B\r\n\r\n", "A + e = B\r\n\r\n\r\n", "A + e = B\r\n  \r\n\t",
                             "A + e = B\n\n\n", "A + e = B  \r\n \r\n"}) {
        Parsed p(text);
        EXPECT_EQ(p.ok, 1) << text;
        EXPECT_EQ(p.dlg.m_nReactions, 1) << text;
        EXPECT_EQ(p.dlg.m_nSpecies, 2) << text;
        EXPECT_EQ(p.Box(), "") << text;
    }
    Parsed between("A + e = B\r\n\r\nB = C\r\n\r\n\r\n");
    EXPECT_EQ(between.ok, 0);
    EXPECT_EQ(between.Box(), "Error in line 2: \r\nSyntex error.");
}
