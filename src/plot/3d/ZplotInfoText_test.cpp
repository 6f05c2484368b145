// The 3-D plot's title and information panel: the date line, the technique and file lines
// and the impedance values with the conditions under which each is shown.
#include "plot/3d/ZplotInfoText.h"

#include <gtest/gtest.h>

#include "testing/DocTestFixture.h"
#include "app/EcParamBlock.h"
#include "app/NoteMarks.h"
#include "platform/TextFormat.h"

namespace {

// A scan from 100 kHz down to 0.05 Hz, measured Dec. 3, 2026 at 09:05:07.
EcParamBlock Scan() {
    // The low end of 0.05 Hz lies in the .01-.1Hz decade, so two of the four Cycles lines apply.
    // Each Cycles field holds a different number, so a row that reads the wrong field would show.
    // The RDE, Ru and Cd fields are not set here, and the tests rely on their defaults to keep
    // those lines out.
    EcParamBlock d;
    d.DateTime1 = 2026, d.DateTime2 = 12, d.DateTime3 = 3;
    d.DateTime4 = 9, d.DateTime5 = 5, d.DateTime6 = 7;
    d.InitE = -0.25f, d.HighFreq = 100000, d.LowFreq = 0.05f;
    d.ImpMode = 0, d.Amplitude = 0.005f, d.QuietTime = 2;
    d.Cycles2 = 3, d.Cycles3 = 4, d.Cycles4 = 5, d.Cycles5 = 6;
    return d;
}

// Matches whole lines: the line feeds put round both strings let the first and last lines match
// too, and keep "RDE Rate (rpm) = 10" from matching a line that ends in 100. The line sought may
// itself span two lines.
bool Has(const std::string& text, const std::string& line) {
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

// Comparing the full string pins the order of the lines and the absence of a trailing line feed,
// which the line-by-line checks of the next test cannot see.
TEST(ZplotInfoText, LinesOfAScanDownToFiftyMillihertz) {
    EXPECT_EQ(ZplotInfoLines(Scan(), "IMP", "cell7.bin"),
              "Dec. 3, 2026   09:05:07\n"
              "Tech: IMP\n"
              "File: cell7.bin\n"
              "Init E (V) = -0.25\n"
              "High Freq (Hz) = 100000\n"
              "Low Freq (Hz) = 0.05\n"
              "Imp FT\n"
              "Amplitude (V) = 0.005\n"
              "Quiet Time (s) = 2\n"
              "Cycles (.1-1Hz) = 3\n"
              "Cycles (.01-.1Hz) = 4");
}

// Each case changes the plain scan and names one line with whether it must appear. Limits are
// tried on their exact values: a LowFreq of 0.001f is not below 0.001f, so the .0001-.001Hz line
// stays out, while 0.0005f brings it in. The Cd case expects a three-digit exponent, 1e-006.
TEST(ZplotInfoText, ConditionalLines) {
    struct Case {
        const char* name;
        void (*change)(EcParamBlock&);
        const char* line;
        bool shown;
    };
    using B = EcParamBlock&;
    // clang-format off
    const Case cases[] = {
        {"month 1",             [](B d) { d.DateTime2 = 1; },              "Jan. 3, 2026   09:05:07", true},
        {"month 9",             [](B d) { d.DateTime2 = 9; },              "Sept. 3, 2026   09:05:07", true},
        {"month 0",             [](B d) { d.DateTime2 = 0; },              "month? 3, 2026   09:05:07", true},
        {"month 13",            [](B d) { d.DateTime2 = 13; },             "month? 3, 2026   09:05:07", true},
        {"single frequency",    [](B d) { d.ImpMode = 1; },                "Imp SF", true},
        {"galvanostatic",       [](B d) { d.ImpMode = 2; },                "Imp GS", true},
        {"other mode, FT flag", [](B d) { d.ImpMode = 7, d.ImpFtMode = 1; }, "Imp FT", true},
        {"other mode, no flag", [](B d) { d.ImpMode = -1; },               "Imp SF", true},
        {"RDE on at 10 rpm",    [](B d) { d.RdeRunOn = 1, d.RdeRate = 10; }, "RDE Rate (rpm) = 10", true},
        {"RDE on below 10 rpm", [](B d) { d.RdeRunOn = 1, d.RdeRate = 9.5f; }, "RDE Rate (rpm) = 9.5", false},
        {"RDE off",             [](B d) { d.RdeRate = 2000; },             "RDE Rate (rpm) = 2000", false},
        {"Ru set",              [](B d) { d.RuCorr = 12.5f; },             "Ru Corr (ohm) = 12.5", true},
        {"Ru negative",         [](B d) { d.RuCorr = -3; },                "Ru Corr (ohm) = -3", true},
        {"Cd set",              [](B d) { d.CdCorr = 1e-6f; },             "Cd Corr (F) = 1e-006", true},
        {"from 0.5 Hz",         [](B d) { d.LowFreq = 0.5f; },             "Cycles (.01-.1Hz) = 4", false},
        {"up to 0.1 Hz",        [](B d) { d.HighFreq = 0.1f, d.LowFreq = 0.02f; }, "Cycles (.1-1Hz) = 3", false},
        {"up to 0.05 Hz",       [](B d) { d.HighFreq = 0.05f, d.LowFreq = 0.0005f; }, "Cycles (.001-.01Hz) = 5", true},
        {"down to 0.5 mHz",     [](B d) { d.HighFreq = 0.05f, d.LowFreq = 0.0005f; }, "Cycles (.0001-.001Hz) = 6", true},
        {"down to 1 mHz",       [](B d) { d.HighFreq = 0.05f, d.LowFreq = 0.001f; }, "Cycles (.0001-.001Hz) = 6", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh scan for every case keeps one change from leaking into the next.
        EcParamBlock d = Scan();
        c.change(d);
        EXPECT_EQ(Has(ZplotInfoLines(d, "IMP", "f"), c.line), c.shown) << c.name;
    }
    // Each switched line is absent from the plain scan.
    const std::string plain = ZplotInfoLines(Scan(), "IMP", "f");
    // These label beginnings catch a line whatever its value. "Cycles (.001" does not match the
    // .01-.1Hz line, which the plain scan does show.
    for (const char* label : {"RDE", "Ru Corr", "Cd Corr", "Cycles (.001", "Cycles (.0001"})
        EXPECT_EQ(plain.find(label), std::string::npos) << label;
}

class ZplotDocTextTest : public DocFixture {};

TEST_F(ZplotDocTextTest, TitleAndThePrintedRecordsNames) {
    CEcDoc& doc = NewDoc();
    // The degree sign is two UTF-8 bytes. The literal is split before the C because C is a
    // hexadecimal digit and would be read as part of the escape.
    doc.m_strHeader =
        "Randles cell, 25 \xC2\xB0"
        "C";
    doc.m_strTechShortName = "IMP";
    doc.m_strDataName = "Run Unsaved";
    doc.m_strDataTechShortName = "IMPE";
    doc.m_batchFileName = "batch/cell2.bin";
    EXPECT_EQ(ZplotTitleText(doc),
              "Randles cell, 25 \xC2\xB0"
              "C");
    const std::string live = ZplotInfoText(doc);
    EXPECT_TRUE(Has(live, "Tech: IMP") && Has(live, "File: Run Unsaved")) << live;
    // Only the flag changes between the two calls, so the different names show that the choice is
    // made afresh at each call.
    doc.m_bBatchPrint = 1;
    const std::string batch = ZplotInfoText(doc);
    EXPECT_TRUE(Has(batch, "Tech: IMPE") && Has(batch, "File: batch/cell2.bin")) << batch;
}

// The run's marks stand under the file line as in the 2-D header, from the note or, for a run's
// own data not yet saved, from the overflow it saw.
TEST(ZplotInfoText, MarksOfTheRunUnderTheFileLine) {
    const std::string overflow = std::string(NoteMarks::kOverflow);
    const std::string bad = Format(NoteMarks::kBadFormat, 3, "17");
    const struct {
        std::string note;
        bool overflowed, overflowShown, badShown;
    } cases[] = {
        {"", false, false, false},
        {"a note", false, false, false},
        {"a note" + overflow, false, true, false},
        {"", true, true, false},
        {bad, false, false, true},
        {overflow + bad, false, true, true},
    };
    // The overflow mark may come from the note or from the flag. With both marks present overflow
    // comes first, so the first check can pin it directly under the file line, while "Bad
    // readings!" is sought on any line.
    for (const auto& c : cases) {
        const std::string text = ZplotInfoLines(Scan(), "IMP", "f", c.note, c.overflowed);
        EXPECT_EQ(Has(text, "File: f\nOverflow!"), c.overflowShown) << text;
        EXPECT_EQ(Has(text, "Bad readings!"), c.badShown) << text;
        EXPECT_EQ(Has(text, "Overflow!") || Has(text, "Bad readings!"),
                  c.overflowShown || c.badShown) << text;
    }
}
