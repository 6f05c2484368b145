// The seven simulation parameter dialogs, each opened as its opener opens it and shown
// through the Qt dialog host: filled, fitting a laptop screen, accepted or cancelled.
#include <cmath>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "cvsim/SimParamDialogs.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "platform/HeadlessDialogHost.h"

namespace {

// Each opener runs a modal dialog through the scripted Ui, which calls the queued script in its
// place. The script puts a Qt host on that same dialog object, takes the picture, then answers
// through the headless host, so the opener carries on as after a real OK or Cancel. An answer
// therefore has to be queued before its opener is pressed.
class CvSimParamDialogsOnQt : public MainWindowBed {
protected:
    // Shows the dialog an opener handed to the scripted Ui through the Qt host, saves its
    // picture and checks its size; then `finish` answers it.
    ScriptedUi::DialogScript ShowAndAnswer(const std::string& file, std::function<void(HeadlessDialogHost&)> finish) {
        // The script runs only when the opener reaches its dialog, so `file` and `finish` are
        // captured by value.
        return [this, file, finish](HeadlessDialogHost& h) {
            DialogHost host(h.dialog(), win.get());
            // Refresh copies the control states into the widgets; the host's Init is not called,
            // which would run OnInitDialog a second time.
            host.Refresh();
            host.adjustSize();
            host.show();
            Settle();
            const QSize size = host.frameGeometry().size();
            // frameGeometry counts the window frame too, so the limit is the whole 768 and not the
            // 740 that DialogHost lays its contents out to.
            EXPECT_LE(size.width(), 1366) << file;
            EXPECT_LE(size.height(), 768) << file;
            EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(file))));
            host.hide();
            // Counted before the answer, so a cancelled dialog counts as well.
            ++shown;
            finish(h);
        };
    }
    int shown = 0;
};

TEST_F(CvSimParamDialogsOnQt, EachDialogFromItsOpener) {
    Start();
    CSimDlg dlg;
    dlg.m_concRange = dlg.m_distRange = 1;
    // The parent dialog runs without widgets; only the dialogs it opens are shown through Qt.
    HeadlessDialogHost sim(dlg);
    sim.Init();
    sim.Select(CvSimId::kMechanismSelect, 10);  // "Square Scheme": five rows, two determined

    struct Row {
        const char* caption;
        const char* file;
        int button;
        std::function<void(HeadlessDialogHost&)> fill;
    };
    // The offset from kSimParamFirstId picks the member checked after the loop: +4 is the scan
    // rate, +3 is m_conc[3], +1 is m_kfKo[1], +0 the temperature. The equilibrium dialog is
    // accepted as it opened.
    const Row rows[] = {
        {CvSimText::kCaptionExpParam, "cvsim-dialog-CCvSim.png", CvSimId::kExpParam,
         [](HeadlessDialogHost& h) { h.SetText(kSimParamFirstId + 4, "0.5"); }},
        {CvSimText::kCaptionConc, "cvsim-dialog-CSimC0.png", CvSimId::kConc,
         [](HeadlessDialogHost& h) { h.SetText(kSimParamFirstId + 3, "0.002"); }},
        {CvSimText::kCaptionEquilibrium, "cvsim-dialog-CSimEq.png", CvSimId::kEquilibrium,
         [](HeadlessDialogHost&) {}},
        {CvSimText::kCaptionKinetics, "cvsim-dialog-CSimK.png", CvSimId::kKinetics,
         [](HeadlessDialogHost& h) { h.SetText(kSimParamFirstId + 1, "0.25"); }},
        {CvSimText::kCaptionVariables, "cvsim-dialog-CSimVar.png", CvSimId::kVariables,
         [](HeadlessDialogHost& h) { h.SetText(kSimParamFirstId, "30"); }},
    };
    for (const Row& r : rows) {
        // Capturing `r` by reference is enough, as the press below uses up the script while the
        // row still exists.
        ui->QueueDialog(r.caption, ShowAndAnswer(r.file, [&r](HeadlessDialogHost& h) {
                            r.fill(h);
                            h.Press(IDOK);
                        }));
        sim.Press(r.button);
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(dlg.m_scanRate, 0.5f);
    // 0.002 has no exact binary form, so this holds only if the typed text ends as the nearest
    // float.
    EXPECT_EQ(dlg.m_conc[3], 0.002f);
    EXPECT_EQ(dlg.m_kfKo[1], 0.25f);
    EXPECT_EQ(dlg.m_temperature, 30.0f);

    // Surface-confined species get the surface concentrations.
    sim.Select(CvSimId::kSystemSelect, 1);
    // The same button now leads to a dialog with another caption, yet its values land in the same
    // m_conc array.
    ui->QueueDialog(CvSimText::kCaptionSurfaceConc,
                    ShowAndAnswer("cvsim-dialog-CSimC1.png", [](HeadlessDialogHost& h) {
                        h.SetText(kSimParamFirstId + 2, "0.5");
                        h.Press(IDOK);
                    }));
    sim.Press(CvSimId::kConc);
    // The counter runs on from the five dialogs above.
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(dlg.m_conc[2], 0.5f);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

TEST_F(CvSimParamDialogsOnQt, FitParametersFromTheFitMenu) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    // A measured CV of "A + e = B": two peaks, 0.3 V to -0.3 V and back.
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.TechniqueId = 0;
    s.InitE = s.HighE = 0.3f;
    s.LowE = -0.3f;
    s.ScanRate = 0.1f;
    Disp::Segments(s) = 2;
    s.SampleInterval = 0.002f;
    // 0.6 V each way in 2 mV steps is 300 points, so 600 for both segments.
    const int n = 600;
    s.PointCount = n;
    Disp::FirstShownPoint(s) = 0;
    Disp::ShownEnd(s) = n;
    for (int i = 0; i < n; ++i) {
        // i = 0 gives 0.298 V, i = 299 the turn at -0.3 V, i = 300 gives -0.298 V and i = 599 is
        // back at 0.3 V.
        const float E = i < 300 ? 0.3f - 0.002f * float(i + 1) : -0.3f + 0.002f * float(i - 299);
        doc->NewStoredValues().x[size_t(i)] = E;
        // A bell curve centred on 0 V, 1e-5 high on the way down and -1e-5 on the way back; at 0.1
        // V it has fallen to exp(-5), under 1 % of the peak.
        doc->NewStoredValues().y[size_t(i)] =
            (i < 300 ? 1e-5f : -1e-5f) * std::exp(-E * E / 0.002f);
    }
    doc->CopySetupToData();
    doc->PrepareDisplayData();
    doc->m_nSimMechCount1 = 2;
    doc->m_nSimMechCount2 = 1;
    // Codes and table entries are filled from index 1; the mechanism's characters below start at
    // index 0.
    doc->m_nSimCodes[1] = 'A', doc->m_nSimCodes[2] = 'B';
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) doc->m_nSimMatrix[c] = int16_t(line[c]);
    doc->m_strMechanism = "A + e = B\r\n";
    doc->m_fSimTableA[1] = 1, doc->m_fSimTableC[1] = 0.5f, doc->m_fSimTableD[1] = 0.001f;
    doc->UpdateAllViews();
    Settle();

    ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
    ui->QueueDialog(CvSimText::kCaptionCvFit,
                    ShowAndAnswer("cvsim-dialog-CSimCvFit_K.png", [](HeadlessDialogHost& h) {
                        EXPECT_EQ(h.dialog().GetDlgItemText(SimParamId::kFirstHead + 1), "ko");
                        h.Press(IDCANCEL);
                    }));
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SIM_CVFITTING));
    // The fit dialog may come up only after the menu command has returned, so events are processed
    // until its script has run or the wait runs out.
    ProcessEventsWhile([&] { return shown == 0; }, 60000);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(doc->m_fitResult, 0);
    // Cancelling must also leave the fit mode, or its depth would stay above 0.
    EXPECT_EQ(Modes().Depth(Mode::CvFit), 0);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

}  // namespace
