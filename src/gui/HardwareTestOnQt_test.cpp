// Setup/Hardware Test and the converter calibration from the main window's menu bar,
// against the software instrument behind a pseudo-terminal; the report and the service
// panel as the program's dialog host lays them out.
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>

#include "DcStreams.h"
#include "app/AppIds.h"
#include "control/Selftest.h"
#include "control/Test23F.h"
#include "gui/DialogHost.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "platform/HeadlessDialogHost.h"

namespace {

class HardwareTestOnQt : public InstrumentWindowBed {
protected:
    // Called before Start() in these tests, so the instrument is being served when the window
    // comes up. A failed ASSERT in this helper leaves the helper, not the test that called it.
    void Attach(emu::Config config)
    {
        MakeInstrument(std::move(config));
        ASSERT_EQ(ServeOnPty(), 1);
    }
    void Trigger(int id) { ASSERT_TRUE(TriggerMenuCommand(id)); }
};

TEST_F(HardwareTestOnQt, SetupHardwareTestShowsTheResults)
{
    Attach(emu::Config());
    Start();
    win->show();
    Settle();
    std::string shown;
    ui->QueueDialog("Hardware Test Results", [&](HeadlessDialogHost& h) {
        // The report is copied while the dialog is open; the checks come after it has closed.
        shown = h.dialog().GetDlgItemText(CSelftest::kIdReport);
        DialogEvidence(h.dialog(), "hardware-test-results.png", false);
        h.Press(IDOK);
    });
    const size_t beeps = ui->beeps.size();
    Trigger(AppIds::ID_SETUP_HARDWARETEST);
    Settle();
    EXPECT_EQ(shown, "Digital circuitry test results:\r\n    ROM version: 7.86\r\n    ROM revision date: 8-Nov-2024\r\n\r\n"
                     "Potential offset test OK.\r\n\r\nChannel 1 offset test OK.\r\n\r\nSensitivity test OK.\r\n\r\n"
                     "Gain stages test OK.\r\n\r\nPotential gain stages test OK.\r\n\r\nAnalog circuitry test OK.\r\n");
    // Exactly one beep belongs to the whole test, counted from just before the command.
    EXPECT_EQ(ui->beeps.size(), beeps + 1);
    // A passing hardware test raises no message box, so the text of any box is reported as a
    // failure.
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
}

TEST_F(HardwareTestOnQt, FirstRunOnAnUncalibratedInstrumentCalibratesIt)
{
    emu::Config config;
    config.cal = emu::Config::Cal::Erased;
    config.truth.dacGain = 1;  // erased memory holds no DAC gain either
    Attach(config);
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    ASSERT_EQ(s.TechniqueId, 0);
    SetShortCv(s, 0.3f);

    // Queued before the run starts: it answers the offer to calibrate, after which the same
    // command goes on to the experiment.
    ui->QueueAnswer(IDOK);  // calibrate now
    Trigger(AppIds::ID_CONTROL_RUNEXPERIMENT);
    QElapsedTimer t;
    t.start();
    // Waiting for the run flag alone would end too early, as it can still be 0 before the run
    // begins. The loop therefore also waits for a first point, with 120 seconds as the limit.
    while (t.elapsed() < 120000 && (doc->m_bRunning || doc->m_data.PointCount == 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"No ADC calibration data is stored. \nDo you want to calibrate now?",
                                                     "ADC offset check and save successful"}));
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_GE(doc->m_data.PointCount, 1150);
    // What the calibration found is the instrument's truth.
    EXPECT_NEAR(g_fAdcOff1, inst->Settings().truth.adcOff[0], 2e-4);
    // The emulated instrument knows its real offset and full scale, so the stored calibration can
    // be compared with them directly, within a small tolerance for measuring.
    EXPECT_NEAR(g_fAdcFs1, inst->Settings().truth.adcFs[0], 1e-4);
}

TEST_F(HardwareTestOnQt, ServicePanelFitsTheScreen)
{
    Attach(emu::Config());
    Start();
    CTest23F panel;
    DialogEvidence(panel, "hardware-test-panel.png", true);
}

}  // namespace
