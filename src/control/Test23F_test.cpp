#include "control/Test23F.h"

#include <gtest/gtest.h>

#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "control/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"

namespace {

class CalibrationSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ui = std::make_unique<ScriptedUi>();
        inst = std::make_shared<emu::Instrument>();
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
    }
    void TearDown() override
    {
        EXPECT_EQ(ui->UnansweredCount(), 0);
        ui.reset();
        ResetLinkGlobals();
        SetSerialPortFactory({});
        SetClock(nullptr);
        ResetCalibrationGlobals();
    }
    void PutWord(int word, int value)
    {
        inst->Memory()[size_t(2 * word)] = uint8_t(value & 0xFF);
        inst->Memory()[size_t(2 * word + 1)] = uint8_t(value >> 8);
    }
    void PutGain(uint32_t k)
    {
        for (int i = 0; i < 4; ++i) inst->Memory()[size_t(84 + i)] = uint8_t(k >> (8 * i));
    }
    int Load()
    {
        CTest23F t;
        t.LoadCalibration();
        return t.m_bLinkOk;
    }

    VirtualClock clock{5000};
    std::unique_ptr<ScriptedUi> ui;
    std::shared_ptr<emu::Instrument> inst;
};

}  // namespace

TEST_F(CalibrationSeam, LoadsAndDecodesTheBlock)
{
    inst->FillCalibration(emu::Config::Cal::Ideal);
    PutWord(0, 32768 + 3932);   // 0.11999 V: kept
    PutWord(1, 32768 + 3933);   // 0.12003 V: beyond the limit
    PutWord(2, 32768 + 16384);  // 3 V range offset 0.5 V: not limited
    PutWord(4, 29492);          // 0.90002: kept
    PutWord(5, 29491);          // 0.89999: 1
    PutWord(8, 36044);
    PutWord(9, 37684);          // integrator factor above 1.15: 1
    PutWord(10, 32768 + 328);
    PutWord(14, 15000);
    PutWord(26, 32768 + 1500);
    PutGain(0x80000000u);
    g_fFtGain[3] = 7;
    EXPECT_EQ(Load(), 1);
    EXPECT_FLOAT_EQ(g_fAdcOff1, 3932.0f / 32768);
    EXPECT_EQ(g_fAdcOff2, 0.0f);
    EXPECT_FLOAT_EQ(g_fAdcOff1Lo, 0.5f);
    EXPECT_FLOAT_EQ(g_fAdcFs1, 29492.0f / 32768);
    EXPECT_EQ(g_fAdcFs2, 1.0f);
    EXPECT_FLOAT_EQ(g_fSens1Scale, 36044.0f / 32768);
    EXPECT_EQ(g_fCcCap, 1.0f);
    EXPECT_FLOAT_EQ(g_fDacScale[0], (32768.0f + 328) / 32768);
    EXPECT_FLOAT_EQ(g_fFtGain[0], 0.5f);
    EXPECT_FLOAT_EQ(g_fFtGain[3], 1.0f);
    EXPECT_FLOAT_EQ(g_fFtPhase[0], 1.5f);
    EXPECT_EQ(g_fDacGain, 1.0f);

    struct G { uint32_t k; float gain; };
    const G gains[] = {{uint32_t(0.9801 * 2147483648.0), 0.9801f}, {uint32_t(0.977 * 2147483648.0), 1.0f},
                       {uint32_t(1.021 * 2147483648.0), 1.0f}, {0xFFFFFFFFu, 1.0f}};
    for (const G& g : gains) {
        PutGain(g.k);
        Load();
        EXPECT_NEAR(g_fDacGain, g.gain, 1e-6) << g.k;
    }
}

TEST_F(CalibrationSeam, ErasedMemoryAsksOnceAndChangesNothing)
{
    inst->FillCalibration(emu::Config::Cal::Erased);
    g_fAdcOff1 = 0.01f;
    ui->QueueAnswer(IDOK);
    EXPECT_EQ(Load(), 1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "No ADC calibration data is stored. \nDo you want to calibrate now?");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(g_fAdcOff1, 0.01f);
    EXPECT_EQ(g_fAdcFs1, 1.0f);
}

TEST_F(CalibrationSeam, SilentOrShortRepliesKeepTheValues)
{
    inst->ApplyFault("silence");
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(g_fAdcOff1, 0.0f);

    inst->ClearFaults();
    inst->ApplyFault("truncate=20");  // the 76-byte block stops short
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(g_fAdcOff1, 0.0f);
    EXPECT_EQ(g_fAdcFs1, 1.0f);
}
