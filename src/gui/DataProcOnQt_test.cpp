// The DataProc menu of the real main window on a fixture voltammogram: each command from its
// menu action, its dialog answered, the data set and the next paint checked.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cmath>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "dataproc/DataProcDialogs.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "platform/HeadlessDialogHost.h"
#include "datafile/FileCommands.h"

namespace {

using namespace AppIds;

// The tests drive the real menu, so every dialog answer or file choice is queued first and used up
// while the command runs. FillCv gives the document a known curve, and the commands then work on
// that one data set in turn, each on what the one before left.
class DataProcOnQt : public MainWindowBed {
protected:
    QAction* MenuAction(int id) {
        for (QAction* a : win->MenuBar()->findChildren<QAction*>())
            if (a->data().toInt() == id) return a;
        return nullptr;
    }
    // A CV of 1000 points over three segments between 0.5 and -0.5 V with two peaks.
    void FillCv(CEcDoc& d) {
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.PointCount = 1000;
        s.InitE = 0, s.HighE = 0.5f, s.LowE = -0.5f, s.InitPN = 1;
        // At 3 mV a point, 0 to 0.5 V takes about 167 points and each full sweep about 333; 167 +
        // 333 + 333 = 833, which leaves some 167 points for segment four.
        Disp::Segments(s) = 4;  // the 1000 points reach into the fourth
        s.ScanRate = 0.1f;
        s.SampleInterval = 0.003f;
        float x = 0, dir = 1;
        for (int i = 0; i < 1000; ++i) {
            d.NewStoredValues().x[i] = x;
            // The peak sits at +0.1 V on rising sweeps and at -0.1 V, with its sign turned, on
            // falling ones. The sine adds a ripple of 1 % of the peak height that repeats about
            // every 3.7 points.
            d.NewStoredValues().y[i] =
                float(1e-6 * dir * std::exp(-std::pow((x - 0.1 * dir) / 0.05, 2)) +
                      1e-8 * std::sin(i * 1.7));
            x += dir * 0.003f;
            // The overshoot is folded back rather than cut off: 0.501 becomes 0.499 and the
            // direction turns, so x stays within 0.5 V either side of zero.
            if (x > 0.5f) x = 1.0f - x, dir = -dir;
            if (x < -0.5f) x = -1.0f - x, dir = -dir;
        }
        // Setup and values are complete by now; the display data are prepared from them only after
        // this copy.
        d.CopySetupToData();
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
    }
    // Queues the answer to the next dialog with this caption. Without a script the dialog is
    // accepted as it opened.
    void Ok(const char* caption, std::function<void(HeadlessDialogHost&)> script = {}) {
        ui->QueueDialog(caption, [script](HeadlessDialogHost& h) {
            if (script) script(h);
            h.Press(IDOK);
        });
    }
};

TEST_F(DataProcOnQt, EachCommandFromTheMenuChangesTheDataSet) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    FillCv(*doc);
    doc->UpdateAllViews();
    Settle();
    // Point 137 lies at 0.411 V, far from the peak at 0.1 V, so its value is practically all
    // ripple, which smoothing has to change.
    const float raw = doc->AcqY()[137];

    // Smooth with override: the stored data change and the window shows them.
    Ok("Smoothing", [](HeadlessDialogHost& h) { h.SetCheck(172, 1); });
    ASSERT_TRUE(OpenMenuAndTrigger(ID_DATAPROC_SMOOTH));
    EXPECT_NE(doc->AcqY()[137], raw);
    EXPECT_EQ(doc->GetTitle(), "Smooth Unsaved");
    EXPECT_EQ(Disp::SmoothingHistory(doc->m_setup), 1);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("dataproc-after-smooth.png"))));

    // `done` reads the trace a command leaves in the document: a processing flag, a mark state or
    // a point count.
    struct Step {
        int id;
        const char* caption;
        std::function<void(HeadlessDialogHost&)> script;
        std::function<bool(CEcDoc&)> done;
    };
    // The order matters for the counts: removing 100 of the 1000 points leaves 900, and
    // interpolation then doubles those to 1800. A step added or moved here shifts the numbers
    // after it.
    const Step steps[] = {
        {ID_DATAPROC_DERIVATIVES, "Derivative", {}, [](CEcDoc& d) { return d.m_setup.ProcDerivative1 == 1; }},
        {ID_DATAPROC_INTEGRATION, "Integration", {}, [](CEcDoc& d) { return d.m_setup.ProcIntegration == 1; }},
        {ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral", {}, [](CEcDoc& d) { return d.m_setup.ProcSemiDerivative == 1; }},
        {ID_DATAPROC_MATHOPERATION, "Math Operation", [](HeadlessDialogHost& h) { h.SelectRadio(201, 2), h.SetText(1762, "2"); },
         [](CEcDoc& d) { return d.m_setup.ProcYMath == 1; }},
        {ID_DATAPROC_BASELINEFITTING, "Baseline Fitting & Subtraction", [](HeadlessDialogHost& h) {
             h.SetText(1314, "2");
             // These ten boxes are set to zero so that the fit does not depend on what the dialog
             // opened with.
             for (int id : {349, 350, 353, 354, 355, 356, 357, 358, 359, 360}) h.SetText(id, "0");
         }, [](CEcDoc& d) { return Disp::ShownEnd(d.m_data) > Disp::FirstShownPoint(d.m_data); }},
        {ID_DATAPROC_LINEARBASELINE, "Baseline Correction", {}, [](CEcDoc& d) { return d.m_nMarkState1 == 1; }},
        {ID_DATAPROC_POINTMODIFYING, "Data Point Modifying", {}, [](CEcDoc& d) { return d.m_nMarkState2 == 1; }},
        {ID_DATAPROC_POINTREMOVING, "Data Point Removing", [](HeadlessDialogHost& h) { h.SetCheck(172, 1), h.SetText(350, "100"); },
         [](CEcDoc& d) { return d.m_setup.PointCount == 900; }},
        {ID_DATAPROC_INTERPOLATION, "Interpolation", {}, [](CEcDoc& d) { return d.m_setup.PointCount == 1800; }},
    };
    for (const Step& s : steps) {
        Ok(s.caption, s.script);
        // A command that cannot be triggered ends the test, since later steps build on its result;
        // a failed check below only reports and goes on.
        ASSERT_TRUE(OpenMenuAndTrigger(s.id)) << s.caption;
        EXPECT_TRUE(s.done(*doc)) << s.caption;
        EXPECT_TRUE(TakeQtWarnings().empty()) << s.caption;
    }
    // Averaging and background subtraction read a stored copy of the data set.
    const std::string copy = home + "/copy.bin";
    doc->m_nSaveMode = 1;
    doc->m_strSavePath = copy;
    // Saved after all the steps, so the file has the same points as the data set it is combined
    // with.
    ASSERT_EQ(SaveDataAs(*doc), 1);
    FileAnswer file;
    file.ok = true;
    file.paths = {copy};
    ui->QueueFileOpen(file);
    const float before = doc->AcqY()[10];
    ASSERT_TRUE(OpenMenuAndTrigger(ID_DATAPROC_SIGNALAVERAGING));
    EXPECT_FLOAT_EQ(doc->AcqY()[10], before);  // (y + y) / 2
    EXPECT_EQ(doc->GetTitle(), "Averaging Unsaved");
    // The averaging has used up the first queued answer, so the same file is queued again.
    ui->QueueFileOpen(file);
    ASSERT_TRUE(OpenMenuAndTrigger(ID_DATAPROC_BACKGROUNDSUBTRACTION));
    // Averaging the data with their own copy left them unchanged, so subtracting that copy gives
    // exactly zero.
    EXPECT_EQ(doc->AcqY()[10], 0.0f);
    EXPECT_EQ(doc->GetTitle(), "BkgndSub Unsaved");
    // The spectrum last: it becomes the data set, shown as it stands.
    Ok("Fourier Spectrum");
    ASSERT_TRUE(OpenMenuAndTrigger(ID_DATAPROC_FOURIERSPECTRUM));
    // 2048 is the first power of two not below the 1800 points left by the interpolation.
    EXPECT_EQ(doc->m_setup.PointCount, 2048);
    EXPECT_EQ(Disp::SpectrumDisplay(doc->m_setup), 1);
    EXPECT_EQ(doc->GetTitle(), "FT Unsaved");
}

// The dialogs are built directly, with no document or menu command behind them.
TEST_F(DataProcOnQt, DialogsFitTheScreen) {
    Start();
    CSmooth smooth;
    DialogEvidence(smooth, "dataproc-smooth-dialog.png");
    CDeriv deriv;
    DialogEvidence(deriv, "dataproc-derivative-dialog.png");
    CBaseCorr base;
    // No command fills these members here, so they are given definite values before the dialog is
    // shown.
    base.m_order = 6, base.m_action = 0, base.m_algorithm = 0;
    DialogEvidence(base, "dataproc-baseline-dialog.png");
    CMathOp math;
    math.m_operation = 0, math.m_data = 1;
    DialogEvidence(math, "dataproc-math-dialog.png");
    CFt ft;
    DialogEvidence(ft, "dataproc-fourier-dialog.png");
}

}  // namespace
