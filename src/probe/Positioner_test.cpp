// The positioner routines against the software instrument's probe stage.
#include <cmath>

#include "ProbeStage.h"
#include "run/EngineErrors.h"
#include "testing/run/RunTestFixture.h"
#include "probe/Positioner.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeTexts.h"
#include "testing/probe/ProbeTipRig.h"

namespace {

// Engine() reassigns inst and stage with a newly attached emulator, so log entries, stage moves
// and injected faults start afresh with it. The probe globals and ui->boxes outlive an engine,
// which is why blocks clear the boxes or reset the globals before checking them.
class PositionerTest : public ProbeRunFixture {
protected:
    // An engine on the instrument with a probe stage, for a probe model.
    std::unique_ptr<CEcRun> Engine(int model = 2620)
    {
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        inst = AttachEmulator(c);
        stage = emu::ProbeStage::Attach(*inst);
        auto r = NewEngine();
        // The engine and its port each hold their own model number, so both are set to keep them
        // in step.
        r->InstrumentModel = model;
        r->Port.m_nModel = model;
        ProbeOf(*r).m_iStepperHold = 0;
        return r;
    }
    std::vector<std::vector<uint16_t>> WordsOf(int command) const
    {
        // Frames come out in log order, so back() is the latest one. The result is a copy and does
        // not grow with later sends; call again after another move.
        std::vector<std::vector<uint16_t>> out;
        for (auto& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == command) out.push_back(e.words);
        return out;
    }
    bool Shown(const std::string& text, const std::string& caption) const
    {
        // Boxes accumulate, so a match can stem from an earlier step unless ui->boxes was cleared
        // first. Text and caption must match in the same box.
        for (auto& b : ui->boxes)
            if (b.text == text && b.caption == caption) return true;
        return false;
    }
    // Loads the calibration of all three axes as the run start does.
    void Calibrate(CEcRun& r)
    {
        LoadPiezoCalibrationX(r);
        LoadPiezoCalibrationY(r);
        LoadPiezoCalibrationZ(r);
    }
};

TEST_F(PositionerTest, StepperMovesSendTheCountsTheControllerCanStep)
{
    struct Case {
        float speed;
        double distance;
        bool sent;
        // One µm is 1000 steps and the speed count is speed times 1000, so 70.0 at speed 32 gives
        // 70000 and 32000. The count is unsigned; the direction travels in the mask.
        uint32_t steps, speedCount;
    };
    // 70000 steps need both halves of the word pair; a count below one prescaled step does
    // not move the motor, so nothing goes out.
    const Case cases[] = {
        {32, 70.0, true, 70000, 32000},
        {32, 0.0005, false, 0, 0},
        {40, 0.001, false, 0, 0},
        {40, 0.002, true, 2, 40000},
        {32, -0.001, true, 1, 32000},
    };
    for (const Case& c : cases) {
        auto r = Engine();
        ProbeOf(*r).m_fStepperSpeed = c.speed;
        // The stage need not start at zero, so the read-back is checked against the start plus the
        // distance.
        const double before = stage->StepperUm(0);
        MoveStepperByX(*r, c.distance);
        SCOPED_TRACE(c.distance);
        // An assertion that ends the test here, because moves[0] below needs an entry.
        ASSERT_EQ(stage->moves.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        EXPECT_EQ(stage->moves[0].steps, c.steps);
        EXPECT_EQ(stage->moves[0].speed, c.speedCount);
        // Bit 0 of the mask is the direction: 1 forward, 0 for the -0.001 case, whose step count
        // stays a positive 1.
        EXPECT_EQ(stage->moves[0].mask & 1, c.distance >= 0 ? 1 : 0);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 1);
        // The position read back is where the stage went.
        EXPECT_NEAR(g_dStagePosX, before + c.distance, 0.0006);
        EXPECT_NEAR(g_dStagePosX, stage->StepperUm(0), 0.0006);
    }
    auto r = Engine();
    MoveStepperByY(*r, 70.0);
    ASSERT_EQ(WordsOf(133).size(), 1u);
    const std::vector<uint16_t> words = WordsOf(133)[0];
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[0], 2);
    // The count goes out low word first: 70000 = 1 * 65536 + 4464. Word 0 is the axis counted from
    // 1, so Y is 2, unlike the 0-based axis of SendOpenLoopMove.
    EXPECT_EQ(words[1], 4464);
    EXPECT_EQ(words[2], 1);
}

TEST_F(PositionerTest, StepperPositionRepliesAndTheirFaults)
{
    // The position code: half-nanometres around 32768 plus the signed high word's weight.
    EXPECT_DOUBLE_EQ(DecodeStepperPosition(32768 + 1000, 2), (500 + 16000.0 * 2) / 1000);
    // 65535 is -1 as a signed high word: -500 nm from the low word and -16000 nm from the high
    // word make -16.5 µm.
    EXPECT_DOUBLE_EQ(DecodeStepperPosition(32768 - 1000, 65535), (-500 - 16000.0) / 1000);
    g_iStepperType = 2;
    g_dStepperScale = 10000;
    // A low word of 32768 adds nothing, so the high word alone gives the 15 µm. With the 16000
    // weight above, the same 3 would be 48 µm.
    EXPECT_DOUBLE_EQ(DecodeStepperPosition(32768, 3), 15.0);
    // The type and scale are globals that outlive this check; left at 2 and 10000 they would alter
    // the positions decoded in the blocks below.
    g_iStepperType = 0;
    g_dStepperScale = 16000;

    {
        auto r = Engine();
        stage->SetStepperUm(2, 1234.5);
        inst->Faults().stepperBusyReplies = 1;  // busy once, then good
        ReadStepperPosition(*r, 3);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 1);
        EXPECT_NEAR(g_dStagePosZ, 1234.5, 1e-6);
        // Two requests: the one answered busy and a single repeat.
        EXPECT_EQ(Frames(134), 2);
        EXPECT_TRUE(ui->boxes.empty());
    }
    {
        auto r = Engine();
        // The second busy reply uses up the one repeat, so the read ends with error 35 and the ok
        // flag at 0.
        inst->Faults().stepperBusyReplies = 2;
        ReadStepperPosition(*r, 1);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 0);
        EXPECT_TRUE(Shown(EngineErrors::Text(35), "Error"));
    }
    {
        ui->boxes.clear();
        auto r = Engine();
        inst->Faults().stepperNoData = true;
        ReadStepperPosition(*r, 1);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 0);
        EXPECT_TRUE(Shown(ProbeText::kNoPositionData, "Error"));
        ui->boxes.clear();
        // The failed read above left the flag at 0. Setting it to 1 makes sure the 0 checked next
        // comes from the move, which fails because it reads the position back when it ends.
        ProbeOf(*r).m_iStepperOk = 1;
        MoveStepperByX(*r, 5);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 0);
        EXPECT_TRUE(Shown(ProbeText::kNoPositionData, "Error"));
    }
}

TEST_F(PositionerTest, StepperMoveEndsAtLimitsFailuresStopsAndSilence)
{
    struct Case {
        const char* fault;
        const char* text;
        const char* caption;
        // Reaching a limit is reported as information and leaves the ok flag at 1; a controller
        // failure clears it.
        int ok;
    };
    const Case cases[] = {
        {"stepper-limit=1", "Forward limit hit.", "Info", 1},
        {"stepper-limit=2", "Reverse limit hit.", "Info", 1},
        {"stepper-failure", EngineErrors::Text(35), "Error", 0},
    };
    for (const Case& c : cases) {
        ui->boxes.clear();
        auto r = Engine();
        ASSERT_TRUE(inst->ApplyFault(c.fault));
        MoveStepperByZ(*r, 10);
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, c.ok);
        EXPECT_TRUE(Shown(c.text, c.caption));
    }
    {
        // A controller that never answers: the move gives up after its own time and 5 s.
        ui->boxes.clear();
        auto r = Engine();
        ASSERT_TRUE(inst->ApplyFault("stepper-silent"));
        ProbeOf(*r).m_fStepperSpeed = 100;
        const uint32_t t0 = GetTickCount();
        MoveStepperByX(*r, 100);  // 1 s
        const uint32_t took = GetTickCount() - t0;
        // 100 µm at speed 100 is 1 s of travel, and 5 s of grace make 6000 ms. The upper bound
        // leaves 300 ms for the polling.
        EXPECT_GE(took, 6000u);
        EXPECT_LE(took, 6300u);
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 0);
        EXPECT_TRUE(Shown(EngineErrors::Text(35), "Error"));
        int escapes = 0;
        // Adds 1 for each control byte 27, since && binds tighter than +=. Giving up must send
        // that byte once.
        for (auto& e : inst->Log().Entries()) escapes += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
        EXPECT_EQ(escapes, 1);
    }
    {
        // Stop during a long move: the byte 27 and a beep; the stage stops part way and its
        // position is read back.
        ui->boxes.clear();
        auto r = Engine();
        ProbeOf(*r).m_fStepperSpeed = 10;
        int pumps = 0;
        // The hook captures pumps by reference, so it has to be removed before this block ends.
        // Waiting for the 20th pump lets the move get under way before the stop is raised.
        SetPumpHook([&] {
            if (++pumps == 20) g_bStopRun = 1;
        });
        MoveStepperByX(*r, 1000);  // 100 s
        SetPumpHook({});
        // A stop requested during the move is not a failure: the ok flag stays 1 and no box
        // appears.
        EXPECT_EQ(ProbeOf(*r).m_iStepperOk, 1);
        EXPECT_FALSE(ui->beeps.empty());
        // The window is 100 µm wide, 10 s of travel at speed 10, against 1000 µm for the full
        // move.
        EXPECT_GT(stage->StepperUm(0), 25000.0);
        EXPECT_LT(stage->StepperUm(0), 25100.0);
        EXPECT_NEAR(g_dStagePosX, stage->StepperUm(0), 0.001);
        EXPECT_TRUE(ui->boxes.empty());
    }
}

TEST_F(PositionerTest, PiezoMovesOpenAndClosedLoop)
{
    {
        // The stepper-only model: the commanded position moves, nothing is sent.
        auto r = Engine(2600);
        MovePiezoX(*r, 12.5f);
        EXPECT_FLOAT_EQ(g_fPiezoPosX, 12.5f);
        // Neither the open-loop X move (63) nor the closed-loop move (90) may go out for this
        // model.
        EXPECT_EQ(Frames(63) + Frames(90), 0);
    }
    {
        // Open loop (the closed-loop flag starts 0): the DAC code as 63's only word.
        ResetProbeGlobalsForTests();
        auto r = Engine(2610);
        MovePiezoX(*r, 0);
        EXPECT_EQ(ProbeOf(*r).m_iPiezoDacX, 3276);
        ASSERT_EQ(WordsOf(63).size(), 1u);
        EXPECT_EQ(WordsOf(63)[0], std::vector<uint16_t>({3276}));
        MovePiezoY(*r, 10000);
        // The 10000 µm travel covers 58982 codes above the code for zero: 3276 + 58982 = 62258.
        EXPECT_EQ(ProbeOf(*r).m_iPiezoDacY, 62258);
        // One code is about 10000 / 58982 = 0.17 µm, so the open loop cannot be held to a tighter
        // tolerance than this.
        EXPECT_NEAR(stage->piezo[1].um, 10000, 0.2);
        // Y keeps the gain-relay words in front of its code.
        r->Cmd64Words[0] = 7;
        r->Cmd64Words[1] = 9;
        MovePiezoZ(*r, 5000);
        // Piezo moves are relative: from 10000, -5000 leads to 5000. The Z move just before shows
        // that the two axes keep separate positions.
        MovePiezoY(*r, -5000);
        // The two gain words go out in reverse index order, Cmd64Words[1] and then Cmd64Words[0],
        // with the DAC code last.
        EXPECT_EQ(WordsOf(64).back(), std::vector<uint16_t>({9, 7, uint16_t(ProbeOf(*r).m_iPiezoDacY)}));
        EXPECT_NEAR(stage->piezo[1].um, 5000, 0.2);
        EXPECT_NEAR(stage->piezo[2].um, 5000, 0.2);
        // No calibration is read in open loop.
        EXPECT_EQ(Frames(112), 0);
        // Outside the travel: error 33 and the commanded position stays.
        ui->boxes.clear();
        MovePiezoX(*r, -0.01f);
        EXPECT_TRUE(Shown(EngineErrors::Text(33), "Error"));
        EXPECT_FLOAT_EQ(g_fPiezoPosX, 0.0f);
    }
    {
        ResetProbeGlobalsForTests();
        g_iClosedLoopPiezo = 1;
        ui->boxes.clear();
        auto r = Engine(2620);
        // A closed-loop move needs the axis' calibration loaded first. Without it the move is
        // refused with error 41 and the commanded position stays at 0.
        MovePiezoY(*r, 1);
        EXPECT_TRUE(Shown(EngineErrors::Text(41), "Error"));
        EXPECT_FLOAT_EQ(g_fPiezoPosY, 0.0f);
        Calibrate(*r);
        ASSERT_EQ(ProbeOf(*r).m_iPiezoCalLoadedX, 1);
        EXPECT_FLOAT_EQ(ProbeOf(*r).m_fPiezoCalLowX, float(stage->piezo[0].low));
        // The gain is the 58982.3984375 code span over the sensor span, with 16 fraction bits and
        // truncated. A sensor span of 1000 codes would give 3865470.
        EXPECT_EQ(ProbeOf(*r).m_iPiezoGainX,
                  int(58982.3984375 / (double(stage->piezo[0].high) - stage->piezo[0].low) * 65536));
        // Counted beforehand so that only the frame of the next move is judged, whatever 90 frames
        // came earlier.
        const size_t before = WordsOf(90).size();
        MovePiezoX(*r, 0);
        const auto w = WordsOf(90);
        ASSERT_EQ(w.size(), before + 1);
        const uint32_t code = uint32_t(w.back()[2]) | (uint32_t(w.back()[3]) << 16);
        EXPECT_EQ(w.back()[0], 1);
        // Position 0 maps to the low calibration code, sent as a 32-bit value with its low word
        // first.
        EXPECT_EQ(code, stage->piezo[0].low);
        EXPECT_EQ(w.back()[4], 6 * 256 + 64);
        MovePiezoX(*r, 2500);
        EXPECT_NEAR(stage->piezo[0].um, 2500, 0.01);
        // The measured position goes to m_fPiezoPosX, apart from the commanded one in
        // g_fPiezoPosX.
        ReadPiezoPositionX(*r);
        EXPECT_NEAR(ProbeOf(*r).m_fPiezoPosX, 2500, 0.01);
    }
}

TEST_F(PositionerTest, CalibrationStoreAndController)
{
    g_iClosedLoopPiezo = 1;
    {
        auto r = Engine(2620);
        ASSERT_TRUE(inst->ApplyFault("calibration-erased"));
        LoadPiezoCalibrationX(*r);
        EXPECT_EQ(ProbeOf(*r).m_iPiezoCalLoadedX, 0);
        EXPECT_TRUE(Shown("No X piezo calibration data is stored. \nPlease calibrate.", "Information"));
    }
    {
        // A pair whose high code is not above the low one cannot be divided by.
        auto r = Engine(2620);
        stage->piezo[1].high = stage->piezo[1].low;
        // The loader reads the instrument's store, so the altered pair must be written there
        // before the load.
        stage->StoreCalibration(*inst);
        LoadPiezoCalibrationY(*r);
        EXPECT_EQ(ProbeOf(*r).m_iPiezoCalLoadedY, 0);
        EXPECT_FALSE(PiezoCalibrationUsable(5, 5.5f));
        EXPECT_FALSE(PiezoCalibrationUsable(-1, 100));
        // 16777216 is 2^24, the first value outside 24 bits, and 16777215 is the last inside. A
        // float holds both exactly, so the bound is sharp.
        EXPECT_FALSE(PiezoCalibrationUsable(0, 16777216.0f));
        EXPECT_TRUE(PiezoCalibrationUsable(0, 16777215.0f));
    }
    // A delay of 2500 is treated like an absent controller, while 1500 further down still passes,
    // so the wait ends between the two.
    for (const char* fault : {"controller-absent", "controller-late=2500"}) {
        ui->boxes.clear();
        auto r = Engine(2620);
        ASSERT_TRUE(inst->ApplyFault(fault));
        CheckPiezoController(*r);
        SCOPED_TRACE(fault);
        EXPECT_EQ(ProbeOf(*r).m_iPiezoControllerOk, 0);
        EXPECT_TRUE(Shown(EngineErrors::Text(39), "Error"));
    }
    {
        auto r = Engine(2620);
        ASSERT_TRUE(inst->ApplyFault("controller-late=1500"));
        CheckPiezoController(*r);
        EXPECT_EQ(ProbeOf(*r).m_iPiezoControllerOk, 1);
        // The options query (63 without words) still answers its byte with the stage there.
        inst->Settings().optionByte = 0x21;
        // With a word, 63 is the open-loop X move; without one it asks for the option byte.
        EXPECT_EQ(r->QueryOptions(), 0x21);
    }
}

TEST_F(PositionerTest, RunStartReadsTheStageAndVerifiesThePiezos)
{
    g_iClosedLoopPiezo = 1;
    {
        auto r = Engine(2620);
        PreparePositioner(*r);
        EXPECT_EQ(g_iStepperReady, 1);
        EXPECT_EQ(ProbeOf(*r).m_iPiezoCalLoadedZ, 1);
        // The run start sends 99 % of the computed gain, truncated to a whole number.
        EXPECT_EQ(stage->gainWords[0], int(0.99 * ProbeOf(*r).m_iPiezoGainX));
        EXPECT_EQ(stage->centred, 1);
        EXPECT_TRUE(ui->boxes.empty());
    }
    // The two values lie on either side of the 5 % deviation that the check tolerates.
    for (int offPercent : {4, 6}) {
        ui->boxes.clear();
        ResetProbeGlobalsForTests();
        g_iClosedLoopPiezo = 1;
        auto r = Engine(2620);
        ASSERT_TRUE(inst->ApplyFault("piezo-off=" + std::to_string(offPercent)));
        PreparePositioner(*r);
        int sensorReads = 0;
        // A 90 frame whose first word is 7 is a sensor read. A piezo within tolerance passes on
        // the first read; one outside is read five times before error 43 is shown.
        for (auto& w : WordsOf(90)) sensorReads += w[0] == 7;
        SCOPED_TRACE(offPercent);
        EXPECT_EQ(Shown(EngineErrors::Text(43), "Error"), offPercent > 5);
        EXPECT_EQ(sensorReads, offPercent > 5 ? 5 : 1);
    }
    {
        ui->boxes.clear();
        ResetProbeGlobalsForTests();
        auto r = Engine(2620);
        // A Y position of 50001 µm at run start is refused: the ready flag is 0 and a warning asks
        // for a reset.
        stage->SetStepperUm(1, 50001);
        PreparePositioner(*r);
        EXPECT_EQ(g_iStepperReady, 0);
        EXPECT_TRUE(Shown(ProbeText::kStepperNeedsReset, "Warning"));
        EXPECT_EQ(Frames(90), 0);
    }
    {
        // A handshake that fails: nothing reaches the instrument, "Link failed.".
        ui->boxes.clear();
        auto r = Engine(2620);
        ASSERT_TRUE(inst->ApplyFault("refuse-code=all"));
        PreparePositioner(*r);
        EXPECT_EQ(r->LinkOK, 0);
        // 134 is the stepper position request, which the run start makes only once the link is up.
        EXPECT_EQ(Frames(134), 0);
        EXPECT_TRUE(Shown(EngineErrors::Text(1), "Error"));
    }
}

TEST_F(PositionerTest, ClosedLoopLineSetUp)
{
    g_iClosedLoopPiezo = 1;
    g_fPiezoRangeX = 100;
    auto r = Engine(2620);
    // The range is kept both as a global and in the engine's probe state, and the test gives both
    // the same 100 µm.
    ProbeOf(*r).m_fPiezoRangeX = 100;
    stage->piezo[0].rangeUm = 100;
    stage->piezo[0].low = 5000;
    stage->piezo[0].high = 6000;
    stage->piezo[0].um = 50;
    // Must follow the changes to low and high and precede the load, or the engine would calculate
    // with the earlier pair.
    stage->StoreCalibration(*inst);
    LoadPiezoCalibrationX(*r);
    SetupPiezoLineScan(*r, 0, 10, -5.0f);
    ASSERT_EQ(stage->lineSetups.size(), 1u);
    const auto& w = stage->lineSetups[0];
    ASSERT_EQ(w.size(), 8u);
    const uint32_t incr = uint32_t(w[3]) | (uint32_t(w[4]) << 16);
    // The increment is signed with 16 fraction bits: -5 * 65536 = -327680, which wraps to
    // 4294639616, so the low word is 0 and the high word 65531.
    EXPECT_EQ(incr, uint32_t(4294967296ull - 327680));
    EXPECT_EQ(w[0], 10);
    // The start code comes from the calibration: 5000 + 50 / 100 * (6000 - 5000) = 5500.
    EXPECT_EQ(uint32_t(w[1]) | (uint32_t(w[2]) << 16), 5500u);
    EXPECT_EQ(w[6], 258);
    // The test puts 50 on the stage alone, and after the set-up the commanded position agrees with
    // it.
    EXPECT_FLOAT_EQ(g_fPiezoPosX, 50.0f);
}

TEST_F(PositionerTest, BareStepCountsAndSettlePairs)
{
    // This test looks at raw bytes from a plain fake, so inst and stage are not set up here.
    // Control bytes and frame bytes collect in separate buffers that are cleared between sends.
    AttachAnsweringFake();
    auto r = NewEngine();
    SendStepCount(*r, 70.0f);
    EXPECT_EQ(controlBytes, std::vector<uint8_t>({1}));
    EXPECT_EQ(frameBytes, WordBytes({4464, 1}));
    controlBytes.clear();
    frameBytes.clear();
    // An increment of zero still goes out as one step, with 15 as the forward control byte.
    SendStepperIncrement(*r, 0);
    EXPECT_EQ(controlBytes, std::vector<uint8_t>({1, 15}));
    EXPECT_EQ(frameBytes, WordBytes({1, 0}));
    controlBytes.clear();
    frameBytes.clear();
    // The sign selects control byte 14 for reverse, and the count is the magnitude: 0.002 µm is 2
    // steps.
    SendStepperIncrement(*r, -0.002f);
    EXPECT_EQ(controlBytes, std::vector<uint8_t>({1, 14}));
    EXPECT_EQ(frameBytes, WordBytes({2, 0}));

    // The count is 2 to the power of the shift, so the pair must change together. Each bound
    // belongs to the lower step: 0.064 still gives 16, while 0.065 gives 32.
    const struct { float t; int count, shift; } cases[] = {
        {0.008f, 2, 1}, {0.016f, 4, 2}, {0.032f, 8, 3}, {0.064f, 16, 4}, {0.065f, 32, 5},
    };
    for (const auto& c : cases) {
        SelectStepResolution(*r, c.t);
        EXPECT_EQ(ProbeOf(*r).m_iScanSettleCount, c.count) << c.t;
        EXPECT_EQ(ProbeOf(*r).m_iScanSettleShift, c.shift) << c.t;
    }
}

}  // namespace
