// Sim/Mechanism... and the Digital Simulation dialog the next pass opens: what goes in, what
// OK and Cancel bring back, and the circuit editor's switch for impedance data.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "cvsim/SimParamDialogs.h"
#include "plot/EcView.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "cvsim/CvSimCommands.h"

namespace {

class SimCommandsTest : public DocFixture {
protected:
    void TearDown() override {
        view.reset();
        DocFixture::TearDown();
    }
    CEcDoc& CvDoc() {
        CEcDoc& doc = NewDoc();
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
        doc.m_strMechanism = "A + e = B\r\n";
        doc.m_nCvSimMode = 0;
        doc.m_delayLoop = 1500.7f;
        Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.5f;
        doc.NextRunParams(SetupWriter::TestBed).QuietTime = 2;
        return doc;
    }
    // The pass that follows the frame's answer to 60002 for CV data.
    void NextPass(CEcDoc& doc) {
        if (!view) {
            view = std::make_unique<CEcView>(doc);
            view->Attach(surface);
        }
        g_bEditMechanismPending = 1;
        doc.UpdateAllViews();
        DrainPostedCalls();
    }
    OffscreenViewSurface surface{640, 480};
    std::unique_ptr<CEcView> view;
    RecordingDrawContext dc;
};

}  // namespace

TEST_F(SimCommandsTest, MechanismOnImpedanceDataSwitchesToTheCircuitEditor) {
    struct Case {
        int technique, made;
        int editor;  // m_nSimToolbarMode, Modes().Is(Mode::Simulation), Modes().Is(Mode::CircuitEditor)
    };
    const Case cases[] = {{14, 1, 1}, {14, 0, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        CEcDoc& doc = NewDoc();
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc.m_b3DPlot = 1;
        doc.m_bVtkSourceMade = c.made;
        doc.m_zplotSource.made = true;
        frame.commands.clear();
        doc.Call(&DocCvSimSettings::OnSimMechanism);
        EXPECT_EQ(doc.m_nSimToolbarMode, c.editor);
        EXPECT_EQ(Modes().Is(Mode::Simulation), c.editor);
        EXPECT_EQ(Modes().Is(Mode::CircuitEditor), c.editor);
        EXPECT_EQ(doc.m_b3DPlot, c.editor ? 0 : 1);
        // The 3-D sources go only when they were made.
        EXPECT_EQ(!doc.m_zplotSource.made, c.editor && c.made) << c.technique << c.made;
        EXPECT_EQ(doc.m_bVtkSourceMade, c.editor ? 0 : c.made);
        EXPECT_EQ(frame.commands, std::vector<int>{AppIds::ID_FRAME_SIMULATION_START});
    }
}

TEST_F(SimCommandsTest, DialogShowsTheDocumentsValuesAndCancelChangesNothing) {
    CEcDoc& doc = CvDoc();
    const float conc1 = doc.m_fSimTableD[1];
    CSimDlg* seen = nullptr;
    int shownDelay = -1;
    float shownArea = 0, shownQuiet = 0;
    ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
        seen = static_cast<CSimDlg*>(&h.dialog());
        shownDelay = seen->m_delayLoop;
        shownArea = seen->m_area;
        shownQuiet = seen->m_quietTime;
        h.SetText(CvSimId::kMechanismEdit, "A + e = B\r\nB = C\r\n");
        h.SetText(CvSimId::kDelayLoop, "7");
        h.Press(IDCANCEL);
    });
    NextPass(doc);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(shownDelay, 1500);  // whole microseconds
    EXPECT_FLOAT_EQ(shownArea, 0.5f);
    EXPECT_FLOAT_EQ(shownQuiet, 2);
    EXPECT_EQ(doc.m_strMechanism, "A + e = B\r\n");
    EXPECT_FLOAT_EQ(doc.m_delayLoop, 1500.7f);
    EXPECT_EQ(doc.m_fSimTableD[1], conc1);
    EXPECT_EQ(g_bEditMechanismPending, 0);
}

TEST_F(SimCommandsTest, OkStoresValuesAndTablesOnlyForAValidMechanism) {
    struct Case {
        const char* text;
        int species, reactions;  // expected tables afterwards
        bool message;            // the parser or the kinetics checks complain
    };
    const Case cases[] = {
        {"A + e = B\r\nB = C\r\n", 3, 2, false},
        {"A = A\r\n", 2, 1, true},  // the tables of "A + e = B" stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CEcDoc& doc = CvDoc();
        doc.m_nSimMechCount1 = 2;
        doc.m_nSimMechCount2 = 1;
        ui->boxes.clear();
        ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
            h.SetText(CvSimId::kMechanismEdit, c.text);
            h.SetText(CvSimId::kDelayLoop, "2500");
            h.SetCheck(CvSimId::kDimensionless, 1);
            static_cast<CSimDlg&>(h.dialog()).m_area = 2.5f;
            static_cast<CSimDlg&>(h.dialog()).m_quietTime = 9;  // shown, never taken back
            h.Press(IDOK);
        });
        NextPass(doc);
        EXPECT_EQ(doc.m_strMechanism, c.text);
        EXPECT_FLOAT_EQ(doc.m_delayLoop, 2500);
        EXPECT_EQ(doc.m_bSimDimensionless, 1);
        EXPECT_FLOAT_EQ(Disp::ElectrodeArea(doc.m_setup), 2.5f);
        EXPECT_FLOAT_EQ(doc.m_setup.QuietTime, 2);
        EXPECT_EQ(doc.m_nSimMechCount1, c.species);
        EXPECT_EQ(doc.m_nSimMechCount2, c.reactions);
        EXPECT_EQ(!ui->boxes.empty(), c.message);
        if (!c.message) {
            EXPECT_EQ(doc.m_nSimCodes[3], 'C');
        }
        view.reset();
    }
}

TEST_F(SimCommandsTest, NoDialogWhileRunningOrForImpedanceData) {
    for (int running : {1, 0}) {
        CEcDoc& doc = CvDoc();
        doc.m_bRunning = running;
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = running ? 0 : 14;
        doc.EditCvSimulation(dc, doc, doc);
        EXPECT_TRUE(ui->dialogs.empty());
    }
}

// A reaction's three values mean ko, Eo, alpha for an electron transfer and kf, kb for a
// chemical step: switching the mechanism gives a reaction of the other kind its defaults,
// while a reaction that keeps its kind keeps its values.
TEST_F(SimCommandsTest, ValuesKeepTheirMeaningWhenTheMechanismChanges) {
    // "CE" with kf 5, kb 10 on A = B and ko 0.02, Eo -0.1, alpha 0.4 on B + e = C, entered
    // through the dialog.
    auto ceDocument = [&]() -> CEcDoc& {
        CEcDoc& doc = CvDoc();
        ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
            h.Select(CvSimId::kMechanismSelect, 5);
            ui->QueueDialog(CvSimText::kCaptionKinetics, [](HeadlessDialogHost& k) {
                for (auto [id, text] : {std::pair{1, "5"}, {21, "10"}, {2, "0.02"}, {22, "-0.1"}, {42, "0.4"}})
                    k.SetText(kSimParamFirstId + id, text);
                k.Press(IDOK);
            });
            h.Press(CvSimId::kKinetics);
            h.Press(IDOK);
        });
        NextPass(doc);
        view.reset();
        return doc;
    };
    struct Case {
        const char* name;
        int preset;        // chosen from the list, or 0 with `text` typed
        const char* text;
        float r1[3], r2[3];  // reactions 1 and 2 afterwards
    };
    const Case cases[] = {
        {"E: A = B becomes A + e = B", 1, nullptr, {0, 0, 0.5f}, {0.02f, -0.1f, 0.4f}},
        {"EC: both change kind", 6, nullptr, {0, 0, 0.5f}, {0, 0, 0.5f}},
        {"typed X = Y, Y + e = Z: same kinds", 0, "X = Y\r\nY + e = Z\r\n", {5, 10, 0.5f}, {0.02f, -0.1f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEcDoc& doc = ceDocument();
        ASSERT_EQ(doc.m_fSimTableB[1], 10.0f);
        float shownEo1 = -1;
        ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
            if (c.preset) h.Select(CvSimId::kMechanismSelect, c.preset);
            else h.SetText(CvSimId::kMechanismEdit, c.text);
            ui->QueueDialog(CvSimText::kCaptionKinetics, [&](HeadlessDialogHost& k) {
                shownEo1 = static_cast<CSimK&>(k.dialog()).m_kbEo[1];
                k.Press(IDOK);
            });
            h.Press(CvSimId::kKinetics);
            h.Press(IDOK);
        });
        NextPass(doc);
        EXPECT_EQ(shownEo1, c.r1[1]);
        EXPECT_EQ(doc.m_fSimTableA[1], c.r1[0]);
        EXPECT_EQ(doc.m_fSimTableB[1], c.r1[1]);
        EXPECT_EQ(doc.m_fSimTableC[1], c.r1[2]);
        EXPECT_EQ(doc.m_fSimTableA[2], c.r2[0]);
        EXPECT_EQ(doc.m_fSimTableB[2], c.r2[1]);
        EXPECT_EQ(doc.m_fSimTableC[2], c.r2[2]);
        view.reset();
    }

    // The same guard on the road of Sim/CV Simulate, whose text may be newer than the tables
    // (OK with a mechanism whose equilibrium failed keeps the old tables).
    CEcDoc& doc = ceDocument();
    doc.m_strMechanism = "A + e = B\r\n";
    OnSimCvsimulate(doc);
    EXPECT_EQ(doc.m_bSimulating, 1);
    EXPECT_EQ(doc.m_fSimTableA[1], 0.0f);
    EXPECT_EQ(doc.m_fSimTableB[1], 0.0f);
    doc.m_bSimulating = 0;
}

// A mechanism typed into the dialog ("User Input") is offered to Sim/CV Simulate and runs as a
// preset does.
TEST_F(SimCommandsTest, ATypedMechanismSimulates) {
    CEcDoc& doc = CvDoc();
    doc.m_nCvSimMode = 1;
    doc.m_strMechanism = "A + e = B\r\n";
    int shownIndex = -1;
    ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
        h.SetText(CvSimId::kMechanismEdit, "A + e = B\r\nB = C\r\n");
        shownIndex = static_cast<CSimDlg&>(h.dialog()).m_mechanismIndex;
        h.Press(IDOK);
    });
    NextPass(doc);
    EXPECT_EQ(shownIndex, 0);  // the list shows "User Input"
    EXPECT_EQ(doc.m_nCvSimMode, 0);
    EXPECT_TRUE(ui->boxes.empty());

    CommandState state;
    doc.OnUpdateSimCvSimulate(state);
    EXPECT_TRUE(state.enabled);
    OnSimCvsimulate(doc);
    EXPECT_EQ(doc.m_bSimulating, 1);
    EXPECT_EQ(doc.m_nSimMechCount1, 3);
    EXPECT_EQ(doc.m_nSimMechCount2, 2);
    doc.m_bSimulating = 0;

    // "User Input" emptied: nothing to simulate.
    doc.m_strMechanism.clear();
    doc.OnUpdateSimCvSimulate(state);
    EXPECT_FALSE(state.enabled);
}

// Sim/CV Simulate on a document as a start leaves it (no mechanism text, the list on "E")
// simulates what Sim/Mechanism shows; with nothing to show it says where to enter one. Opening
// a run's file leaves the same state.
TEST_F(SimCommandsTest, SimulateTakesWhatTheMechanismDialogShowsOrSaysWhereToEnterOne) {
    struct Case {
        const char* label;
        int mode;          // the mechanism list's entry
        const char* text;  // the document's mechanism text
        int species, reactions;  // 0: refused
    };
    const Case cases[] = {
        {"a new document: \"E\" and no text", 1, "", 2, 1},
        {"\"EE\" and no text", 2, "", 3, 2},
        {"\"User Input\" and no text", 0, "", 0, 0},
        {"\"User Input\" and blank lines", 0, " \r\n\r\n", 0, 0},
        {"a typed mechanism", 0, "A + e = B\r\nB = C\r\n", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CEcDoc& doc = NewDoc();
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
        doc.m_nCvSimMode = c.mode;
        doc.m_strMechanism = c.text;
        ui->boxes.clear();
        OnSimCvsimulate(doc);
        if (c.species == 0) {
            EXPECT_EQ(doc.m_bSimulating, 0);
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{CvSimText::kNoMechanism});
            continue;
        }
        EXPECT_TRUE(ui->boxes.empty()) << ui->Texts().front();
        EXPECT_EQ(doc.m_bSimulating, 1);
        EXPECT_EQ(doc.m_nSimMechCount1, c.species);
        EXPECT_EQ(doc.m_nSimMechCount2, c.reactions);
        // The dialog now shows the mechanism simulated.
        const std::string simulated = c.mode ? CvSimText::kPresets[c.mode].text : c.text;
        EXPECT_EQ(doc.m_strMechanism, simulated);
        doc.m_bSimulating = 0;
        std::string shown;
        ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
            shown = h.dialog().GetDlgItemText(CvSimId::kMechanismEdit);
            h.Press(IDCANCEL);
        });
        NextPass(doc);
        EXPECT_EQ(shown, simulated);
        view.reset();
    }
}

// Sim/CV Simulate replaces the data set: with "Present Data Override Warning" on, unsaved
// data (a run, a derivative) are asked about as a run asks; Cancel keeps them.
TEST_F(SimCommandsTest, SimulateOverUnsavedDataAsksFirst) {
    struct Case {
        int warning, saved, answer;  // answer 0: no question
        bool simulates;
    };
    const Case cases[] = {
        {1, 0, IDCANCEL, false}, {1, 0, IDOK, true}, {1, 1, 0, true}, {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.warning << c.saved << c.answer);
        CEcDoc& doc = CvDoc();
        g_bOverrideWarning = c.warning;
        doc.m_bDataSaved = c.saved;
        doc.m_fitResult = 1;
        ui->boxes.clear();
        if (c.answer) ui->QueueAnswer(c.answer);
        OnSimCvsimulate(doc);
        EXPECT_EQ(doc.m_bSimulating, c.simulates ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{CvSimText::kDataOverridden});
        } else {
            EXPECT_TRUE(ui->boxes.empty());
        }
        EXPECT_EQ(doc.m_fitResult, c.simulates ? 0 : 1);  // a refused simulation keeps the fit
        doc.m_bSimulating = 0;
    }
    g_bOverrideWarning = 0;
}

// "Simulate" in the dialog of Sim/Mechanism takes the dialog's values and starts Sim/CV
// Simulate; a mechanism that does not parse keeps the dialog open with its error.
TEST_F(SimCommandsTest, TheDialogsSimulateButtonSimulates) {
    CEcDoc& doc = CvDoc();
    frame.commands.clear();
    ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
        h.SetText(CvSimId::kMechanismEdit, "A = B\r\n");
        h.Press(CvSimId::kSimulate);
        EXPECT_FALSE(h.Ended());  // "At least one electron transfer is required."
        h.SetText(CvSimId::kMechanismEdit, "A + e = B\r\nB = C\r\n");
        h.Press(CvSimId::kSimulate);
        EXPECT_TRUE(h.Ended());
    });
    NextPass(doc);
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(doc.m_strMechanism, "A + e = B\r\nB = C\r\n");
    EXPECT_EQ(frame.commands, std::vector<int>{AppIds::ID_SIM_CVSIMULATE});

    // OK alone simulates nothing.
    frame.commands.clear();
    ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDOK);
    NextPass(doc);
    EXPECT_TRUE(frame.commands.empty());
}
