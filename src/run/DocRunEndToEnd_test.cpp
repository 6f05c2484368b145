// The run road end to end on the software instrument: the command arms the run, the render
// pass runs the run procedure, the engine's Run drives the instrument with the scripted loop
// in the CV row, and the data, date and file land in the document.
#include <filesystem>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "control/CalibrationGlobals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "run/DocRunFixture.h"
#include "run/RunDispatch.h"
#include "run/testing/ScriptedLoop.h"

namespace {

class DocRunEndToEnd : public DocRunFixture {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        RunProcedure::SetEngineRun({});
        ResetCalibrationGlobals();
        ClearRunLoops();
        doc->m_setup.QuietTime = 0;
        doc->m_setup.InitE = 0;
        doc->m_setup.HighE = 0.5f;
        doc->m_setup.LowE = -0.5f;
        doc->m_setup.ScanRate = 1.0f;
        doc->m_setup.SweepSegments = 2;
    }
    void TearDown() override {
        ClearRunLoops();
        ResetCalibrationGlobals();
        DocRunFixture::TearDown();
    }
    void Attach(int points) {
        inst = std::make_shared<emu::Instrument>(emu::Config());
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cell = emu::AttachCellSignals(*inst, fe);
        emu::PlayStreamOnRunCommands(*inst, runtest::PointStream(points), {13});
        loop.points = points;
        SetRunLoop(RunLoop::Cv, std::ref(loop));
    }
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cell;
    runtest::ScriptedLoop loop;
};

TEST_F(DocRunEndToEnd, MainRoad) {
    Attach(20);
    g_bAutoSave = 1;
    g_bSaveRetrieve = 1;
    m_clock.SetNow({2024, 3, 15, 9, 30, 5});
    doc->Commands().Invoke(32793);
    EXPECT_EQ(loop.calls, 0);
    PumpMessages();
    EXPECT_EQ(loop.calls, 1);
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(g_bBusy, 0);
    EXPECT_EQ(doc->m_setup.PointCount, 20);
    EXPECT_EQ(doc->m_strDataName, "Run Unsaved");
    EXPECT_EQ(doc->m_bDataSaved, 1);
    const std::string file = Home() + "/20240315_093005_CV.bin";
    ASSERT_TRUE(std::filesystem::exists(file));
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(file, rec), 1);
    EXPECT_EQ(rec.m_data.PointCount, 20);
    EXPECT_FLOAT_EQ(rec.m_rawX[3], doc->m_pAcqX[3]);
    EXPECT_FLOAT_EQ(rec.m_rawY[3], doc->m_pAcqY[3]);
}

TEST_F(DocRunEndToEnd, SilentInstrumentFailsTheRunAndKeepsTheData) {
    // The fixture's port answers nothing.
    g_bAutoSave = 1;
    const std::string name = doc->m_strDataName, path = doc->m_strSavePath;
    doc->Commands().Invoke(32793);
    PumpMessages();
    EXPECT_EQ(doc->m_bRunFailed, 1);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(g_bBusy, 0);
    EXPECT_EQ(doc->m_strDataName, name);
    EXPECT_EQ(doc->m_strSavePath, path);
    bool linkFailed = false;
    for (const std::string& t : ui->Texts()) linkFailed = linkFailed || t == "Link failed.";
    EXPECT_TRUE(linkFailed);
    for (auto& e : std::filesystem::directory_iterator(Home()))
        EXPECT_NE(e.path().extension(), ".bin");
}

TEST_F(DocRunEndToEnd, StopDuringTheRun) {
    Attach(400);
    int pumps = 0;
    SetPumpHook([&] {
        if (doc->m_bRunning && ++pumps == 50) doc->Commands().Invoke(32795);
    });
    doc->Commands().Invoke(32793);
    PumpMessages();
    SetPumpHook({});
    EXPECT_EQ(doc->m_bRunStopped, 1);
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_GT(doc->m_setup.PointCount, 0);
    EXPECT_LT(doc->m_setup.PointCount, 400);
}

}  // namespace
