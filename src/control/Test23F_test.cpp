/*
 * Checks how CTest23F loads calibration, sends commands and converts values, against an emulated
 * instrument behind an emulated serial port. Calibration words are planted in the instrument's
 * memory, Load reads them over the link with a fresh object, and the results are checked in the
 * calibration globals. The fixture resets those globals, the link and the clock around each test,
 * since they would otherwise carry over into the next one.
 */
#include "control/Test23F.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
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
        // The factory has to be in place before ReplaceLinkPort asks for a port. The lambda holds
        // a share of the instrument, so it stays alive as long as the factory does.
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
    }
    void TearDown() override
    {
        EXPECT_EQ(ui->UnansweredCount(), 0);
        ui.reset();
        // The link is reset while the factory and the clock are still set. The clock is a fixture
        // member, so the global pointer to it must be cleared before the fixture is destroyed.
        ResetLinkGlobals();
        SetSerialPortFactory({});
        SetClock(nullptr);
        ResetCalibrationGlobals();
    }
    // Words are 16 bits, low byte first, with word n at byte 2n.
    void PutWord(int word, int value)
    {
        inst->Memory()[size_t(2 * word)] = uint8_t(value & 0xFF);
        inst->Memory()[size_t(2 * word + 1)] = uint8_t(value >> 8);
    }
    // The gain is a 32-bit number in units of 2^-31 at bytes 84 to 87, low byte first: 0x80000000
    // is 1.0.
    void PutGain(uint32_t k)
    {
        for (int i = 0; i < 4; ++i) inst->Memory()[size_t(84 + i)] = uint8_t(k >> (8 * i));
    }
    // The result tells whether the exchange worked, not whether the values were accepted: a block
    // with values beyond their limits still returns 1.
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
    // Offsets decode as (word - 32768) / 32768 volts, factors as word / 32768. Beyond its limit a
    // value falls back to the neutral one, 0 for an offset and 1 for a factor: word 1 gives 3933 /
    // 32768 = 0.12003 and so 0.
    inst->FillCalibration(emu::Config::Cal::Ideal);
    PutWord(0, 32768 + 3932);   // 0.11999 V: kept
    PutWord(1, 32768 + 3933);   // 0.12003 V: beyond the limit
    PutWord(2, 32768 + 16384);  // 3 V range offset 0.5 V: not limited
    PutWord(4, 29492);          // 0.90002: kept
    PutWord(5, 29491);          // 0.89999: 1
    PutWord(8, 36044);
    PutWord(9, 37684);          // integrator factor above 1.15: 1
    PutWord(10, 32768 + 328);
    // These words have scales of their own: 15000 / 30000 = 0.5 for the gain, and 1500 above the
    // middle / 1000 = 1.5 for the phase.
    PutWord(14, 15000);
    PutWord(26, 32768 + 1500);
    PutGain(0x80000000u);
    // A stale value, to show that the load overwrites it.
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
    // The first gain is accepted. The next follows it directly, so 1.0 there shows a fall back to
    // neutral, not the previous 0.9801 being kept.
    const G gains[] = {{uint32_t(0.9801 * 2147483648.0), 0.9801f}, {uint32_t(0.977 * 2147483648.0), 1.0f},
                       {uint32_t(1.021 * 2147483648.0), 1.0f}, {0xFFFFFFFFu, 1.0f}};
    for (const G& g : gains) {
        PutGain(g.k);
        Load();
        EXPECT_NEAR(g_fDacGain, g.gain, 1e-6) << g.k;
    }
}

TEST_F(CalibrationSeam, ErasedMemoryAsksOnceAndCancelChangesNothing)
{
    inst->FillCalibration(emu::Config::Cal::Erased);
    // Differs from the reset value 0, so that an assignment during the load would show.
    g_fAdcOff1 = 0.01f;
    ui->QueueAnswer(IDCANCEL);
    inst->Log().Clear();
    EXPECT_EQ(Load(), 1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "No ADC calibration data is stored. \nDo you want to calibrate now?");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(g_fAdcOff1, 0.01f);
    EXPECT_EQ(g_fAdcFs1, 1.0f);
    // Cancel returns at once: only the two reads went out.
    std::vector<int> commands;
    for (const emu::LogEntry& e : inst->Log().Frames()) commands.push_back(e.command);
    EXPECT_EQ(commands, (std::vector<int>{112, 112}));
}

TEST_F(CalibrationSeam, SenderWritesTheTableWordsAndBareCommands)
{
    CTest23F t;
    // SendCommand picks its payload from the members by command number: 0 sends m_iSens1, 98 the
    // seven m_iSine words, with unset entries going out as 0.
    t.m_iSens1 = 4;
    t.SendCommand(0);
    t.SendCommand(200);
    t.SendCommand(42);
    t.m_iSine[0] = 7, t.m_iSine[6] = 1;
    t.SendCommand(98);
    t.m_iCalAddr = 84, t.m_iCalCount = 4;
    t.SendCommand(111);  // the write exchange does not follow: the instrument drops it
    auto frames = inst->Log().Frames();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0].command, 0);
    EXPECT_EQ(frames[0].words, (std::vector<uint16_t>{4}));
    EXPECT_EQ(frames[1].command, 200);
    EXPECT_FALSE(frames[1].counted);
    EXPECT_EQ(frames[2].command, 42);
    EXPECT_TRUE(frames[2].words.empty());
    EXPECT_EQ(frames[3].words, (std::vector<uint16_t>{7, 0, 0, 0, 0, 0, 1}));

    inst->Log().Clear();
    inst->Settings().modelCodes.clear();  // the handshake is refused: nothing follows
    t.SendCommand(3);
    EXPECT_EQ(t.m_bLinkOk, 0);
    EXPECT_TRUE(inst->Log().Frames().empty());
}

TEST_F(CalibrationSeam, PotentialAndDacCodes)
{
    inst->FillCalibration(emu::Config::Cal::Ideal);
    CTest23F t;
    g_fAdcOff1 = 0.001f;  // loaded: no calibration read from the codes
    struct Case { int range; float volts; int code; };
    // Codes are centred on 32768. Range 0 steps by 0.2 mV, so 1 V adds 5000; range 1 steps by 0.1
    // mV, so 1 V adds 10000. There 5 V would add 50000 and is held at 32767, giving 65535, or 1
    // for -5 V.
    const Case cases[] = {
        {1, 5.0f, 65535}, {1, -5.0f, 1}, {0, 0.0f, 32768}, {1, 0.0f, 32768}, {2, 0.0f, 32768},
        {5, 0.0f, 32768}, {0, 1.0f, 32768 + 5000}, {1, 1.0f, 42768}, {3, 0.05f, 32768 + 16384},
        {3, 1.0f, 65536 - 1}, {7, 0.1f, 33768},
    };
    for (const Case& c : cases) {
        t.m_iOutputRange = c.range;
        EXPECT_EQ(t.E1Code(c.volts), c.code) << c.range << " " << c.volts;
    }
    // Full scale stretches to 0.1 * 1.02 = 0.102 V, so 0.051 V now takes the half-scale code that
    // 0.05 V had above.
    g_fDacScale[1] = 1.02f;  // range 3 full scale 0.102 V
    t.m_iOutputRange = 3;
    EXPECT_EQ(t.E1Code(0.102f), 65535);
    EXPECT_EQ(t.E1Code(0.051f), 32768 + 16384);

    EXPECT_EQ(t.DacCode(0), 32768);
    EXPECT_EQ(t.DacCode(10), 32768 + int(32767 / double(1.02564f)));
    EXPECT_EQ(t.DacCode(100), 65535);  // clamped, not wrapped
    // The lowest code here is 0, while E1Code stops at 1.
    EXPECT_EQ(t.DacCode(-100), 0);
    EXPECT_EQ(CTest23F::IrLevelCode(10), 65535);
    // 65535 * 5 / 10 = 32767.5, cut to 32767 rather than rounded.
    EXPECT_EQ(CTest23F::IrLevelCode(5), 32767);
    EXPECT_EQ(CTest23F::IrLevelCode(std::nanf("")), 0);
}

TEST_F(CalibrationSeam, OptionByte)
{
    struct Case { int byte; int result; };
    // An ordinary byte comes back with 2 added, 3 as 5. That leaves 0 for a refused handshake and
    // 1 for 255, which would otherwise give 257.
    const Case cases[] = {{0, 2}, {3, 5}, {4, 6}, {255, 1}, {-1, 1}};
    for (const Case& c : cases) {
        inst->Settings().optionByte = c.byte;
        CTest23F t;
        EXPECT_EQ(t.ReadOptions(), c.result) << c.byte;
    }
    inst->Settings().modelCodes.clear();
    CTest23F t;
    EXPECT_EQ(t.ReadOptions(), 0);
}

TEST_F(CalibrationSeam, ReadAdcConvertsEachChannelWithItsSet)
{
    inst->FillCalibration(emu::Config::Cal::Ideal);
    inst->State().volts[1] = 2.0;
    inst->State().volts[3] = -1.0;
    CTest23F t;
    // A reading is (raw - offset) / factor. Channel 1 uses set 1, 2.0 - 0.5 = 1.5; channel 3 uses
    // set 2, -1.0 / 2 = -0.5.
    t.m_fAdcOff1 = 0.5f;
    t.m_fAdcFs2 = 2.0f;
    t.ReadAdc(1);
    EXPECT_NEAR(t.m_fI1, 1.5, 1e-3);
    t.ReadAdc(3);
    EXPECT_NEAR(t.m_fI2, -0.5, 1e-3);
    t.SetAdcRanges(0, 0);
    inst->State().volts[1] = 1.0;
    t.ReadAdc(1);
    EXPECT_NEAR(t.m_fI1, 0.5, 1e-3);

    inst->ApplyFault("silence");
    t.ReadAdc(1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Link failed.");
}

TEST_F(CalibrationSeam, SilentOrShortRepliesKeepTheValues)
{
    inst->ApplyFault("silence");
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(g_fAdcOff1, 0.0f);

    // Cleared first, or the silence would hide the truncation. A short block must not be decoded
    // in part, even though its first words did arrive.
    inst->ClearFaults();
    inst->ApplyFault("truncate=20");  // the 76-byte block stops short
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(g_fAdcOff1, 0.0f);
    EXPECT_EQ(g_fAdcFs1, 1.0f);
}
