/*
 * Drives the hardware test panel through a headless dialog host and checks what reaches an
 * emulated instrument. A test sets controls by numeric id and presses a button; the panel turns
 * the texts into command frames, which the instrument logs and applies. The checks then read the
 * frame log (command number, colon, words), the instrument's own state and memory, or the message
 * boxes recorded by the scripted UI. Some tests change the instrument's faults or true constants
 * midway to bring out the failing paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/CalibrationBlock.h"
#include "control/Test23F.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/control/ServiceBench.h"

namespace {

TEST(HardwareTestCodes, TrimBytesClampAndWrapAsTheInstrumentStoresThem)
{
    // The trim counteracts the error, so a reading above zero gives a negative trim. It is a
    // signed byte, -128..127: 0.0001 V gives -3, stored as 253.
    struct Case { float volts; int offset; };
    for (const Case& c : {Case{-0.00488f, 127}, Case{0.00488f, 128}, Case{0, 0}, Case{0.0001f, 253}})
        EXPECT_EQ(CTest23F::OffsetTrimByte(c.volts), c.offset) << c.volts;
    // This trim is two's complement in six bits, -32..31: 10.0005 V gives -3, stored as 64 - 3 =
    // 61, and 10.0094 V gives -32, stored as 32.
    struct FsCase { float volts; int byte; };
    for (const FsCase& c : {FsCase{9.9906f, 31}, FsCase{10.0094f, 32}, FsCase{10, 0}, FsCase{10.0005f, 61}})
        EXPECT_EQ(CTest23F::FullScaleTrimByte(c.volts), c.byte) << c.volts;
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast;
    // the result is no trim.
    EXPECT_EQ(CTest23F::OffsetTrimByte(NAN), 0);
}

// ---- the panel against the software instrument ----

class HardwarePanel : public ServiceBench {
protected:
    // Loads the calibration before the dialog starts and clears the log last, so that frame 0 in a
    // test is the first command its own controls sent, not a calibration read.
    void Open()
    {
        panel.LoadCalibration();
        host = std::make_unique<HeadlessDialogHost>(panel);
        host->Init();
        inst->Log().Clear();
    }
    CTest23F panel;
    // Declared after the panel it refers to, so it is destroyed first.
    std::unique_ptr<HeadlessDialogHost> host;
};

TEST_F(HardwarePanel, ControlsSendTheirCommandsAndTheInstrumentTakesTheValues)
{
    Open();
    host->SetText(531, "0.5");
    host->SetText(1395, "1");   // "&E Bias"
    host->SetText(522, "-2");   // "E &2"
    host->SetText(1394, "0.25");
    host->SetText(1396, "5");
    host->Press(459);
    // Decoding the front end back to volts checks the codes together with the ranges and gains
    // they were sent with, which the frame texts alone cannot do.
    const emu::AnalogFrontEnd::Physical p = fe->Decode();
    EXPECT_NEAR(p.mainVolts, 0.5, 1e-4);
    EXPECT_NEAR(p.secondVolts, -2, 1e-3);  // the E2 output
    EXPECT_NEAR(p.biasVolts, 1, 1e-3);     // the E bias output
    EXPECT_NEAR(p.volts11, 0.25, 1e-3);
    std::vector<std::string> f = FrameTexts();
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0], "74:0");
    EXPECT_EQ(f[1], "3:35268");  // 0.5 V in 0.2 mV steps on the widest range
    EXPECT_EQ(f[2].substr(0, 2), "4:");
    EXPECT_EQ(f[3].substr(0, 2), "5:");
    EXPECT_EQ(f[5], "57:32767");  // 5 V of 10 V

    inst->Log().Clear();
    host->Select(1522, 3), host->Select(1425, 2), host->Select(1426, 5);
    host->Press(1319);
    host->Select(321, 4), host->Select(1524, 1);
    host->Press(464);
    host->Select(1531, 1), host->Select(1532, 1);
    host->Press(466);
    host->SelectRadio(201, 2);
    host->Press(1315);
    host->Select(1523, 3);
    host->Select(1766, 1);
    host->Select(1766, 0);
    host->Select(1790, 1);
    host->SetText(157, "1000");
    host->SetText(154, "0.05");
    host->Press(1393);
    host->Press(465);  // no second channel: nothing
    // Comparing the whole list also proves that nothing extra was sent, which is how the press of
    // 465 is checked. In the sine frame 1000 Hz becomes 1000 * 2^28 / 5e7 = 5368.
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"6:3,2,5", "0:4", "8:0,1,0", "123:0,1,1", "40:4", "74:3", "38:",
                                                      "39:", "9:0,0", "98:0,0,1,5368,0,2047,0"}));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui->boxes.empty()) << ui->Texts().front();
}

TEST_F(HardwarePanel, SineGeneratorTakesTheRunEnginesClockBands)
{
    // The amplitude has two scales, told apart by the last word: with 1, 0.2 gives 0.2 * 4095 =
    // 819; with 0, 0.05 gives 0.05 / 0.1 * 4095 = 2047.
    struct Case { float f, a; std::vector<uint16_t> words; };
    // 100 Hz exactly belongs to the band below it, as the run engine has it.
    const Case cases[] = {
        {100, 0.2f, {0, 0, 10, 5368, 0, 819, 1}},
        {0.5f, 1, {252, 1, 250, 2684, 0, 4095, 1}},
        {2e7f, 0.05f, {0, 0, 1, 16383, 6, 2047, 0}},
    };
    for (const Case& c : cases) {
        inst->Log().Clear();
        panel.SetSine(c.f, c.a);
        ASSERT_EQ(inst->Log().Frames().size(), 1u);
        const std::vector<uint16_t> w = inst->Log().Frames()[0].words;
        // The word the clock divides down to the frequency asked for.
        const double clock = c.f > 100 ? 5e7 : c.f > 10 ? 5e6 : c.f > 1 ? 5e5 : c.f > 0.1 ? 5e4 : 5000;
        // The frequency word travels in two 14-bit halves, low half first, and counts in steps of
        // clock / 2^28. For 0.5 Hz the clock is 5e4, so 2684 stands for 0.49993 Hz, within the one
        // step allowed.
        const uint32_t word = uint32_t(w[3]) | (uint32_t(w[4]) << 14);
        EXPECT_NEAR(word * clock / 268435456.0, c.f, clock / 268435456.0) << c.f;
        EXPECT_EQ(std::vector<uint16_t>(w.begin(), w.begin() + 3), std::vector<uint16_t>(c.words.begin(), c.words.begin() + 3)) << c.f;
        EXPECT_EQ(w[5], c.words[5]) << c.f;
        EXPECT_EQ(w[6], c.words[6]) << c.f;
    }
}

// Sets one offset for choice 0, then takes choice 3 through the full sequence: offset, zero
// output, 5 V reference, full scale. The save follows that last full-scale step, so its press has
// to come at the end.
TEST_F(HardwarePanel, TrimsGoToTheInstrumentAndTheLastOneStoresThemAll)
{
    Open();
    host->SelectRadio(204, 0);
    host->SetText(1670, "-0.00488");
    host->Press(1565);
    host->SelectRadio(204, 3);
    host->SetText(1670, "0.001");
    host->Press(1565);
    host->Press(1674);
    host->SetText(1683, "5.005");
    host->Press(1675);
    host->SetText(1676, "9.9906");
    host->Press(1677);
    EXPECT_EQ(inst->State().trimOffset[0], 127);
    EXPECT_EQ(inst->State().trimOffset[3], 229);  // -27 as a byte
    EXPECT_EQ(inst->State().trimFullScale[3], 31);
    std::vector<std::string> f = FrameTexts();
    ASSERT_GE(f.size(), 5u);
    EXPECT_EQ(f[2], "113:3,0,32768");
    // The entered 5.005 V makes the DAC gain 1.001. The code for 10 V is divided by it, 32767 /
    // (1.001 * 1.02564) + 32768 = 64683, so the DAC's own error does not pass for a full-scale
    // error.
    EXPECT_EQ(f[3], "113:3,2," + std::to_string(int(32767 / (double(5.005f / 5) * 1.02564) + 32768)));
    EXPECT_EQ(f[5], "111:76,12");
    // The memory holds the trims interleaved, then the DAC gain Ref / 5 in 2^31 units.
    const std::vector<uint8_t>& m = inst->Memory();
    // Each choice has its offset byte followed by its full-scale byte: 76 and 77 belong to choice
    // 0, 82 and 83 to choice 3. These eight and the four gain bytes, low byte first, make the 12
    // announced by command 111.
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 76, m.begin() + 84), (std::vector<uint8_t>{127, 0, 0, 0, 0, 0, 229, 31}));
    const uint32_t gain = uint32_t(m[84]) | uint32_t(m[85]) << 8 | uint32_t(m[86]) << 16 | uint32_t(m[87]) << 24;
    EXPECT_NEAR(gain / 2147483648.0, 1.001, 1e-6);
    EXPECT_EQ(ui->Texts().back(), "ADC offset check and save successful");
}

TEST_F(HardwarePanel, ReadingWithoutOffsetShowsRawVoltsAndKeepsTheCalibration)
{
    Open();
    // Encoding the globals lets the constants held in the block be compared at once, to the
    // block's resolution.
    const CalibrationWords before = EncodeCalibrationBlock(CurrentCalibration(), 1);
    host->SetCheck(1322, 0);
    host->Press(460);
    // Input 4 reads the fixed EXT volts through ADC 2: uncorrected, its true offset shows.
    const emu::TrueConstants& t = inst->Settings().truth;
    // Runs the correction backwards: true volts times the ADC's full-scale factor, plus its
    // offset.
    const double ext = inst->State().volts[4] * t.adcFs[1] + t.adcOff[1];
    EXPECT_NEAR(std::stod(panel.GetDlgItemText(1512)), ext, 2e-4);
    EXPECT_EQ(EncodeCalibrationBlock(CurrentCalibration(), 1), before);
    // Taken after the uncorrected reading. The corrected reading below can only come out right if
    // that earlier one left the offset in place.
    const float offBefore = panel.m_fAdcOff2;
    host->SetCheck(1322, 1);
    host->Press(460);
    EXPECT_NEAR(std::stod(panel.GetDlgItemText(1512)), inst->State().volts[4], 2e-4);
    EXPECT_EQ(panel.m_fAdcOff2, offBefore);

    host->SetCheck(1323, 0);  // raw sums of one conversion
    host->Press(460);
    EXPECT_EQ(panel.GetDlgItemText(1512).back(), 'H');
    EXPECT_EQ(FrameTexts().back(), "10:0");
}

TEST_F(HardwarePanel, PositionerNeedsItsController)
{
    Open();
    host->SetText(362, "5");
    host->Press(462);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Closed loop controller does not exist."});

    // Changed after Open, so the panel has to ask again on the next press, with 90:0, instead of
    // holding on to the earlier refusal. The entered 5 becomes 32767, the same code as 5 V of 10 V
    // in command 57.
    inst->Settings().positioner = true;
    inst->Log().Clear();
    host->Press(462);
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"90:0,0,0,0,0", "90:4,1,32767,0,0", "90:5,1,0,0,0",
                                                      "90:6,1,0,0,0"}));
    // The dialogs take their results from this queue, so the results must be in it before the
    // presses.
    ui->QueueDialogResult("Closed Loop Controller", IDOK);
    ui->QueueDialogResult("6V Stepper Motor Control", IDOK);
    host->Press(1374);
    host->Press(1334);
    EXPECT_EQ(ui->dialogs, (std::vector<std::string>{"Closed Loop Controller", "6V Stepper Motor Control"}));
}

TEST_F(HardwarePanel, RepetitiveTestCountsUpToTheFirstFailure)
{
    // The third self test meets a 1e-4 A/V range 5 % high.
    int identities = 0;
    // The wrapper keeps the original handler and still calls it, so the self test gets its normal
    // reply. The range is changed before that reply, in time for the measurements of the same
    // test.
    emu::Instrument::Handler identity = inst->HandlerFor(62);
    inst->RegisterHandler(62, [&identities, identity](emu::Instrument& i, const emu::Instrument::Frame& f) {
        if (++identities == 3) i.Settings().truth.range[3] = 1.05;
        identity(i, f);
    });
    Open();
    // 353 holds the number of runs and 354 the wait between them; with 0 there is no wait prompt
    // to answer.
    host->SetText(353, "5");
    host->SetText(354, "0");
    ui->QueueDialogResult("Hardware Test Results", IDOK);
    host->Press(1763);
    EXPECT_EQ(ui->Texts().back(), "Hardware test 2 times successful, the number 3 test failed.");
    EXPECT_EQ(identities, 3);

    // Cancelling the wait after the first of five ends it as a success.
    inst->Settings().truth.range[3] = 1;
    // Starting from 10 keeps the count clear of 3, so the handler leaves the restored range alone.
    // The single run before the cancel makes it 11.
    identities = 10;
    host->SetText(354, "10");
    ui->QueueDialogResult("Repetitive Run Prompt", IDCANCEL);
    host->Press(1763);
    EXPECT_EQ(ui->Texts().back(), "Hardware test 1 times successful.");
    EXPECT_EQ(identities, 11);
}

TEST_F(HardwarePanel, FindModelScansForAnAnsweringModel)
{
    // Refusing 0x26 leaves the entered model 2620 unanswered, so the scan has to move on until
    // another model answers.
    inst->Faults().refusedCodes = {0x26};
    Open();
    host->SetText(476, "2620");
    host->Press(1065);  // Scan Model off: nothing more
    EXPECT_TRUE(ui->boxes.empty());
    host->SetCheck(1694, 1);
    host->Press(1065);
    EXPECT_EQ(panel.m_iModel, 2300);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Inform");
    EXPECT_EQ(ui->boxes[0].text, "Model No.: 2300 \nSerial No.: EMULATED-INST-01\nHardware Version: 49\n"
                                 "Firmware Version: 07.86\nRevised Date: 11/08/2024\nCheck Code:  0  0");

    inst->Faults().refuseAllCodes = true;
    host->Press(1065);
    EXPECT_EQ(ui->Texts().back(), "Not a valid model.");
}

TEST_F(HardwarePanel, SecondChannelTestAgainstTheDummyCell)
{
    Open();
    host->Press(1548);  // no second channel
    EXPECT_TRUE(FrameTexts().empty());
    EXPECT_TRUE(ui->boxes.empty());

    // The emulator and the panel hold this flag separately and Open has already run, so both are
    // set.
    inst->Settings().secondChannel = true;
    panel.m_iSecondChannel = 1;
    ui->QueueAnswer(IDOK);
    host->Press(1548);
    EXPECT_EQ(ui->Texts().back(), "Channel 2 sens and gain test successful.") << ui->Texts().size();

    inst->Settings().truth.dacGain *= 1.02;  // the bias output 2 % high fails the 1 % rows
    ui->QueueAnswer(IDOK);
    const size_t before = ui->boxes.size();
    host->Press(1548);
    std::vector<std::string> captions;
    // Index `before` is the prompt answered with OK, so collecting starts one past it; what
    // remains is a box for each failed row.
    for (size_t k = before + 1; k < ui->boxes.size(); ++k) captions.push_back(ui->boxes[k].caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Sens Rf=1K", "Gain 0", "Gain 1", "Gain 2"}));
}

}  // namespace
