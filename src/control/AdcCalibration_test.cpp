#include <gtest/gtest.h>

#include <cmath>

#include "Instrument.h"
#include "control/CalibrationBlock.h"
#include "control/Test23F.h"
#include "link/CalibrationGlobals.h"
#include "testing/control/ServiceBench.h"

namespace {

// The calibration against the software instrument: its true constants are what a good
// calibration must find, whatever its memory held before.
class AdcCalibration : public ServiceBench {
protected:
    void SetUp() override
    {
        emu::Config cfg;
        cfg.cal = emu::Config::Cal::Erased;
        cfg.truth.dacGain = 1;  // erased memory holds no DAC gain either
        cfg.truth.sens1 = 1.03;
        Start(cfg);
    }
    CalibrationBlock Stored() const
    {
        uint16_t w[kCalibrationWords];
        for (int i = 0; i < kCalibrationWords; ++i)
            w[i] = uint16_t(inst->Memory()[size_t(2 * i)] | (inst->Memory()[size_t(2 * i + 1)] << 8));
        return DecodeCalibrationBlock(w);
    }
};

TEST_F(AdcCalibration, ErasedMemoryCalibratesAndStoresTheTrueConstants)
{
    ui->QueueAnswer(IDOK);
    {
        CTest23F t;
        t.LoadCalibration();
    }
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.front().text, "No ADC calibration data is stored. \nDo you want to calibrate now?");
    EXPECT_EQ(ui->boxes.back().text, "ADC offset check and save successful");
    EXPECT_EQ(ui->boxes.back().caption, "Information");
    EXPECT_EQ(ui->boxes.size(), 2u) << ::testing::PrintToString(ui->Texts());

    const emu::TrueConstants& truth = inst->Settings().truth;
    const CalibrationBlock s = Stored();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.off[i], truth.adcOff[i], 2e-4) << i;
        // The 3 V range is measured at 2.7 V, a step the DAC resolves only to 1e-4.
        EXPECT_NEAR(s.fs[i], truth.adcFs[i], i < 2 ? 1e-4 : 2e-4) << i;
        // Input 2 goes through ADC 1 but the range step decodes it with ADC 2's factor.
        EXPECT_NEAR(s.dacScale[i], truth.dacScale[i] * truth.adcFs[0] / truth.adcFs[1], 1e-3) << i;
    }
    EXPECT_NEAR(s.sens1Scale, 1.03, 1e-3);
    EXPECT_NEAR(s.ccCap, truth.ccCap, 1e-3);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(s.ftGain[i], truth.ftGain[i], 1e-3) << i;
        EXPECT_NEAR(s.ftPhase[i], truth.ftPhase[i], 0.1) << i;
    }
    // The process-wide values are exactly the block written, and a fresh load reads them.
    const CalibrationWords stored = EncodeCalibrationBlock(s, 1);
    EXPECT_EQ(EncodeCalibrationBlock(CurrentCalibration(), 1), stored);
    ResetCalibrationGlobals();
    CTest23F again;
    again.LoadCalibration();
    EXPECT_EQ(EncodeCalibrationBlock(CurrentCalibration(), 1), stored);
}

TEST_F(AdcCalibration, FailuresLeaveTheValuesAsTheyWere)
{
    g_fAdcOff2 = 0.003f;
    g_fFtGain[2] = 1.002f;
    const CalibrationWords before = EncodeCalibrationBlock(CurrentCalibration(), 1);

    inst->ApplyFault("wrong-echo=2");  // the instrument does not echo 170
    CTest23F t;
    t.CalibrateAdc();
    EXPECT_EQ(ui->boxes.back().text, "Error 2.");
    EXPECT_EQ(EncodeCalibrationBlock(CurrentCalibration(), 1), before);
    for (const emu::LogEntry& e : inst->Log().Entries()) EXPECT_NE(e.kind, emu::LogEntry::Kind::MemoryWrite);

    inst->ClearFaults();
    ui->boxes.clear();
    inst->Log().Clear();
    inst->Settings().truth.adcOff[0] = 0.2;
    t.CalibrateAdc();
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes[0].text, "ADC offset1 = 0.2000V ");
    EXPECT_EQ(ui->boxes[0].caption, "ADC1 offset test error.");
    EXPECT_EQ(EncodeCalibrationBlock(CurrentCalibration(), 1), before);
    for (const emu::LogEntry& e : inst->Log().Frames()) EXPECT_NE(e.command, 111);
}

}  // namespace
