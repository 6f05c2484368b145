// Graphics/Peak Definition: the two dialogs, their rules, storage and redraws.
#include <gtest/gtest.h>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "plot/interact/InteractTable.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "plot/interact/PeakDefinition.h"
#include "datafile/FileCommands.h"

using namespace Interact;

// Runs the peak definition command and the record behind it through scripted dialogs. A test
// queues a handler under the dialog caption first, then invokes the command or calls Edit(), so
// the handler plays the user while the dialog is open. The fixture tests go through a document and
// check its parameter blocks, the report globals and whether a redraw followed. The record tests
// call Edit() on a bare PeakDefinition, and the threshold test needs neither dialog nor document.
class PeakDefinitionTest : public InteractFixture {
protected:
    void Run(CEcDoc& d) { d.Commands().Invoke(AppIds::ID_GRAPHICS_PEAKDEFINITION); }
};

TEST(PeakThresholds, ListValuesAndTexts) {
    struct Case {
        int index;
        float value;
        const char* text;
    };
    // Index 26 traces as 26 mod 3 = 2, which picks the factor 2, and ceil(26 / 3) = 9, which gives
    // 10^-12, so 2e-12. Index 27 is the last entry: factor 1 with the same exponent.
    for (Case c : {Case{0, 1e-3f, "1.e-003"}, {1, 5e-4f, "5.e-004"}, {2, 2e-4f, "2.e-004"},
                   {3, 1e-4f, "1.e-004"}, {18, 1e-9f, "1.e-009"}, {26, 2e-12f, "2.e-012"},
                   {27, 1e-12f, "1.e-012"}}) {
        EXPECT_FLOAT_EQ(PeakThresholdValue(c.index), c.value) << c.index;
        EXPECT_EQ(PeakThresholdText(c.index), c.text) << c.index;
    }
}

TEST_F(PeakDefinitionTest, ShapeAndRangeGoIntoBothSetsAndRedraw) {
    CEcDoc& fresh = NewDoc();
    // The technique is set before SetDefaultParameters because the default shape is expected to
    // follow from it.
    fresh.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    fresh.SetDefaultParameters();
    EXPECT_EQ(fresh.m_setup.PeakShape, 1);  // a new CV document: diffusive
    CEcDoc& d = DocWith(0);
    // Starts from shape 1 so that the radio check in the handler has a known answer and the later
    // choice of 2 is a real change.
    d.NextRunParams(SetupWriter::TestBed).PeakShape = 1;
    Next(kCaptionPeak, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().ResourceId(), kDlgPeakGE);
        EXPECT_EQ(h.dialog().Ctl(kIdDiffusive).check, 1);
        // 0.009 lies just below the lower limit, so OK must leave the dialog open. The 2 typed
        // next is the upper limit itself and must pass; the single message expected after the run
        // shows that only the first value was refused.
        h.SetText(kIdPeakRange, "0.009");
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        h.SetText(kIdPeakRange, "2");
        h.SelectRadio(kIdGaussian, 2);
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Enter a number between 0.01 and 2."});
    ui->boxes.clear();
    // The new shape and range must reach the parameters of the next run and those of the data on
    // display alike.
    for (const EcParamBlock* b :
         {&d.NextRunParams(SetupWriter::TestBed), &d.DataSetParams(DataSetWriter::TestBed)}) {
        EXPECT_EQ(b->PeakShape, 2);
        EXPECT_FLOAT_EQ(Disp::PeakSearchRange(*b), 2.0f);
    }
    EXPECT_TRUE(Redrawn());
}

TEST_F(PeakDefinitionTest, ReportOptionsAloneAreStoredWithoutARedraw) {
    CEcDoc& d = DocWith(0);
    Next(kCaptionPeak, [](HeadlessDialogHost& h) {
        // Both options are flipped away from their starting state while shape and range stay as
        // they were, so a redraw here could only come from the report options.
        h.SetCheck(kIdPeakArea, 0);
        h.SetCheck(kIdHalfPeak, 1);
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(g_bReportPeakArea, 0);
    EXPECT_EQ(g_bReportHalfPeakPotential, 1);
    EXPECT_FALSE(Redrawn());

    // In manual-results mode a new shape is stored without a redraw too.
    d.m_nManualResultsMode = 1;
    Next(kCaptionPeak, [](HeadlessDialogHost& h) {
        h.SelectRadio(kIdGaussian, 0);
        h.Press(IDOK);
    });
    Run(d);
    EXPECT_EQ(d.m_setup.PeakShape, 0);
    EXPECT_FALSE(Redrawn());
}

TEST_F(PeakDefinitionTest, CancelChangesNothing) {
    CEcDoc& d = DocWith(0);
    // A copy taken by value before the dialog runs, so the later comparison does not read the
    // block the command might have changed.
    const EcParamBlock setup = d.m_setup;
    Next(kCaptionPeak, [](HeadlessDialogHost& h) {
        h.SelectRadio(kIdGaussian, 2);
        h.SetCheck(kIdPeakArea, 0);
        h.Press(IDCANCEL);
    });
    Run(d);
    EXPECT_EQ(d.m_setup.PeakShape, setup.PeakShape);
    EXPECT_EQ(g_bReportPeakArea, 1);
    EXPECT_FALSE(Redrawn());
}

TEST(PeakDefinitionRecord, WidthBasedSearch) {
    ScriptedUi ui;
    struct Case {
        const char* minText;
        const char* maxText;
        int threshold;
        float min, max, value;
    };
    // The first case types the widths in reverse order and expects them back sorted, 5 and 20. In
    // the second, a maximum of 10.5 comes back as 11. The third takes 1 and 100 unchanged together
    // with the last threshold in the list.
    for (Case c : {Case{"20", "5", 0, 5, 20, 1e-3f}, {"10", "10.5", 18, 10, 11, 1e-9f},
                   {"1", "100", 27, 1, 100, 1e-12f}}) {
        PeakDefinition def;
        def.m_iTechnique = 11;
        // Index 5 proves that the list opens on the record's own choice. The threshold 7 is no
        // list value, so the expected result can only come from the entry selected in the handler.
        def.m_iPeakThresholdIndex = 5;
        def.m_fPeakThreshold = 7;
        def.m_fPeakRange = 1, def.m_fPeakWidthMax = 2;
        ui.QueueDialog(kCaptionPeak, [&](HeadlessDialogHost& h) {
            EXPECT_EQ(h.dialog().ResourceId(), kDlgPeakIt);
            EXPECT_EQ(h.dialog().Ctl(kIdPolarityList).items,
                      (std::vector<std::string>{"Reduction", "Oxidation"}));
            // One entry for 1e-3 plus three for each of the nine decades down to 1e-12 makes 28,
            // indexes 0 to 27.
            EXPECT_EQ(h.dialog().Ctl(kIdThresholdList).items.size(), 28u);
            EXPECT_EQ(h.dialog().Ctl(kIdThresholdList).sel, 5);
            h.SetText(kIdPeakRange, c.minText);
            h.SetText(kIdPeakWidthMax, c.maxText);
            h.Select(kIdThresholdList, c.threshold);
            h.Select(kIdPolarityList, 0);
            h.Press(IDOK);
        });
        ASSERT_EQ(def.Edit(), 1);
        EXPECT_FLOAT_EQ(def.m_fPeakRange, c.min) << c.minText;
        EXPECT_FLOAT_EQ(def.m_fPeakWidthMax, c.max) << c.minText;
        EXPECT_FLOAT_EQ(def.m_fPeakThreshold, c.value) << c.minText;
        EXPECT_EQ(def.m_iPeakPolarity, 0);
    }
    // An index outside the list leaves the threshold as it was.
    PeakDefinition def;
    def.m_iTechnique = 11;
    def.m_iPeakThresholdIndex = 40;
    def.m_fPeakThreshold = 3e-7f;
    def.m_fPeakRange = 1, def.m_fPeakWidthMax = 2;
    ui.QueueDialogResult(kCaptionPeak, IDOK);
    ASSERT_EQ(def.Edit(), 1);
    EXPECT_FLOAT_EQ(def.m_fPeakThreshold, 3e-7f);
}

TEST(PeakDefinitionRecord, DialogByTechnique) {
    ScriptedUi ui;
    struct Case {
        int technique;
        float incrE;
        int dialog;
    };
    // Technique 19 appears twice because the increment decides there: 0 opens the width-based
    // dialog, 0.004 the shape-based one.
    for (Case c : {Case{19, 0, kDlgPeakIt}, {19, 0.004f, kDlgPeakGE}, {18, 0, kDlgPeakIt},
                   {20, 0, kDlgPeakIt}, {33, 0, kDlgPeakIt}, {0, 0, kDlgPeakGE}, {14, 0, kDlgPeakGE}}) {
        PeakDefinition def;
        def.m_iTechnique = c.technique;
        def.m_fIncrE = c.incrE;
        def.m_fPeakRange = 0.5f, def.m_fPeakWidthMax = 100;
        int seen = 0;
        ui.QueueDialog(kCaptionPeak, [&](HeadlessDialogHost& h) {
            seen = h.dialog().ResourceId();
            h.Press(IDCANCEL);
        });
        EXPECT_EQ(def.Edit(), 0);
        EXPECT_EQ(seen, c.dialog) << c.technique;
    }
}

TEST_F(PeakDefinitionTest, TheDefinitionTravelsWithTheDataFile) {
    CEcDoc& a = DocWith(0);
    // The shape-based dialog of technique 0 has no fields for polarity, maximum width and
    // threshold, so these are written straight into both blocks; shape and range go through the
    // dialog.
    Disp::PeakChoice2(a.NextRunParams(SetupWriter::TestBed)) = 0;  // polarity: reduction
    Disp::PeakMaxHalfWidth(a.NextRunParams(SetupWriter::TestBed)) = 42;
    Disp::PeakThreshold(a.NextRunParams(SetupWriter::TestBed)) = 2e-8f;
    Disp::PeakChoice2(a.DataSetParams(DataSetWriter::TestBed)) = 0;
    Disp::PeakMaxHalfWidth(a.DataSetParams(DataSetWriter::TestBed)) = 42;
    Disp::PeakThreshold(a.DataSetParams(DataSetWriter::TestBed)) = 2e-8f;
    Next(kCaptionPeak, [](HeadlessDialogHost& h) {
        h.SelectRadio(kIdGaussian, 2);
        h.SetText(kIdPeakRange, "0.3");
        h.Press(IDOK);
    });
    Run(a);
    const std::string path = Home() + "/peaks.bin";
    // SaveDataAs receives only the document, so the mode and path have to be in place before the
    // call.
    a.m_nSaveMode = 1;
    a.m_strSavePath = path;
    ASSERT_EQ(SaveDataAs(a), 1);

    // Reading into a second document makes sure that the values come from the file and not from
    // what the first one still holds.
    CEcDoc& b = NewDoc();
    ASSERT_EQ(OnOpenDocument(b, path), 1);
    EXPECT_EQ(b.m_setup.PeakShape, 2);
    EXPECT_FLOAT_EQ(Disp::PeakSearchRange(b.m_setup), 0.3f);
    EXPECT_FLOAT_EQ(Disp::PeakMaxHalfWidth(b.m_setup), 42.0f);
    EXPECT_FLOAT_EQ(Disp::PeakThreshold(b.m_setup), 2e-8f);
    EXPECT_EQ(Disp::PeakChoice2(b.m_setup), 0);
    ui->boxes.clear();
}
