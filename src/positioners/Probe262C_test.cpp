// The stage panel with the closed-loop piezo against the software instrument's stage and
// piezo controller: the start-up (controller, stored records, gains, loop check), piezo
// moves and their limits, the busy guard over both halves, and the instrument keeping the
// three piezo records apart.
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
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/CalibrationStore.h"
#include "positioners/PositionerErrors.h"
#include "positioners/Probe262C.h"
#include "probe/ProbeGlobals.h"
#include "testing/positioners/EmulatedProbeLink.h"

namespace {

const std::string kLimit = "Piezo stage reaches its position limit.";
// Both texts are compared whole with what the panel shows, so a change of wording in the panel
// must be repeated here.
const std::string kControl =
    "Piezo can not be controlled Properly. Please check if high power supply is turned on and the sensor plug is "
    "connected.";

// Joins the software instrument behind the link to helpers that fill its piezo records and pick
// its command 90 traffic out of the log. A test usually stores records, opens a panel, clears the
// log and then looks at what one action sent.
class PiezoBench : public ::testing::Test, protected EmulatedProbeLink {
protected:
    PiezoBench() {
        OpenLink();
    }
    // Writes records for the first axes from the emulated piezo's own sensor ends, so panel and
    // stage agree on the scale. The last argument is the range in hundredths, 10000 for 100 um. An
    // axis left out keeps whatever its record held before.
    void StoreEmulatorCalibrations(int axes) {
        for (int a = 0; a < axes; ++a)
            Store(CProbe262C::kRecordAddress[a], PiezoRecordBytes(stage->piezo[a].low, stage->piezo[a].high, 10000));
    }
    // Picks command 90 frames by their first word, both bounds included, in the order they were
    // sent. That first word stays in the result, so index 0 is the subcommand. For the per-axis
    // groups the three numbers run X, Y, Z: 1 to 3, 4 to 6, 7 to 9.
    std::vector<std::vector<int>> Sub(int first, int last) const {
        std::vector<std::vector<int>> out;
        for (const emu::LogEntry& e : inst->Log().Frames())
            if (e.command == 90 && !e.words.empty() && e.words[0] >= first && e.words[0] <= last)
                out.emplace_back(e.words.begin(), e.words.end());
        return out;
    }
    // A panel with its ranges set before it opens, as after a calibration in an earlier session.
    void Open(CProbe262C& panel, HeadlessDialogHost& host, float range = 100) {
        // Start-up turns the sensor reading into a position with this range, so it has to be there
        // before Init.
        for (float& r : panel.m_fRange) r = range;
        host.Init();
    }
};

// The record addresses lie 2 apart while a record is 8 bytes long, so they can't serve as plain
// byte offsets. An instrument that used them so would let each record overwrite the tail of the
// one before.
TEST_F(PiezoBench, TheThreePiezoRecordsAreKeptApart) {
    PanelLink link;
    link.m_iModel = 2620;
    for (int a = 0; a < 3; ++a) {
        CalibrationStoreRequest req;
        req.words = {CProbe262C::kRecordAddress[a], 8};
        // Each axis gets different ends and a different range, so any mixing of records shows up
        // in the comparison.
        req.data = PiezoRecordBytes(100000u * uint32_t(a + 1), 9000000u + uint32_t(a), 8600 + a);
        req.closingReply = false;
        ASSERT_EQ(StoreCalibrationRecord(link, req), 0) << a;
        // Bytes still waiting from this store are drained; otherwise the next exchange could take
        // them for its own reply.
        while (link.m_port.ReadByteNoWait() >= 0) {
        }
    }
    // Reading starts after the last write, so damage done to an earlier record by a later one is
    // seen.
    for (int a = 0; a < 3; ++a) {
        std::vector<uint8_t> back;
        // Success is 1 here, whereas StoreCalibrationRecord above reports it as 0.
        ASSERT_EQ(ReadCalibrationRecord(link, CProbe262C::kRecordAddress[a], 8, back), 1);
        EXPECT_EQ(back, PiezoRecordBytes(100000u * uint32_t(a + 1), 9000000u + uint32_t(a), 8600 + a)) << a;
    }
}

TEST_F(PiezoBench, StartUpReadsTheRecordsSendsTheGainsAndTakesThePositions) {
    StoreEmulatorCalibrations(2);  // Z was never calibrated
    // The emulated position runs from 0 to 10000 over the sensor's span whatever the panel's
    // range: 2500 with a range of 100 um must read as 25 um.
    stage->piezo[0].um = 2500;     // a quarter of the sensor's span
    stage->piezo[1].um = 12000;    // beyond the span: the panel takes 0
    CProbe262C panel;
    // The loop is asked for before opening, so the missing subcommand 10 below is due to the
    // uncalibrated Z axis and not to the flag.
    panel.m_bClosedLoop = 1;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No Z piezo calibration data is stored. \nPlease calibrate."});
    EXPECT_EQ(panel.m_bControllerFound, 1);
    EXPECT_EQ(panel.m_bCalibrated[0], 1);
    EXPECT_EQ(panel.m_bCalibrated[1], 1);
    EXPECT_EQ(panel.m_bCalibrated[2], 0);
    EXPECT_FLOAT_EQ(panel.m_cal[0].low, 1000000);
    EXPECT_FLOAT_EQ(panel.m_cal[0].high, 9000000);
    // 0.9 x 2^32 / 8000000 = 483.18, then 0.99 of it, each truncated.
    EXPECT_EQ(panel.m_iGain[0], 483);
    // The word sent is smaller than the gain the panel keeps: 483 x 0.99 = 478.17, cut to 478.
    EXPECT_EQ(stage->gainWords[0], 478);
    EXPECT_EQ(stage->gainWords[2], 0);
    EXPECT_NEAR(g_fPiezoPosX, 25, 1e-3);
    EXPECT_EQ(g_fPiezoPosY, 0);
    EXPECT_EQ(panel.GetDlgItemText(1009), "25.000");
    // The slider has 25000 steps for the full range: 25 of 100 um gives 6250.
    EXPECT_EQ(panel.Ctl(CProbe262C::kPiezoSlider[0]).progress, 6250);
    // Z lacks a calibration: no loop to switch on.
    EXPECT_TRUE(Sub(10, 10).empty());
    for (int id : {1755, 1757, 1758, 1759}) EXPECT_FALSE(panel.Ctl(id).visible) << id;
}

TEST_F(PiezoBench, LoopCheckPassesWithinFivePercentOfTheSpan) {
    // The offsets sit just either side of 0.05. With a span of 8000000 counts the limit is 400000:
    // 0.049 is 392000 and passes, 0.051 is 408000 and fails.
    struct Case { double off; bool passes; };
    // clang-format off
    const Case cases[] = {
        {0.0, true},
        {0.049, true},
        {0.051, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The cases share one instrument, one message recorder and the global positions, so each
        // starts by clearing them; the counts below would otherwise include the case before.
        inst->Log().Clear();
        ui.boxes.clear();
        ResetProbeGlobalsForTests();
        StoreEmulatorCalibrations(3);
        inst->Faults().piezoOffFraction = c.off;
        CProbe262C panel;
        panel.m_bClosedLoop = 1;
        HeadlessDialogHost host(panel);
        Open(panel, host);
        // Subcommand 10 switches the loop on, and it must go out once after a passed check and not
        // at all after a failed one.
        EXPECT_EQ(Sub(10, 10).size(), c.passes ? 1u : 0u) << c.off;
        if (c.passes) {
            EXPECT_TRUE(ui.Texts().empty()) << c.off;
        } else {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{kControl}) << c.off;
            // Five tries on X, then the later axes are not checked.
            EXPECT_EQ(Sub(7, 7).size(), 5u);
            EXPECT_TRUE(Sub(8, 9).empty());
        }
    }
}

TEST_F(PiezoBench, ClosedLoopMovesSendTheSensorTargetAndStayWithinTheRange) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    panel.m_bClosedLoop = 1;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    ASSERT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    // Start-up has sent command 90 frames of its own, which must not be counted with the moves.
    inst->Log().Clear();

    panel.MovePiezoBy(0, 100.0005f);  // within the thousandth allowed past the end
    ASSERT_EQ(Sub(1, 1).size(), 1u);
    const std::vector<int> w = Sub(1, 1)[0];
    // The target is a sensor count split into two 16-bit words, low word first. 9000000 alone
    // would travel as 21568 and 137, since 137 x 65536 + 21568 = 9000000.
    const uint32_t target = uint32_t(w[2]) | uint32_t(w[3]) << 16;
    // 100 um span 8000000 counts, so 0.0005 um is 40 counts and the target 9000040. The tolerance
    // covers the rounding of float arithmetic at this size.
    EXPECT_NEAR(double(target), 9000000 + 8000000 / 100.0 * 0.0005, 1.5);
    EXPECT_EQ(w[1], 3);
    // The settle word packs the code in the high byte and the milliseconds in the low one: 6 x 256
    // + 64 = 1600, from the panel's default settings.
    EXPECT_EQ(w[4], 6 * 256 + 64);
    EXPECT_NEAR(stage->piezo[0].um, 10000, 0.2);

    // The position is put back to 0 by hand so that the distance below is also the target, 0.002
    // um past the end and outside the tolerance. A refused move must send no frame and leave the
    // position alone.
    g_fPiezoPosX = 0;
    panel.MovePiezoBy(0, 100.002f);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kLimit});
    EXPECT_EQ(Sub(1, 1).size(), 1u);
    EXPECT_EQ(g_fPiezoPosX, 0);

    // The Move button clips to the end, in twenty steps, the last with the long settle.
    ui.boxes.clear();
    inst->Log().Clear();
    // 90 + 30 = 120 lies past the end, so the move shrinks to 10 um, or 0.5 um for each of the
    // twenty steps. Unlike MovePiezoBy, which refuses such a target, the button shows the message
    // and still moves.
    g_fPiezoPosY = 90;
    host.SetText(1023, "30");
    host.Press(1029);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kLimit});
    const auto steps = Sub(2, 2);
    ASSERT_EQ(steps.size(), 20u);
    // Steps on the way use a short settle, 4 x 256 + 16 = 1040, against 1600 for the last one.
    EXPECT_EQ(steps[0][4], 4 * 256 + 16);
    EXPECT_EQ(steps[19][4], 6 * 256 + 64);
    EXPECT_NEAR(g_fPiezoPosY, 100, 1e-3);
    EXPECT_NEAR(stage->piezo[1].um, 10000, 0.5);
    EXPECT_EQ(Sub(10, 10).size(), 1u);
    EXPECT_EQ(panel.GetDlgItemText(355), "100.000");
}

// The panel is opened with m_bClosedLoop at its default of 0. MovePiezoBy then still updates the
// global position, but neither it nor the button may put a frame on the link.
TEST_F(PiezoBench, WithoutTheLoopNothingIsSent) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    inst->Log().Clear();
    panel.MovePiezoBy(2, 12.5f);  // the position is kept for when the loop is switched on
    EXPECT_NEAR(g_fPiezoPosZ, 12.5, 1e-4);
    host.SetText(1024, "30");
    host.Press(1030);             // the Move button only refreshes the display
    EXPECT_NEAR(g_fPiezoPosZ, 12.5, 1e-4);
    EXPECT_EQ(panel.GetDlgItemText(357), "12.500");
    EXPECT_TRUE(inst->Log().Frames().empty());
    // Zeroing takes the present position as the reference, so the relative reading becomes 12.5 -
    // 12.5 = 0 while the stored zero is 12.5.
    host.Press(1014);
    EXPECT_EQ(panel.GetDlgItemText(358), "0.000");
    EXPECT_FLOAT_EQ(g_fPiezoZeroZ, 12.5f);
}

TEST_F(PiezoBench, NothingMovesWhileTheStageIsMovingOrTheRangesAreUnset) {
    StoreEmulatorCalibrations(3);
    {
        CProbe262C panel;
        panel.m_bClosedLoop = 1;
        HeadlessDialogHost host(panel);
        Open(panel, host);
        inst->Log().Clear();
        // The flag is set directly, so no motor command is needed to make the stage look busy.
        panel.m_stage.m_bMoving = 1;
        panel.OnHScroll(CProbe26C::kThumbPosition, 20000, CProbe262C::kPiezoSlider[0]);
        // Bar 1000 is not one of the piezo sliders; it covers the stepper half of the panel, which
        // has to refuse in the same way.
        panel.OnHScroll(CProbe26C::kThumbPosition, 20000, 1000);
        host.Press(1028);
        const std::string moving = "Motor is moving. Please stop the motor before execute new action.";
        EXPECT_EQ(ui.Texts(), std::vector<std::string>(3, moving));
        EXPECT_TRUE(inst->Log().Frames().empty());
        // A refused drag must put the slider back to its previous place; left at 20000 it would
        // show a position the piezo isn't at.
        EXPECT_EQ(panel.Ctl(CProbe262C::kPiezoSlider[0]).progress, panel.m_nPrevPiezoSlider[0]);
    }
    // A fresh panel before any calibration holds ranges of 0: Move shows the range message.
    ui.boxes.clear();
    // Init is called directly instead of through Open, which would fill in the ranges.
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    ui.boxes.clear();
    host.Press(1025);
    ASSERT_EQ(ui.Texts().size(), 1u);
    // Just the lower limit of the allowed range, 50 um, is looked for, so the rest of the wording
    // may change.
    EXPECT_NE(ui.Texts()[0].find("50"), std::string::npos) << ui.Texts()[0];
    EXPECT_TRUE(inst->Log().Frames().empty());
}

TEST_F(PiezoBench, PiezoSliderMovesToItsShareOfTheRange) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    panel.m_bClosedLoop = 1;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    inst->Log().Clear();
    // 10000 of 25000 slider steps is 0.4 of the range: 40 of 100 um, or 4000 on the emulated scale
    // of 10000.
    panel.OnHScroll(CProbe26C::kThumbPosition, 10000, CProbe262C::kPiezoSlider[2]);
    EXPECT_NEAR(g_fPiezoPosZ, 40, 1e-3);
    EXPECT_NEAR(stage->piezo[2].um, 4000, 0.5);
    EXPECT_EQ(panel.GetDlgItemText(357), "40.000");
    EXPECT_EQ(panel.Ctl(CProbe262C::kPiezoSlider[2]).progress, 10000);
}

}  // namespace

namespace {

// Adds a scratch folder and file helpers for the save and load buttons. The process number in the
// folder name keeps test runs going on at the same time out of each other's files.
class PiezoFileBench : public PiezoBench {
protected:
    PiezoFileBench() : dir(std::filesystem::temp_directory_path() / ("qel-pz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~PiezoFileBench() override { std::filesystem::remove_all(dir); }
    // A file that can't be opened gives an empty vector, so tests check the size before they index
    // into the result.
    static std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the panel opens the file. An existing file is replaced.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // Looks straight into the instrument's memory instead of asking over the link, so the check
    // adds no frames to the log.
    std::vector<uint8_t> Stored(int axis) {
        const size_t at = inst->MemoryOffset(CProbe262C::kRecordAddress[axis]);
        return {inst->Memory().begin() + long(at), inst->Memory().begin() + long(at) + 8};
    }
    FileAnswer Chosen(const std::filesystem::path& p) {
        FileAnswer a;
        a.ok = true;
        a.paths = {p.string()};
        return a;
    }
    std::filesystem::path dir;
};

TEST_F(PiezoFileBench, SavedRecordsLoadBackIntoTheInstrument) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host, 86);
    // Y gets a range of its own, typed but not calibrated, to show that the file takes ranges from
    // the panel and not from the stored records, which hold 10000.
    host.SetText(1340, "120.5");
    ui.QueueFileSave(Chosen(dir / "stage"));
    host.Press(381);
    const std::vector<uint8_t> file = Bytes(dir / "stage.pz");
    // An 8-byte header is followed by three 8-byte records in the order X, Y, Z.
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8), (std::vector<uint8_t>{0x70, 0, 0, 0, 0x7A, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 16), PiezoRecordBytes(1000000, 9000000, 8600));
    // Y's record starts at byte 16 and its range fills the record's last two bytes, low byte
    // first, hence 22 and 23.
    EXPECT_EQ(file[22], 0x12);  // 12050 = 0x2F12
    EXPECT_EQ(file[23], 0x2F);

    // Another instrument, erased, takes the file's records.
    for (int a = 0; a < 3; ++a) Store(CProbe262C::kRecordAddress[a], std::vector<uint8_t>(8, 0xFF));
    // A second panel starts without ranges or calibrations, so what it shows after the load has
    // come from the file.
    CProbe262C other;
    HeadlessDialogHost otherHost(other);
    otherHost.Init();
    ui.boxes.clear();
    inst->Log().Clear();
    // The same name in capitals loads as well.
    std::filesystem::rename(dir / "stage.pz", dir / "STAGE.PZ");
    ui.QueueFileOpen(Chosen(dir / "STAGE.PZ"));
    otherHost.Press(1546);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Load from disk and save to FLASH successful."});
    EXPECT_EQ(Stored(0), PiezoRecordBytes(1000000, 9000000, 8600));
    EXPECT_EQ(Stored(1), PiezoRecordBytes(1000000, 9000000, 12050));
    EXPECT_EQ(other.GetDlgItemText(1340), "120.5");
    for (int a = 0; a < 3; ++a) EXPECT_EQ(other.m_bCalibrated[a], 1) << a;
    EXPECT_EQ(Sub(15, 17).size(), 3u);
    // Every piezo is put back to its low end, and the positions with it.
    ASSERT_EQ(Sub(4, 6).size(), 3u);
    // The low end is a drive of 0.5 V: 0.5 / 10 x 65535 = 3276.75, cut to 3276.
    EXPECT_EQ(Sub(4, 6)[0][2], 3276);
    EXPECT_EQ(g_fPiezoPosX, 0);
}

TEST_F(PiezoFileBench, BadNamesAndFilesChangeNothing) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host, 86);
    ui.boxes.clear();
    // A name with another extension is refused outright, whereas a name with none has .pz added.
    ui.QueueFileSave(Chosen(dir / "stage.txt"));
    host.Press(381);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File must have a .pz extension."});
    EXPECT_FALSE(std::filesystem::exists(dir / "stage.txt"));

    // An existing file chosen without its extension is not overwritten.
    Write(dir / "old.pz", {1, 2, 3});
    ui.boxes.clear();
    ui.QueueFileSave(Chosen(dir / "old"));
    host.Press(381);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File exists, please select from list directory."});
    EXPECT_EQ(Bytes(dir / "old.pz").size(), 3u);

    struct Case { const char* name; std::vector<uint8_t> bytes; };
    std::vector<uint8_t> good(32, 0);
    // The smallest file that passes: 32 bytes with 112 and 122 at the start of the header's two
    // halves. Each case below breaks one rule, and good.bin has valid contents under a wrong name.
    good[0] = 112, good[4] = 122;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> wrongHeader = good;
    wrongHeader[4] = 121;
    const Case cases[] = {
        {"short.pz", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"long.pz", longer},
        {"header.pz", wrongHeader},
        {"good.bin", good},
    };
    for (const Case& c : cases) {
        Write(dir / c.name, c.bytes);
        ui.boxes.clear();
        inst->Log().Clear();
        ui.QueueFileOpen(Chosen(dir / c.name));
        host.Press(1546);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Not a piezo file."}) << c.name;
        // The file must be checked in full before the first record is sent, or a bad one could
        // leave the instrument partly rewritten.
        EXPECT_TRUE(inst->Log().Frames().empty()) << c.name;
    }
    EXPECT_EQ(Stored(0), PiezoRecordBytes(1000000, 9000000, 10000));

    // A pipe, a device or a folder named like a piezo file: answered at once, nothing sent.
    HostileFiles files("pz");
    for (const HostileFile& f : files.Files()) {
        ui.boxes.clear();
        inst->Log().Clear();
        // Opening or reading a pipe can wait forever for a writer, so besides the message the test
        // checks that the button press comes back on its own.
        EXPECT_TRUE(files.AnswersByItself([&] {
            ui.QueueFileOpen(Chosen(f.path));
            host.Press(1546);
        })) << f.path;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{f.what == "unreadable" ? "Can not open file for read."
                                                                              : "Not a piezo file."})
            << f.path;
        EXPECT_TRUE(inst->Log().Frames().empty()) << f.path;
    }
}

// A file loaded and saved again, untouched, is the same file: the ranges shown with one
// decimal keep their hundredths.
TEST_F(PiezoFileBench, LoadThenSaveGivesTheSameFile) {
    std::vector<uint8_t> file = {0x70, 0, 0, 0, 0x7A, 0, 0, 0};
    // 8601 is shown as 86.0, so a save that went by the displayed text would write 8600 and lose a
    // hundredth.
    for (int hundredths : {8601, 10010, 14999}) {
        const std::vector<uint8_t> r = PiezoRecordBytes(1000000, 9000000, hundredths);
        file.insert(file.end(), r.begin(), r.end());
    }
    Write(dir / "in.pz", file);
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    host.Init();  // an erased instrument: its "not calibrated" boxes
    ui.boxes.clear();
    ui.QueueFileOpen(Chosen(dir / "in.pz"));
    host.Press(1546);
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Load from disk and save to FLASH successful."});
    EXPECT_EQ(panel.GetDlgItemText(1339), "86.0");
    EXPECT_EQ(panel.GetDlgItemText(1340), "100.1");
    ui.QueueFileSave(Chosen(dir / "out"));
    host.Press(381);
    EXPECT_EQ(Bytes(dir / "out.pz"), file);

    // A range typed in is saved as typed.
    host.SetText(1339, "86.1");
    ui.QueueFileSave(Chosen(dir / "typed.pz"));
    host.Press(381);
    const std::vector<uint8_t> typed = Bytes(dir / "typed.pz");
    ASSERT_EQ(typed.size(), 32u);
    EXPECT_EQ(typed[14] | typed[15] << 8, 8610);
}

}  // namespace

namespace {

// Takes the expected text from the panel's own error table, so tests name a code and needn't
// repeat the wording.
std::string Code262C(int code) { return ErrorTextIn(PositionerErrorTable(PositionerPanelKind::Probe262C), code); }

TEST_F(PiezoBench, CalibrationMeasuresTheRangeBetweenTwoBoundaryContacts) {
    StoreEmulatorCalibrations(3);
    // The piezo really travels 86 um while the stored record and the panel say 100, so the right
    // answer can't come from either of them.
    stage->piezo[0].rangeUm = 86;
    stage->surfaceUm[0] = 26000;
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    inst->Log().Clear();
    host.Press(1345);
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    EXPECT_NEAR(panel.m_fRange[0], 86, 0.01);
    EXPECT_EQ(panel.GetDlgItemText(1339), "86.0");
    const std::vector<uint8_t> rec = [&] {
        const size_t at = inst->MemoryOffset(244);
        return std::vector<uint8_t>(inst->Memory().begin() + long(at), inst->Memory().begin() + long(at) + 8);
    }();
    // The sensor's ends, within one drive-word step (8000000 counts over 9 V, 10/65535 V a step).
    EXPECT_NEAR(rec[0] | rec[1] << 8 | rec[2] << 16, 1000000, 136);
    EXPECT_NEAR(rec[3] | rec[4] << 8 | rec[5] << 16, 9000000, 136);
    EXPECT_NEAR(rec[6] | rec[7] << 8, 8600, 1);
    // 5000 um at 100 um/s, then 200 um at 20 um/s twice, each as counts of 0.001 um.
    std::vector<std::vector<int>> approaches;
    for (const emu::LogEntry& e : inst->Log().Frames())
        if (e.command == 79) approaches.emplace_back(e.words.begin(), e.words.end());
    ASSERT_EQ(approaches.size(), 3u);
    // Words 1 and 2 hold the distance and words 3 and 4 the speed, low word first. 100 um/s
    // arrives as 99999 rather than 100000 because the float product is cut to a whole number;
    // 99999 is 65536 + 34463.
    EXPECT_EQ(approaches[0], (std::vector<int>{1, 5000000 & 0xFFFF, 5000000 >> 16, 99999 & 0xFFFF, 1, 15}));
    EXPECT_EQ(approaches[1], (std::vector<int>{1, 199999 & 0xFFFF, 199999 >> 16, 20000, 0, 15}));
    // The cell is on at 3 V for the contacts and off at 0 V afterwards; the piezo at its low end.
    std::vector<std::string> cell;
    for (const emu::LogEntry& e : inst->Log().Frames()) {
        if (e.command == 1 || e.command == 2) cell.push_back(std::to_string(e.command));
        if (e.command == 4) cell.push_back("E" + std::to_string(e.words[0]));
    }
    // 32768 stands for 0 V and a volt is about 3276.7 steps, so 3 V is 32768 + 9830 = 42598. The
    // potential is set before the cell goes on and taken back to 0 V before it goes off.
    EXPECT_EQ(cell, (std::vector<std::string>{"E42598", "2", "E32768", "1"}));
    EXPECT_EQ(stage->piezo[0].dac, 3276);
    EXPECT_NEAR(stage->StepperUm(0), 26000 - 200, 0.01);
    EXPECT_EQ(panel.m_stage.m_bPumpMessages, 1);
}

// No surface is placed for Y, so the approach runs its distance without contact. The failure must
// still switch the cell off and lower the piezo, and must leave both the stored record and the
// panel's range as they were.
TEST_F(PiezoBench, CalibrationWithoutABoundaryStoresNothingAndSwitchesTheCellOff) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    inst->Log().Clear();
    host.Press(1342);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{Code262C(8)});
    EXPECT_EQ(inst->Log().Frames().back().command, 90);  // the piezo back to its low end, last
    bool cellOff = false;
    for (const emu::LogEntry& e : inst->Log().Frames()) cellOff = cellOff || e.command == 1;
    EXPECT_TRUE(cellOff);
    const size_t at = inst->MemoryOffset(246);
    EXPECT_EQ(std::vector<uint8_t>(inst->Memory().begin() + long(at), inst->Memory().begin() + long(at) + 8),
              PiezoRecordBytes(1000000, 9000000, 10000));
    EXPECT_FLOAT_EQ(panel.m_fRange[1], 100);
}

}  // namespace

namespace {

TEST_F(PiezoBench, CancelEndsAWaitingApproachWithTheCellOff) {
    StoreEmulatorCalibrations(3);
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    inst->Log().Clear();
    bool pressed = false;
    // The hook runs while the panel pumps messages during its wait, which is the way to press a
    // button in mid-calibration. The pressed flag keeps later rounds from pressing again.
    SetPumpHook([&] {
        if (panel.m_bCalibrating && !pressed) {
            pressed = true;
            host.Press(1025);   // not heard while the calibration waits
            host.Press(IDCANCEL);
        }
    });
    host.Press(1343);
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    SetPumpHook({});
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    int escapes = 0, cellOff = 0, moves = 0;
    // ESC is a single control byte outside any frame, so it is counted in Entries and not in
    // Frames.
    for (const emu::LogEntry& e : inst->Log().Entries()) escapes += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
    for (const emu::LogEntry& e : inst->Log().Frames()) cellOff += e.command == 1, moves += e.command == 133 && e.words[0] == 1;
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(cellOff, 1);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(panel.m_bCalibrating, 0);
}

TEST_F(PiezoBench, ScanDrivesEachPiezoUpAndBack) {
    CProbe262C panel;
    HeadlessDialogHost host(panel);
    Open(panel, host);
    inst->Log().Clear();
    ui.boxes.clear();
    ui.QueueAnswer(IDOK);
    host.Press(1458);
    const auto drives = Sub(4, 6);
    // Three axes take 500 steps up and 500 back: 3 x 1000 drives.
    ASSERT_EQ(drives.size(), 3000u);
    EXPECT_EQ(drives[0][2], 0);
    // The axes take turns within a step, so index 3 x n is the first drive of step n. Step 499 is
    // 9.481 V; the way back then starts from the full 9.5 V.
    EXPECT_EQ(drives[3 * 499][2], int(499 * 9.5f / 500 * 65535.0f / 10.0f));
    EXPECT_EQ(drives[3 * 500][2], 62258);  // 9.5 V
    EXPECT_EQ(ui.Texts().back(), "Scan Done.");
}

}  // namespace

namespace {

TEST_F(PiezoBench, DummyCalibrationStoresTheSensorEndsWithA86UmRange) {
    struct Case { uint32_t span; bool stored; };
    // clang-format off
    const Case cases[] = {
        {8000000, true},
        {9000, false},    // below 10000 counts: the converter is taken as broken
    };
    // clang-format on
    for (const Case& c : cases) {
        // The record is written before the sensor's span is changed, so it keeps the high end of
        // 9000000 left by the first case. That lets the failing case prove the old record
        // survived.
        StoreEmulatorCalibrations(3);
        stage->piezo[0].high = stage->piezo[0].low + c.span;
        CProbe262C panel;
        HeadlessDialogHost host(panel);
        Open(panel, host);
        ui.boxes.clear();
        panel.OnDummyCalibrate(0);
        const size_t at = inst->MemoryOffset(244);
        const std::vector<uint8_t> rec(inst->Memory().begin() + long(at), inst->Memory().begin() + long(at) + 8);
        if (c.stored) {
            EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
            EXPECT_EQ(rec[6] | rec[7] << 8, 8600);
            EXPECT_NEAR(rec[3] | rec[4] << 8 | rec[5] << 16, 1000000 + c.span, 136);
        } else {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"X ADS1256 does not work properly."});
            EXPECT_EQ(rec, PiezoRecordBytes(stage->piezo[0].low, 9000000, 10000));
        }
        // Open set the range to 100, and it reads 86 after both cases, including the one that
        // stores nothing.
        EXPECT_FLOAT_EQ(panel.m_fRange[0], 86);
    }
}

}  // namespace
