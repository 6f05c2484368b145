// Setup/Hardware Test and the converter calibration from the main window's menu bar,
// against the software instrument behind a pseudo-terminal; the report and the service
// panel as the program's dialog host lays them out.
#include <stdlib.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "Instrument.h"
#include "PtyTransport.h"
#include "app/AppIds.h"
#include "control/Selftest.h"
#include "control/Test23F.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TermiosSerialPort.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"

namespace {

class HardwareTestOnQt : public MainWindowBed {
protected:
    void SetUp() override
    {
        MainWindowBed::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        ResetRunFlags();
    }
    void Attach(emu::Config config)
    {
        inst = std::make_shared<emu::Instrument>(std::move(config));
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cellSignals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
        pty = std::make_unique<emu::PtyTransport>(inst);
        ASSERT_EQ(pty->Start(), 1);
        setenv("QEL_COM1", pty->SlavePath().c_str(), 1);
        SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
    }
    void TearDown() override
    {
        RunProcedure::SetEngineRun({});
        MainWindowBed::TearDown();
        if (pty) pty->Stop();
        unsetenv("QEL_COM1");
        ResetRunFlags();
        ResetCalibrationGlobals();
    }
    void Trigger(int id)
    {
        QAction* action = nullptr;
        for (QAction* a : win->MenuBar()->findChildren<QAction*>())
            if (a->data().toInt() == id) action = a;
        ASSERT_NE(action, nullptr);
        if (!action->isEnabled())
            if (auto* menu = qobject_cast<QMenu*>(action->parent())) emit menu->aboutToShow();
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    // The dialog as the program lays it out, saved as evidence; it must fit the small screen.
    void Evidence(Dialog& dlg, const char* file, bool init)
    {
        DialogHost host(dlg, win.get());
        if (init) host.Init();
        else host.Refresh();
        host.show();
        Settle();
        EXPECT_LE(host.width(), 1366);
        EXPECT_LE(host.height(), 768);
        ASSERT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(file))));
        host.hide();
    }

    std::unique_ptr<emu::PtyTransport> pty;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cellSignals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

TEST_F(HardwareTestOnQt, SetupHardwareTestShowsTheResults)
{
    Attach(emu::Config());
    Start();
    win->show();
    Settle();
    std::string shown;
    ui->QueueDialog("Hardware Test Results", [&](HeadlessDialogHost& h) {
        shown = h.dialog().GetDlgItemText(CSelftest::kIdReport);
        Evidence(h.dialog(), "hardware-test-results.png", false);
        h.Press(IDOK);
    });
    const size_t beeps = ui->beeps.size();
    Trigger(AppIds::ID_SETUP_HARDWARETEST);
    Settle();
    EXPECT_EQ(shown, "Digital circuitry test results:\r\n    ROM version: 7.86\r\n    ROM revision date: 8-Nov-2024\r\n\r\n"
                     "Potential offset test OK.\r\n\r\nChannel 1 offset test OK.\r\n\r\nSensitivity test OK.\r\n\r\n"
                     "Gain stages test OK.\r\n\r\nPotetnial gain stages test OK.\r\n\r\nAnalog circuitry test OK.\r\n");
    EXPECT_EQ(ui->beeps.size(), beeps + 1);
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
    EcParamBlock& s = doc->m_setup;
    ASSERT_EQ(s.TechniqueId, 0);
    s.InitE = s.HighE = 0.3f;
    s.LowE = -0.3f;
    s.ScanRate = 1.0f;
    s.SweepSegments = 2;
    s.SampleInterval = 0.001f;
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;

    ui->QueueAnswer(IDOK);  // calibrate now
    Trigger(AppIds::ID_CONTROL_RUNEXPERIMENT);
    QElapsedTimer t;
    t.start();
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
    EXPECT_NEAR(g_fAdcFs1, inst->Settings().truth.adcFs[0], 1e-4);
}

TEST_F(HardwareTestOnQt, ServicePanelFitsTheScreen)
{
    Attach(emu::Config());
    Start();
    CTest23F panel;
    Evidence(panel, "hardware-test-panel.png", true);
}

}  // namespace
