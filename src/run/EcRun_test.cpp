
/*
 * Checks the engine's defaults, number conversions and wire format without starting a run. Each
 * test takes an engine from the fixture, sets calibration globals or member words, and compares
 * the resulting codes, factors or captured bytes. Tests that send commands attach the answering
 * fake first; it collects what was sent in frameBytes. Members keep their values within a test, so
 * later expectations often depend on words set many lines earlier.
 */
#include <cmath>

#include "testing/run/RunTestFixture.h"

using Bytes = std::vector<uint8_t>;

TEST_F(RunFixture, FreshEngineHasItsDefaultsAndZeroedBuffers)
{
    auto r = NewEngine();
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_EQ(r->LogOpen, 0);
    EXPECT_EQ(r->ReturnToInitE, 1);
    EXPECT_EQ(r->SmdeDrops, 1);
    EXPECT_EQ(r->LineFrequency, 60);
    EXPECT_FLOAT_EQ(r->AdcGain, 1);
    EXPECT_FLOAT_EQ(r->AdcFullScale, 10);
    EXPECT_FLOAT_EQ(r->ConversionTime, 2e-6f);
    EXPECT_FLOAT_EQ(r->YAxisMagnitude, -9);
    EXPECT_FLOAT_EQ(r->PotentialLimit, 3.2767f);
    EXPECT_FLOAT_EQ(r->WaitRemaining, 1e6f);
    EXPECT_EQ(r->PurgeIsOn, 1);
    EXPECT_EQ(r->StirIsOn, 1);
    EXPECT_EQ(r->DataLength, CEcRun::kMinDataLength);
    ASSERT_TRUE(r->MainBuffersOk() && r->SecondBuffersOk() && r->ProbeBuffersOk());
    // The last element is read so that an allocation that is too short or not cleared to its end
    // has a chance to show.
    EXPECT_EQ(r->MainY[r->DataLength - 1], 0.0f);
    EXPECT_EQ(r->ProbeImage2[512 * 512 - 1], 0.0f);

    // OutputScale is worked out when the engine is constructed, so the gain must be set before big
    // is built.
    g_fDacGain = 1.01f;
    CEcRun big(4 * CEcRun::kMinDataLength);
    EXPECT_EQ(big.DataLength, 4 * CEcRun::kMinDataLength);
    EXPECT_FLOAT_EQ(big.OutputScale, 1.01f * 1.02564f);
}

TEST_F(RunFixture, MissingMainBufferIsReportedBeforeAnythingElse)
{
    AttachAnsweringFake();
    // Saving is switched on so that the missing log file below proves the check came first, not
    // that logging was off.
    g_bSaveRetrieve = 1;
    // One bit per buffer index. The mask acts during construction, so it has to be set before
    // NewEngine.
    CEcRun::s_testFailBuffers = 1u << CEcRun::BufMainY;
    auto r = NewEngine();
    EXPECT_EQ(r->MainY, nullptr);
    EXPECT_NE(r->MainX, nullptr);
    EXPECT_FALSE(r->MainBuffersOk());
    EXPECT_EQ(r->CheckMainBuffers(), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Not enough memory for data.");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(ui->beeps.size(), 1u);
    EXPECT_TRUE(frameBytes.empty());
    EXPECT_FALSE(std::filesystem::exists(RunLogFile()));

    // Shift binds tighter than the bitwise or, so this sets two bits. It also replaces the old
    // mask, which gives MainY back: a failed buffer must spoil only its own group's check.
    CEcRun::s_testFailBuffers = 1u << CEcRun::BufSecondX | 1u << CEcRun::BufProbeImage;
    CEcRun partial;
    EXPECT_TRUE(partial.MainBuffersOk());
    EXPECT_FALSE(partial.SecondBuffersOk());
    EXPECT_FALSE(partial.ProbeBuffersOk());
}

TEST_F(RunFixture, CodesFollowTheirFormulasAndSaturate)
{
    auto r = NewEngine();
    // One code is 0.1 mV around 32768, so 0.1 V is 1000 codes up. 5 V would be 82768, which
    // wrapped to 16 bits would be 17232, a negative potential.
    EXPECT_EQ(r->PotentialCode(0.1f), 33768);
    EXPECT_EQ(r->PotentialCode(-3.2768f), 0);
    EXPECT_EQ(r->PotentialCode(0), 32768);
    EXPECT_EQ(r->PotentialCode(5), 65535);    // saturated, not wrapped to a low code
    EXPECT_EQ(r->PotentialCode(-5), 0);
    EXPECT_EQ(r->PotentialCode(NAN), 0);

    EXPECT_FLOAT_EQ(r->OutputScale, 1.02564f);  // k = 1
    r->PotentialCode32(0);
    EXPECT_EQ(r->Cmd4Word, 32768);
    EXPECT_EQ(r->Cmd4WordFrac, 0);
    r->SetBiasCode(0);
    EXPECT_EQ(r->BiasCode, 32768);
    // Both halves saturate together, giving the largest 32-bit code and not 65535 with a zero
    // fraction.
    r->PotentialCode32(100);
    EXPECT_EQ(r->Cmd4Word, 65535);
    EXPECT_EQ(r->Cmd4WordFrac, 65535);
    r->SetCode11(-100);
    EXPECT_EQ(r->Cmd11Word, 0);
    r->SetCode57(1);
    EXPECT_EQ(r->Cmd57Word, 6553);
    r->SetCode57(20);
    EXPECT_EQ(r->Cmd57Word, 65535);

    // Steps are 16.16 fixed point in units of 0.1 mV. -0.0001 V is -1.0, or 0xFFFF0000, returned
    // low half first. StepCode32B stores the high half first, so 0.0002 V gives 2 and then 0.
    EXPECT_EQ(r->StepWords32(-0.0001f), (std::array<int32_t, 2>{0x0000, 0xFFFF}));
    r->StepCode32B(0.0002f);
    EXPECT_EQ(r->Cmd13Word6[0], 2);
    EXPECT_EQ(r->Cmd13Word6[1], 0);
    EXPECT_EQ(r->CurrentWords32(0), (std::array<int32_t, 2>{0, 0}));

    struct S { int index; int accessory; float scale; };
    // The plain rows fit ten to the minus index. Accessory 3 doubles index 0, and an index off
    // either end gives 0 instead of reading past a table.
    const S table[] = {{0, 0, 1}, {0, 3, 2}, {1, 0, 0.1f}, {6, 0, 1e-6f},
                       {12, 0, 1e-12f}, {13, 0, 0}, {-1, 0, 0}};
    for (const S& s : table) {
        r->AccessoryCode = s.accessory;
        EXPECT_FLOAT_EQ(r->SensitivityScale(s.index), s.scale) << s.index;
    }
    // The calibration divides: 0.1 / 1.25 = 0.08.
    g_fSens1Scale = 1.25f;
    r->AccessoryCode = 0;
    EXPECT_FLOAT_EQ(r->SensitivityScale(1), 0.08f);
}

TEST_F(RunFixture, OutputAndPotentialRangesTakeTheCalibration)
{
    AttachAnsweringFake();
    auto r = NewEngine();
    // Two different factors show which scale each index uses. Indices 3 and 4 expect the untouched
    // scales to be 1.
    g_fDacScale[0] = 1.001f;
    g_fDacScale[3] = 0.999f;
    struct C { int index; float resolution; };
    const C cases[] = {{0, 0.0002f}, {1, 0.0001f}, {2, float(1.001f * 0.65535f) / 32768},
                       {3, 0.1f / 32768}, {4, 0.05f / 32768}, {5, float(0.999f * 0.01f) / 32768}};
    for (const C& c : cases) {
        r->SetOutputRange(c.index);
        EXPECT_EQ(r->PotentialResolution, c.resolution) << c.index;
        EXPECT_EQ(r->OutputRangeIndex, c.index);
    }
    // An index without a resolution of its own keeps the one from the call before, here index 5.
    r->SetOutputRange(9);
    EXPECT_EQ(r->PotentialResolution, cases[5].resolution);

    // Eight different values, so a mix-up between channels, ranges or offset and gain cannot pass
    // unnoticed.
    g_fAdcOff1 = 0.01f, g_fAdcOff2 = 0.02f, g_fAdcOff1Lo = 0.03f, g_fAdcOff2Lo = 0.04f;
    g_fAdcFs1 = 1.01f, g_fAdcFs2 = 1.02f, g_fAdcFs1Lo = 1.03f, g_fAdcFs2Lo = 1.04f;
    r->SetPotentialRange(1, 1);
    EXPECT_FLOAT_EQ(r->AdcFullScale, 10);
    EXPECT_FLOAT_EQ(r->AdcOffset, 0.01f);
    EXPECT_FLOAT_EQ(r->AdcGain, -1.01f);
    EXPECT_FLOAT_EQ(r->AdcGain2, 1.02f);
    r->SetPotentialRange(0, 0);
    EXPECT_FLOAT_EQ(r->AdcFullScale, 3);
    EXPECT_FLOAT_EQ(r->AdcOffset, 0.03f);
    EXPECT_FLOAT_EQ(r->AdcGain, -1.03f);
    EXPECT_FLOAT_EQ(r->AdcFullScale2, 3);
    EXPECT_FLOAT_EQ(r->AdcOffset2, 0.04f);
    EXPECT_FLOAT_EQ(r->AdcGain2, 1.04f);
}

TEST_F(RunFixture, CurrentConversionFollowsThePolarityConvention)
{
    auto r = NewEngine();
    r->AdcGain = -1;  // as the potential range leaves it
    // 3276.8 codes above the middle are a tenth of the 10 V full scale; the negative gain makes
    // that -1 V. Polarity 1 then turns the sign back, and polarity 0 keeps it.
    float v = r->ChannelVolts(32768 + 3276.8f);
    EXPECT_NEAR(v, -1.0f, 1e-6);
    r->CurrentPolarity = 1;
    EXPECT_NEAR(r->CurrentFromVolts(v, 1e-6f), 1e-6f, 1e-12);
    r->CurrentPolarity = 0;
    EXPECT_NEAR(r->CurrentFromVolts(v, 1e-6f), -1e-6f, 1e-12);
}

// The bytes after the handshake for each layout family, written by hand.
TEST_F(RunFixture, GoldenFramesOfEveryLayoutFamily)
{
    AttachAnsweringFake();
    auto r = NewEngine();
    // Clears the capture first, so the result holds one frame only. The engine's words are not
    // reset: the sensitivity code 7 set below comes back in the run blocks of commands 13 and 19.
    auto frame = [&](unsigned cmd) {
        frameBytes.clear();
        r->SendCommand(cmd);
        EXPECT_EQ(r->LinkOK, 1);
        return frameBytes;
    };
    // Two forms of an empty command: 1 and 38 carry a count word of 0, while 36, 146 and 200 are
    // the command word alone.
    EXPECT_EQ(frame(1), WordBytes({1, 0}));
    EXPECT_EQ(frame(38), WordBytes({38, 0}));
    EXPECT_EQ(frame(36), WordBytes({36}));
    EXPECT_EQ(frame(146), WordBytes({146}));
    EXPECT_EQ(frame(200), WordBytes({200}));
    r->SensitivityCode = 7;
    EXPECT_EQ(frame(0), WordBytes({0, 1, 7}));
    r->BiasCode = 0x1234;
    r->BiasSign = 1;
    EXPECT_EQ(frame(5), WordBytes({5, 2, 0x1234, 1}));
    r->Switch6Words[0] = 3, r->Switch6Words[1] = 4, r->Switch6Words[2] = 5;
    EXPECT_EQ(frame(6), WordBytes({6, 3, 3, 4, 5}));
    // The level goes out as 1, not as the stored 5.
    r->StirLineLevel = 5;
    EXPECT_EQ(frame(33), WordBytes({33, 1, 1}));
    r->Cmd64Words[0] = 10, r->Cmd64Words[1] = 11;
    EXPECT_EQ(frame(64), WordBytes({64, 2, 11, 10}));

    r->Cmd3Word = 0x8111;
    r->StepsPerTick = 4;
    r->RunWordB = 300;
    r->RunWordC = 600;
    r->InitPN = 1;
    EXPECT_EQ(frame(14), WordBytes({14, 5, 0x8111, 4, 300, 600, 1}));

    // Impedance block: TimerWords[3] goes out low half first.
    r->RunWordA = 0x00020003;
    r->RunWordE = 9;
    r->AveragingCount = 16;
    r->AveragingShift = 4;
    // Command 53 does not send these in index order: 0, 2 and the two halves of 3 come first, and
    // 1 follows only after the current word. Of RunWordA it takes just the low half, where the run
    // block takes both.
    r->TimerWords[0] = 1, r->TimerWords[1] = 7, r->TimerWords[2] = 0xFF00, r->TimerWords[3] = 0x00012345;
    r->CurrentWords[0] = 0x4444;
    r->RunTailWords[7] = 0x77;
    r->TransferMode = 2;
    EXPECT_EQ(frame(53), WordBytes({53, 13, 0x0003, 300, 9, 16, 4, 1, 0xFF00, 0x2345, 0x0001, 0x4444, 7,
                                    0x77, 2}));

    // Run block: the same code in Cmd13Word6 is high half first.
    r->Cmd4Word = 0x8000, r->Cmd4WordFrac = 0x1111;
    r->Cmd13Word4[0] = 0x2345, r->Cmd13Word4[1] = 0x0001;
    r->Cmd13Word6[0] = 0x0001, r->Cmd13Word6[1] = 0x2345;
    r->Range8Words[0] = 2;
    r->CurrentWords[1] = 0x5555;
    r->RunWordD = 6;
    r->RunWordF = 1;
    // The run block adds 0.001 before truncating, so 2.9995 becomes 3 and a count a hair under a
    // whole number loses no segment. InitPN gets no such help: 0.7 goes out as 0.
    r->SweepSegments = 2.9995f;
    r->InitPN = 0.7f;
    r->Polarographic = 1;
    r->TriggerWord = 2;
    for (int i = 0; i < 8; ++i) r->RunTailWords[i] = 0x100 + i;
    const Bytes block = WordBytes({13, 37, 0x8111, 0x8000, 0x1111, 0x2345, 0x0001, 0x0001, 0x2345, 7, 2,
                                   1, 0xFF00, 0x2345, 0x0001, 0x4444, 0x5555, 0x0003, 0x0002, 300, 600,
                                   2, 6, 16, 4, 1, 3, 0, 1, 2, 0x100, 0x101, 0x102, 0x103, 0x104, 0x105,
                                   0x106, 0x107, 0});
    EXPECT_EQ(frame(13), block);
    Bytes b45 = frame(45);
    EXPECT_EQ(b45, WordBytes({45}));

    // Command 19: segments without the 0.001, two steps of the tables.
    r->ProbeTables[0][0] = 10, r->ProbeTables[1][0] = 11, r->ProbeTables[2][0] = 0x00030004;
    // Steps are interleaved, each taking one word from the first two tables and two from the
    // third, low half first: 0x00030004 goes out as 4, 3.
    r->ProbeTables[0][1] = 20, r->ProbeTables[1][1] = 21, r->ProbeTables[2][1] = 0x00050006;
    r->SweepSegments = 2.9995f;
    EXPECT_EQ(frame(19), WordBytes({19, 37, 0x8111, 0x8000, 0x2345, 0x0001, 0x0001, 0x2345, 7, 2, 10, 11,
                                    4, 3, 20, 21, 6, 5, 0x0003, 300, 600, 2, 6, 16, 4, 1, 2, 0, 1, 2,
                                    0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0}));

    // Sine block in its wire order.
    for (int i = 0; i < 7; ++i) r->SineWords[i] = 0x60 + i;
    EXPECT_EQ(frame(98), WordBytes({98, 7, 0x66, 0x61, 0x60, 0x62, 0x63, 0x64, 0x65}));

    // The 152-word probe frame ends with 37 and the run block.
    Bytes probe = frame(81);
    ASSERT_EQ(probe.size(), size_t(2 * (2 + 152)));
    // 38 words are the count 37 plus the block itself. Skipping two bytes of block drops its
    // command word, so both sides start at the count.
    Bytes tail(probe.end() - 2 * 38, probe.end());
    EXPECT_EQ(tail, Bytes(block.begin() + 2, block.end()));  // "37" is the block's count word
}

TEST_F(RunFixture, LayoutCountsMatchTheirTables)
{
    struct C { unsigned cmd; int n; };
    // Counts leave out the command and count words: 81 gives 152 although its frame has 154. -1
    // marks commands sent without a count word, unlike 0, which is sent as a count.
    const C cases[] = {{0, 1}, {2, 0}, {5, 2}, {6, 3}, {13, 37}, {14, 5}, {19, 37}, {23, 4}, {25, 10},
                       {53, 13}, {64, 2}, {69, 56}, {72, 37}, {73, 9}, {75, 25}, {76, 43}, {78, 8},
                       {80, 30}, {81, 152}, {90, 5}, {98, 7}, {99, 21}, {100, 17}, {111, 2}, {132, 9},
                       {145, 1}, {36, 0 - 1}, {44, -1}, {143, -1}, {146, -1}};
    for (const C& c : cases) EXPECT_EQ(CommandWordCount(c.cmd), c.n) << c.cmd;
}
