// The status bar's hint of a mouse mode (what to drag for a manual result, the line of a
// baseline correction) stands while the plot waits for the gesture and goes when the mode is
// left, by its command, by Esc over the plot or by closing the document: the idle prompt is
// back, also with no document left.
#include <QAction>
#include <QKeyEvent>
#include <cmath>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/ToolBarQEL.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "gui/testing/GuiTestBed.h"
#include "platform/HeadlessDialogHost.h"
#include "plot/interact/InteractTable.h"

using namespace AppIds;

namespace {

class ModeHintOnQt : public MainWindowBed {
protected:
    // A CV of 1000 points from 0.5 V down and back with a peak on each segment.
    static void FillCv(CEcDoc& d, int peakShape) {
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.PointCount = 1000;
        s.InitE = s.HighE = 0.5f, s.LowE = -0.5f, s.InitPN = 0;
        Disp::Segments(s) = 2;
        s.ScanRate = 0.1f, s.SampleInterval = 0.002f;
        s.PeakShape = peakShape;
        for (int i = 0; i < 1000; ++i) {
            const bool down = i < 500;
            const float e = down ? 0.5f - 0.002f * float(i) : -0.5f + 0.002f * float(i - 500);
            d.NewStoredValues().x[i] = e;
            d.NewStoredValues().y[i] = float((down ? 1e-6 : -1e-6) * std::exp(-std::pow(e / 0.05, 2)));
        }
        d.CopySetupToData();
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
    }
    std::string StatusBar() const { return win->StatusMessage().toStdString(); }
    void Idle() {
        win->RunIdlePass();
        Settle();
    }
    void PressEsc() {
        QtChildWindow* child = win->ActiveChild();
        ASSERT_NE(child, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&child->View(), &esc);
        Settle();
    }
};

// Manual Results over a peak and over a wave, and a baseline waiting for its line x left by
// a command, by Esc, by File > Close of the only document: the prompt comes back.
TEST_F(ModeHintOnQt, AModesHintGoesWithTheMode) {
    struct Mode {
        const char* name;
        int command, peakShape;
        const char* hint;
        int leavingCommand;  // the command that leaves it
    };
    const Mode modes[] = {
        {"manual results, peak", ID_GRAPHICS_MANUALRESULTS, 0, Interact::kHintManualPeak,
         ID_GRAPHICS_MANUALRESULTS},
        {"manual results, wave", ID_GRAPHICS_MANUALRESULTS, 2, Interact::kHintManualWave,
         ID_GRAPHICS_MANUALRESULTS},
        {"baseline correction", ID_DATAPROC_LINEARBASELINE, 0, Interact::kHintBaseline,
         ID_GRAPHICS_ZOOMIN},
    };
    enum class Leave { Command, Esc, Close };
    Start();
    win->show();
    Settle();
    for (const Mode& m : modes)
        for (Leave leave : {Leave::Command, Leave::Esc, Leave::Close}) {
            SCOPED_TRACE(std::string(m.name) + (leave == Leave::Command ? ", by command"
                                                : leave == Leave::Esc   ? ", by Esc"
                                                                        : ", by closing"));
            if (!win->ActiveDocument()) {
                ASSERT_TRUE(TriggerMenuCommand(ID_FILE_NEW));
                Settle();
            }
            CEcDoc* doc = win->ActiveDocument();
            ASSERT_NE(doc, nullptr);
            FillCv(*doc, m.peakShape);
            Idle();
            if (m.command == ID_DATAPROC_LINEARBASELINE)
                ui->QueueDialog("Baseline Correction", [](HeadlessDialogHost& h) { h.Press(IDOK); });
            ASSERT_TRUE(TriggerMenuCommand(m.command));
            Idle();
            ASSERT_TRUE(PlotStateOf(*doc).WaitsForMouse());
            EXPECT_EQ(StatusBar(), m.hint);
            switch (leave) {
            case Leave::Command: ASSERT_TRUE(TriggerMenuCommand(m.leavingCommand)); break;
            case Leave::Esc: PressEsc(); break;
            case Leave::Close:
                ui->QueueAnswer(IDNO);  // the data are not kept
                ASSERT_TRUE(TriggerMenuCommand(ID_FILE_CLOSE));
                break;
            }
            Settle();
            if (leave == Leave::Close) {
                EXPECT_EQ(win->ActiveDocument(), nullptr);
                // No button stays pressed for a mode of the closed document.
                Idle();
                for (QAction* a : win->MainToolBar()->actions())
                    EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
            } else {
                EXPECT_FALSE(PlotStateOf(*doc).WaitsForMouse());
            }
            EXPECT_EQ(StatusBar(), BarTexts::kIdlePrompt);
            Idle();
            EXPECT_EQ(StatusBar(), BarTexts::kIdlePrompt);
            if (leave == Leave::Command && m.leavingCommand == ID_GRAPHICS_ZOOMIN) {
                ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_ZOOMIN));  // the zoom mode off again
                Settle();
            }
        }
}

// A mode ended by a command that has nothing to say about it (Graph Options leaves Manual
// Results): the next idle pass takes the hint away.
TEST_F(ModeHintOnQt, AHintOfAModeEndedElsewhereGoesAtTheNextIdlePass) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    FillCv(*doc, 0);
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_MANUALRESULTS));
    Idle();
    EXPECT_EQ(StatusBar(), Interact::kHintManualPeak);
    PlotStateOf(*doc).m_nManualResultsMode = 0;
    Idle();
    EXPECT_EQ(StatusBar(), BarTexts::kIdlePrompt);
}

}  // namespace
