// The stepper and piezo probe panel against the software instrument's motor chain, piezo
// stage and closed-loop controller: where the motors and piezos really end up, the frames
// that get them there, and the calibration measured from the instrument's own geometry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "PositionerMotorChain.h"
#include "PositionerProbeRig.h"
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/PositionerErrors.h"
#include "positioners/Probe26B.h"
#include "probe/ProbeGlobals.h"
#include "testing/positioners/EmulatedProbeLink.h"

namespace {

constexpr double kMicrostep = 0.09921875;

std::string Code(int code) { return ErrorTextIn(PositionerErrorTable(PositionerPanelKind::Probe26B), code); }

int32_t Microsteps(double um) { return int32_t(um / kMicrostep); }

// A command-73 frame as the log shows it.
std::string Chain(int instruction, int device, int32_t data) {
    const uint32_t d = uint32_t(data);
    return "73:" + std::to_string(instruction << 8 | device) + "," + std::to_string(d & 0xFFFF) + "," +
           std::to_string(d >> 16);
}

double StagePosOf(int a) { return a == 0 ? g_dStagePosX : a == 1 ? g_dStagePosY : g_dStagePosZ; }

class Probe26BBench : public ::testing::Test, protected EmulatedProbeLink {
protected:
    Probe26BBench() {
        chain = emu::MotorChainModel::Attach(*inst);
        rig = emu::ProbeRig::Attach(*inst, stage, chain);
        // Motors within the 25 mm travel; piezo ranges the panel's default 85 um.
        for (int a = 0; a < 3; ++a) {
            chain->microsteps[a] = Microsteps(17000);
            stage->piezo[a].rangeUm = 85;
        }
        OpenLink();
    }
    std::vector<std::string> Frames(int only = -1) const {
        std::vector<std::string> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) {
            if (only >= 0 && e.command != only) continue;
            std::string s = std::to_string(e.command) + ":";
            for (size_t k = 0; k < e.words.size(); ++k) s += (k ? "," : "") + std::to_string(e.words[k]);
            out.push_back(s);
        }
        return out;
    }
    std::vector<uint8_t> Stored(int address) const {
        const size_t at = inst->MemoryOffset(address);
        return {inst->Memory().begin() + long(at), inst->Memory().begin() + long(at) + 8};
    }
    void StoreEmulatorRecords() {
        for (int a = 0; a < 3; ++a)
            Store(CProbe26B::kRecordAddress[a], PiezoRecordBytes(stage->piezo[a].low, stage->piezo[a].high, 8500));
    }
    std::shared_ptr<emu::MotorChainModel> chain;
    std::shared_ptr<emu::ProbeRig> rig;
};

TEST_F(Probe26BBench, OpeningReadsTheMotorsAndDrivesThePiezosWhereTheyWere) {
    chain->microsteps[0] = 200000;  // 19843.75 um
    chain->microsteps[2] = 100000;  //  9921.875 um
    g_fPiezoPosY = 42.5f;           // the middle of 85 um: 5 V
    CProbe26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    EXPECT_EQ(Frames(), (std::vector<std::string>{Chain(2, 0, 0), Chain(60, 1, 0), Chain(60, 2, 0), Chain(60, 3, 0),
                                                  "63:3276", "64:32767", "65:3276", Chain(40, 0, 0)}));
    EXPECT_DOUBLE_EQ(g_dStagePosX, 200000 * kMicrostep);
    EXPECT_NEAR(stage->piezo[1].um, 42.5, 85.0 / 65535 * 10 / 9);
    // Z is shown inverted: the centre minus the motor position.
    EXPECT_EQ(panel.GetDlgItemText(1004), "2843.8");
    EXPECT_EQ(panel.GetDlgItemText(353), "7078.1");
    EXPECT_EQ(panel.GetDlgItemText(355), "42.500");
    EXPECT_EQ(panel.GetDlgItemText(1340), "85.0");
    EXPECT_EQ(panel.Ctl(1002).progress, int((28000 - 9921.875) / 28000 * 25000));
    EXPECT_EQ(panel.Ctl(1015).progress, 12500);
    EXPECT_EQ(g_bStageValid, 1);
    EXPECT_FALSE(panel.Ctl(450).visible);
    EXPECT_FALSE(panel.Ctl(1755).visible);
}

TEST_F(Probe26BBench, AMotorBeyondTheTravelAsksForAReset) {
    chain->limitMicrosteps = Microsteps(60000);
    chain->microsteps[1] = Microsteps(28000.5) + 1;
    CProbe26B panel;
    HeadlessDialogHost host(panel);
    ui.QueueAnswer(IDCANCEL);
    host.Init();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Stepper motor needs reset. Do you want to proceed?"});
    EXPECT_EQ(g_bStageValid, 0);
    EXPECT_EQ(chain->microsteps[1], Microsteps(28000.5) + 1);
}

TEST_F(Probe26BBench, StepperMovesLandOnTheirMicrosteps) {
    struct Case { int axis; const char* travel; double motorUm; double shown; };
    // The motors start a fraction of a microstep short of their 17000 um centres.
    const double start = Microsteps(17000) * kMicrostep;
    // clang-format off
    const Case cases[] = {
        {0, "1500", start + 1500, 1500},
        {1, "-2000.05", start - 2000.05, -2000.05},
        {2, "100", start - 100, 100},   // Z: the motor goes down, the shown value up
    };
    // clang-format on
    const int abs[3] = {1004, 351, 353};
    for (const Case& c : cases) {
        CProbe26B panel;
        HeadlessDialogHost host(panel);
        host.Init();
        inst->Log().Clear();
        host.SetText(1019 + c.axis, c.travel);
        host.Press(1025 + c.axis);
        EXPECT_NEAR(chain->PositionUm(c.axis), c.motorUm, kMicrostep) << c.travel;
        EXPECT_FLOAT_EQ(float(StagePosOf(c.axis)), float(chain->PositionUm(c.axis)));
        EXPECT_NEAR(std::stod(panel.GetDlgItemText(abs[c.axis])), c.shown, 0.05 + 2 * kMicrostep) << c.travel;
        // The axis's query, its move, then the other two read back.
        EXPECT_EQ(Frames().size(), 4u);
        for (int a = 0; a < 3; ++a) chain->microsteps[a] = Microsteps(17000);
    }
    // A target outside the travel shows code 5 and moves nothing.
    CProbe26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    host.SetText(1019, "11000.5");
    host.Press(1025);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(5)});
    EXPECT_EQ(Frames(), std::vector<std::string>{Chain(60, 1, 0)});
}

TEST_F(Probe26BBench, ResetAllCentresEveryMotorAndRetractHomesOne) {
    chain->microsteps[0] = 1000, chain->microsteps[1] = 250000, chain->microsteps[2] = 90000;
    CProbe26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    ui.QueueAnswer(IDOK);
    host.Press(1344);
    // Z up first, then Y, X, Z home, then Z, X, Y to their centres.
    const int32_t centre = Microsteps(17000);
    EXPECT_EQ(Frames(), (std::vector<std::string>{Chain(2, 0, 0), Chain(21, 3, Microsteps(10000)), Chain(20, 2, 0),
                                                  Chain(20, 1, 0), Chain(20, 3, 0), Chain(20, 3, centre),
                                                  Chain(20, 1, centre), Chain(20, 2, centre)}));
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(chain->microsteps[a], centre) << a;
        EXPECT_FLOAT_EQ(float(StagePosOf(a)), float(centre * kMicrostep));
    }
    EXPECT_FLOAT_EQ(float(g_dStageZeroY), float(centre * kMicrostep));
    // Absolute read-outs about 0 (the centres lie a fraction of a microstep short of 17000
    // um), relative ones exactly 0.
    for (int id : {1004, 351, 353}) EXPECT_NEAR(std::stod(panel.GetDlgItemText(id)), 0, 0.1) << id;
    for (int id : {1005, 352, 354}) EXPECT_EQ(panel.GetDlgItemText(id), "0.0") << id;

    // Retract of Y alone: to its home end, the others stay.
    inst->Log().Clear();
    host.SelectRadio(203, 1);
    ui.QueueAnswer(IDOK);
    host.Press(1348);
    EXPECT_EQ(Frames(), (std::vector<std::string>{Chain(2, 0, 0), Chain(20, 2, 0)}));
    EXPECT_EQ(chain->microsteps[1], 0);
    EXPECT_EQ(chain->microsteps[0], centre);
    EXPECT_EQ(g_dStagePosY, 0);
}

}  // namespace

namespace {

TEST_F(Probe26BBench, ASilentMotorIsGivenItsTravelTimeAndAnUnknownInstructionIsNotSent) {
    struct Case { int length; uint32_t ms; };
    const Case cases[] = {{0, 16000}, {1, 32000}};
    for (const Case& c : cases) {
        CProbe26B panel;
        HeadlessDialogHost host(panel);
        host.Init();
        if (c.length == 1) {
            // The 50 mm motor is chosen only past the warning.
            ui.QueueAnswer(IDCANCEL);
            host.SelectRadio(201, 1);
            EXPECT_EQ(panel.m_iMotorLength, 0);
            EXPECT_EQ(panel.Ctl(201).check, 1);
            ui.QueueAnswer(IDOK);
            host.SelectRadio(201, 1);
            EXPECT_EQ(panel.m_fTravel, 55000);
            EXPECT_EQ(panel.m_fCentre[1], 40000);
        }
        chain->silent[1] = true;
        ui.boxes.clear();
        const uint32_t start = GetTickCount();
        panel.MotorCommand(2, 60, 0);
        const uint32_t took = GetTickCount() - start;
        EXPECT_GE(took, c.ms) << c.length;
        EXPECT_LT(took, c.ms + 1000) << c.length;
        EXPECT_EQ(panel.m_bMotorOk, 0);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(4)});
        chain->silent[1] = false;
    }
    CProbe26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    ui.boxes.clear();
    panel.MotorCommand(1, 44, 5);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(2)});
}

TEST_F(Probe26BBench, OpenLoopPiezoMoveIsClippedToTheRangeInTwentySteps) {
    stage->piezo[0].rangeUm = 100;
    g_fPiezoPosX = 80;
    CProbe26B panel;
    panel.m_fRange[0] = 100;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    host.SetText(1022, "30");
    host.Press(1028);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(3)});
    const std::vector<std::string> drives = Frames(63);
    ASSERT_EQ(drives.size(), 20u);
    EXPECT_EQ(drives.front(), "63:" + std::to_string(int((81.0f / 100 * 9 + 0.5f) * 65535 / 10)));
    EXPECT_EQ(drives.back(), "63:62258");  // 9.5 V
    EXPECT_NEAR(stage->piezo[0].um, 100, 0.01);
    EXPECT_EQ(panel.GetDlgItemText(1009), "100.000");
    EXPECT_EQ(panel.Ctl(1012).progress, 25000);

    // A slider step down by a hundredth of the range: the piezo to 99 um.
    panel.OnHScroll(CProbe26B::kLineLeft, 0, 1012);
    panel.OnHScroll(CProbe26B::kEndScroll, 0, 1012);
    EXPECT_NEAR(stage->piezo[0].um, 99, 0.01);
    EXPECT_FLOAT_EQ(g_fPiezoPosX, 99);
}

TEST_F(Probe26BBench, ClosedLoopStartUpChecksEachAxisAgainstItsRecord) {
    struct Case { double off; bool passes; };
    // clang-format off
    const Case cases[] = {
        {0.0, true},
        {0.05, true},    // exactly 5 % of the span passes
        {0.051, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        ResetProbeGlobalsForTests();
        StoreEmulatorRecords();
        inst->Faults().piezoOffFraction = c.off;
        stage->centred = 0;
        stage->piezo[0].um = 21.25;  // a quarter of the range
        CProbe26B panel(2610);
        panel.m_bClosedLoop = 1;
        HeadlessDialogHost host(panel);
        ui.boxes.clear();
        host.Init();
        EXPECT_EQ(panel.m_bControllerFound, 1);
        // 0.9 x 2^32 / 8000000, then 0.99 of it.
        EXPECT_EQ(panel.m_iGain[0], 483);
        EXPECT_EQ(stage->gainWords[2], 478);
        if (c.passes) {
            EXPECT_TRUE(ui.Texts().empty()) << c.off << ui.Texts().front();
            EXPECT_EQ(stage->centred, 1);
        } else {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(13)}) << c.off;
            EXPECT_EQ(stage->centred, 0);
        }
        // The piezo was read where it stood (through the offset the sensor reports).
        EXPECT_NEAR(g_fPiezoPosX, 21.25 + c.off * 85, 0.01) << c.off;
        EXPECT_TRUE(panel.Ctl(450).visible);
    }
}

TEST_F(Probe26BBench, ClosedLoopMovesTrackSensorTargetsAndNeedACalibration) {
    StoreEmulatorRecords();
    CProbe26B panel(2610);
    panel.m_bClosedLoop = 1;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    host.SetText(1024, "17");
    host.Press(1030);
    const std::vector<std::string> moves = Frames(90);
    ASSERT_EQ(moves.size(), 21u);
    // Nineteen short steps settling 16 ms (code 4), the last 64 ms (code 6), then the loop on.
    const uint32_t first = uint32_t(1000000 + 8000000.0f / 85 * 0.85f);
    EXPECT_EQ(moves[0], "90:3,3," + std::to_string(first & 0xFFFF) + "," + std::to_string(first >> 16) + ",1040");
    EXPECT_EQ(moves[19].substr(moves[19].rfind(',')), ",1600");
    EXPECT_EQ(moves[20].rfind("90:10,0,", 0), 0u);
    EXPECT_NEAR(stage->piezo[2].um, 17, 0.001 * 85);
    EXPECT_EQ(panel.GetDlgItemText(357), "17.000");

    // Without a stored record the axis is refused.
    Store(CProbe26B::kRecordAddress[1], std::vector<uint8_t>(8, 255));
    CProbe26B bare(2610);
    bare.m_bClosedLoop = 1;
    HeadlessDialogHost h2(bare);
    ui.boxes.clear();
    h2.Init();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No Y piezo calibration data is stored. \nPlease calibrate."});
    inst->Log().Clear();
    ui.boxes.clear();
    h2.SetText(1023, "5");
    h2.Press(1029);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(11)});
    EXPECT_TRUE(Frames(90).empty());
}

}  // namespace

namespace {

TEST_F(Probe26BBench, CalibrationMeasuresThePiezoRangeBetweenTwoContacts) {
    struct Case { int model; int axis; double rangeUm; double surfaceUm; };
    // clang-format off
    const Case cases[] = {
        {2600, 0, 86.4, 18000},
        {2610, 2, 112.3, 15500},   // Z approaches downwards
    };
    // clang-format on
    for (const Case& c : cases) {
        StoreEmulatorRecords();
        stage->piezo[c.axis].rangeUm = c.rangeUm;
        rig->surfaceUm[c.axis] = c.surfaceUm;
        CProbe26B panel(c.model);
        panel.m_bClosedLoop = 0;
        HeadlessDialogHost host(panel);
        host.Init();
        inst->Log().Clear();
        ui.boxes.clear();
        ui.beeps.clear();
        host.Press(1345 - (c.axis == 2 ? 2 : 0));
        EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
        // Both contacts resolve one microstep each.
        EXPECT_NEAR(panel.m_fRange[c.axis], c.rangeUm, 2 * kMicrostep) << c.model;
        // The searches: 10 microsteps, then one, toward the sample.
        const int sign = c.axis == 2 ? -1 : 1;
        const std::vector<std::string> searches = Frames(79);
        ASSERT_EQ(searches.size(), 3u);
        const auto search = [&](int32_t steps) {
            const uint32_t d = uint32_t(steps);
            return "79:5000," + std::to_string(21 << 8 | (c.axis + 1)) + "," + std::to_string(d & 0xFFFF) + "," +
                   std::to_string(d >> 16);
        };
        EXPECT_EQ(searches[0], search(10 * sign));
        EXPECT_EQ(searches[2], search(sign));
        // The cell on at 10 V for the contacts, off at 0 V after; the piezo back at 0.5 V; the
        // probe 200 um off the sample.
        std::vector<std::string> cell;
        for (const std::string& f : Frames())
            if (f.rfind("1:", 0) == 0 || f.rfind("2:", 0) == 0 || f.rfind("3:", 0) == 0) cell.push_back(f);
        EXPECT_EQ(cell, (std::vector<std::string>{"3:1", "2:", "3:32768", "1:"}));
        EXPECT_NEAR(stage->piezo[c.axis].um, 0, 0.01);
        EXPECT_NEAR(rig->TipUm(c.axis), c.surfaceUm - sign * 200, 2 * kMicrostep);
        EXPECT_EQ(ui.beeps.size(), 1u);
        if (c.model == 2610) {
            const std::vector<uint8_t> rec = Stored(248);
            // The sensor's two ends, within one drive-word step; the range in hundredths.
            EXPECT_NEAR(rec[0] | rec[1] << 8 | rec[2] << 16, 1000000, 130);
            EXPECT_NEAR(rec[3] | rec[4] << 8 | rec[5] << 16, 9000000, 130);
            EXPECT_EQ(rec[6] | rec[7] << 8, int(panel.m_fRange[2] * 100));
            EXPECT_EQ(panel.m_bCalibrated[2], 1);
        }
    }
}

TEST_F(Probe26BBench, CalibrationThatFindsNoSampleOrIsCancelledStoresNothing) {
    StoreEmulatorRecords();
    const std::vector<uint8_t> before = Stored(244);
    CProbe26B panel(2610);
    HeadlessDialogHost host(panel);
    host.Init();
    ui.boxes.clear();
    host.Press(1345);  // no sample within 5000 steps
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(8)});
    EXPECT_EQ(Stored(244), before);
    EXPECT_EQ(Frames(79).size(), 1u);

    rig->surfaceUm[1] = 1e6;  // far: the search runs for long
    inst->Log().Clear();
    ui.boxes.clear();
    bool pressed = false;
    SetPumpHook([&] {
        if (panel.m_bBusy && !pressed) {
            pressed = true;
            host.Press(1026);  // not heard while the search runs
            host.Press(IDCANCEL);
        }
    });
    host.Press(1342);
    SetPumpHook({});
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    int escapes = 0;
    for (const emu::LogEntry& e : inst->Log().Entries()) escapes += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(Frames(79).size(), 1u);
    EXPECT_EQ(Frames(1).size(), 1u);  // the cell off all the same
    EXPECT_EQ(Stored(246), PiezoRecordBytes(1000000, 9000000, 8500));
    EXPECT_FALSE(panel.Ended());
    EXPECT_EQ(panel.m_bBusy, 0);
}

TEST_F(Probe26BBench, DummyCalibrationStopsAtABrokenConverter) {
    struct Case { uint32_t spanY; std::vector<std::string> texts; int storedAxes; };
    // clang-format off
    const Case cases[] = {
        {8000000, {}, 3},
        {9999, {"Y ADC does not work properly."}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (int a = 0; a < 3; ++a) Store(CProbe26B::kRecordAddress[a], std::vector<uint8_t>(8, 255));
        stage->piezo[1].high = stage->piezo[1].low + c.spanY;
        CProbe26B panel(2610);
        HeadlessDialogHost host(panel);
        host.Init();
        ui.boxes.clear();
        panel.OnDummyCalibrateAll();
        EXPECT_EQ(ui.Texts(), c.texts) << c.spanY;
        for (int a = 0; a < 3; ++a) {
            const std::vector<uint8_t> rec = Stored(CProbe26B::kRecordAddress[a]);
            if (a < c.storedAxes) {
                EXPECT_EQ(rec[6] | rec[7] << 8, 8600) << a;
                EXPECT_NEAR(rec[3] | rec[4] << 8 | rec[5] << 16, stage->piezo[a].high, 130) << a;
            } else {
                EXPECT_EQ(rec, std::vector<uint8_t>(8, 255)) << a;
            }
        }
    }
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FileAnswer Chosen(const std::filesystem::path& p) {
    FileAnswer a;
    a.ok = true;
    a.paths = {p.string()};
    return a;
}

TEST_F(Probe26BBench, PiezoFilesCarryTheRecordsBothWays) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qel-pz26b-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    StoreEmulatorRecords();
    CProbe26B panel(2610);
    panel.m_bClosedLoop = 1;
    panel.m_fRange[0] = 86;
    HeadlessDialogHost host(panel);
    host.Init();
    ui.boxes.clear();
    ui.QueueFileSave(Chosen(dir / "stage"));
    host.Press(381);
    const std::vector<uint8_t> file = FileBytes(dir / "stage.pz");
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8), (std::vector<uint8_t>{0x70, 0, 0, 0, 0x7A, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 16), PiezoRecordBytes(1000000, 9000000, 8600));
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();

    // The same name again without extension: refused with the code that has no text; another
    // extension: its own code; nothing written either way.
    ui.QueueFileSave(Chosen(dir / "stage"));
    host.Press(381);
    ui.QueueFileSave(Chosen(dir / "stage.txt"));
    host.Press(381);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"", Code(19)}));
    EXPECT_FALSE(std::filesystem::exists(dir / "stage.txt"));

    // A range of 45 um loads as 85 um, and the instrument receives 85 um too.
    std::vector<uint8_t> odd = file;
    odd[30] = 4500 & 0xFF, odd[31] = 4500 >> 8;
    {
        std::ofstream out(dir / "odd.PZ", std::ios::binary);
        out.write(reinterpret_cast<const char*>(odd.data()), std::streamsize(odd.size()));
    }
    ui.boxes.clear();
    Store(248, std::vector<uint8_t>(8, 255));
    ui.QueueFileOpen(Chosen(dir / "odd.PZ"));
    host.Press(1546);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Load from disk and save to FLASH successful."});
    EXPECT_EQ(Stored(248), PiezoRecordBytes(1000000, 9000000, 8500));
    EXPECT_EQ(panel.GetDlgItemText(1341), "85.0");
    EXPECT_EQ(panel.GetDlgItemText(1339), "86.0");
    EXPECT_EQ(g_fPiezoPosX, 0);

    // A file one byte short is not a piezo file: nothing goes to the instrument.
    {
        std::ofstream out(dir / "short.pz", std::ios::binary);
        out.write(reinterpret_cast<const char*>(odd.data()), 31);
    }
    ui.boxes.clear();
    inst->Log().Clear();
    ui.QueueFileOpen(Chosen(dir / "short.pz"));
    host.Press(1546);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code(20)});
    EXPECT_TRUE(Frames().empty());
    std::filesystem::remove_all(dir);
}

TEST_F(Probe26BBench, MotorTestOpensTheTestPanelAndLeavesThePiezosAtZeroVolts) {
    g_fPiezoPosZ = 40;
    CProbe26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    ui.QueueDialogResult("Motor and Piezo Test", IDOK);
    host.Press(1450);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Motor and Piezo Test"});
    const std::vector<std::string> f = Frames();
    const std::vector<std::string> tail(f.end() - 6, f.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"63:0", "64:0", "65:0", Chain(60, 1, 0), Chain(60, 2, 0), Chain(60, 3, 0)}));
    EXPECT_EQ(g_fPiezoPosZ, 0);
    EXPECT_EQ(stage->piezo[2].dac, 0);
}

}  // namespace

namespace {

TEST_F(Probe26BBench, AStoredRecordThatReadsBackDifferentlyIsNotTakenAsStored) {
    for (int a = 0; a < 3; ++a) Store(CProbe26B::kRecordAddress[a], std::vector<uint8_t>(8, 255));
    CProbe26B panel(2610);
    panel.m_bClosedLoop = 1;  // nothing stored: no axis calibrated
    HeadlessDialogHost host(panel);
    host.Init();
    ASSERT_EQ(panel.m_bCalibrated[0], 0);
    // From here the instrument's memory answers the read-back with other bytes.
    const emu::Instrument::Handler before = inst->HandlerFor(112);
    inst->RegisterHandler(112, [](emu::Instrument& i, const emu::Instrument::Frame& f) {
        i.Reply(std::vector<uint8_t>(f.words.size() > 1 ? f.words[1] : 0, 7));
    });
    ui.boxes.clear();
    panel.OnDummyCalibrateAll();
    inst->RegisterHandler(112, before);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error 6."});
    EXPECT_EQ(panel.m_bCalibrated[0], 0);
    // The exchange failed after X: Y and Z were not tried, and the piezos are back at 0.5 V.
    EXPECT_EQ(Stored(246), std::vector<uint8_t>(8, 255));
    for (int a = 0; a < 3; ++a) EXPECT_EQ(stage->piezo[a].dac, 3276) << a;
}

}  // namespace
