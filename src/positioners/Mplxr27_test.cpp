// The channel-group multiplexer dialog: group boxes, per-group parameters, ".mpl" files and
// the immediate group select against the software instrument.
#include "positioners/Mplxr27.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// Gives each test a software instrument on an open link, a scripted user interface that collects
// message boxes and beeps and answers file dialogs, and a temporary folder of its own that is
// removed afterwards.
class MuxBench : public InstrumentBench {
protected:
    void SetUp() override {
        InstrumentBench::SetUp();
        inst = std::make_shared<emu::Instrument>();
        ASSERT_TRUE(OpenLinkOn(inst));
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("mplxr27_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        InstrumentBench::TearDown();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    ScriptedUi ui;
    std::filesystem::path dir;
};

// Reads the check state of a run of controls as one digit each, so that a whole row of boxes can
// be compared with a single string.
std::string Boxes(CMplxr27& d, int first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char('0' + d.Ctl(first + i).check);
    return s;
}

TEST_F(MuxBench, GroupBoxesFollowTheirChannels) {
    CMplxr27 dlg;
    dlg.m_iGroup = 1;
    dlg.m_bChannel[9] = 1;   // group 2
    dlg.m_bGroup[6] = 1;     // set by the owner, no channel selected: stays
    HeadlessDialogHost h(dlg);
    h.Init();
    // Group 2 is checked because index 9 / 8 = 1, and group 7 because initialising never clears a
    // group.
    EXPECT_EQ(Boxes(dlg, 1101, 8), "01000010");
    h.Click(1102 + 1);  // Group 3: channels 17..24 and nothing else
    EXPECT_EQ(Boxes(dlg, 1001 + 16, 8), "11111111");
    EXPECT_EQ(Boxes(dlg, 1001, 16), "0000000001000000");
    EXPECT_EQ(dlg.Ctl(1001 + 24).check, 0);
    // The second click unchecks the group, and OnGroup copies that 0 to the same eight channels.
    h.Click(1103);
    EXPECT_EQ(Boxes(dlg, 1001 + 16, 8), "00000000");
    // Channel 41 is clicked on its own, to show that OK commits single channel boxes as well as
    // those set through a group.
    h.Click(1001 + 40);
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    EXPECT_EQ(dlg.m_bChannel[40], 1);
    EXPECT_EQ(dlg.m_bChannel[16], 0);
}

TEST_F(MuxBench, GroupSelectFrameAndItsReplies) {
    const struct {
        const char* fault;
        int boxes;
        const char* text;
    } kCases[] = {{"", 0, ""}, {"no-mux", 1, "No multiplexer found."},
                  {"silence", 1, "Link Failed."}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fault);
        // The instrument is shared by all cases, so faults, log and collected boxes are reset
        // before each one; otherwise the counts below would include earlier cases.
        inst->ClearFaults();
        if (*c.fault) {
            ASSERT_EQ(inst->Faults().Apply(c.fault), 1);
        }
        inst->Log().Clear();
        ui.boxes.clear();
        ui.beeps.clear();
        CMplxr27 dlg;
        dlg.m_iModel = 2360;  // the model the handshake announces
        dlg.m_iGroup = 5;
        HeadlessDialogHost h(dlg);
        h.Init();
        h.Press(1196);
        ASSERT_EQ(int(ui.boxes.size()), c.boxes) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
        if (c.boxes) {
            EXPECT_EQ(ui.boxes[0].text, c.text);
            EXPECT_EQ(ui.boxes[0].caption, "Error");
            EXPECT_EQ(ui.beeps.size(), 1u);
        }
        const auto frames = inst->Log().Frames();
        if (std::string(c.fault) == "silence") {
            // The handshake already fails on a silent instrument, so OnSetGroup returns before
            // sending and there is no frame to examine.
            EXPECT_EQ(dlg.m_bLinkOk, 0);
            continue;
        }
        EXPECT_EQ(dlg.m_bLinkOk, 1);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, 109);
        // Group 5 travels as 4, counted from 0.
        EXPECT_EQ(frames[0].words, (std::vector<uint16_t>{4}));
        // The silent case has left the loop body by now, so a fault here means "no-mux", whose
        // reply is 0.
        EXPECT_EQ(dlg.m_iReply, *c.fault ? 0 : 1);
    }
    // Out of range: nothing goes out.
    inst->ClearFaults();
    inst->Log().Clear();
    ui.boxes.clear();
    CMplxr27 dlg;
    // The field takes 1 to 8, so UpdateData(true) fails before the handshake and the message below
    // comes from the field check, not from the panel's error table.
    dlg.m_iGroup = 9;
    HeadlessDialogHost h(dlg);
    h.Init();
    h.Press(1196);
    EXPECT_TRUE(inst->Log().Frames().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Enter an integer between 1 and 8.");
    // Run with a refused group keeps the dialog open and the request set.
    h.Press(1310);
    EXPECT_FALSE(h.Ended());
    EXPECT_EQ(dlg.m_bRun, 1);
}

TEST_F(MuxBench, GroupParametersCommitOnlyOnOk) {
    CMplxr27 dlg;
    dlg.m_iGroup = 1;
    dlg.m_fPotential[8] = 0.25f;
    HeadlessDialogHost h(dlg);
    h.Init();
    // The script has to be queued before the button is pressed, because DoModal runs inside that
    // press and needs its answers ready.
    ui.QueueDialog("Experimental Parameters for Multiplexer", [](HeadlessDialogHost& p) {
        EXPECT_EQ(p.dialog().GetDlgItemText(430), "0.25");  // channel 9 as electrode 1
        EXPECT_EQ(p.dialog().Ctl(420).items.size(), 7u);
        p.SetText(430, "2.5");   // electrode 1 takes up to 3.276 V
        p.SetText(431, "2.5");   // electrode 2 only 2 V: refused
        p.Press(IDOK);
        EXPECT_FALSE(p.Ended());
        p.Press(IDCANCEL);
    });
    ui.boxes.clear();
    // Button 1202 is group 2, so electrodes 1 to 8 stand for indexes 8 to 15 of the record.
    h.Press(1202);
    // The 2.5 typed for electrode 1 was within its limit, yet it is dropped with the rest on
    // Cancel.
    EXPECT_EQ(dlg.m_fPotential[8], 0.25f);
    ui.QueueDialog("Experimental Parameters for Multiplexer", [](HeadlessDialogHost& p) {
        p.SetText(430, "2.5");
        // Id 427 is 420 + 7, the sensitivity of electrode 8, and 407 is its On box; in group 2
        // both belong to index 15.
        p.Select(427, 6);
        p.Click(407);
        p.Press(IDOK);
    });
    h.Press(1202);
    EXPECT_EQ(dlg.m_fPotential[8], 2.5f);
    EXPECT_EQ(dlg.m_iSensIndex[15], 6);
    EXPECT_EQ(dlg.m_bElectrodeOn[15], 1);
}

TEST_F(MuxBench, ChannelSetFilesSaveAndRead) {
    CMplxr27 dlg;
    dlg.m_iGroup = 1;
    dlg.m_bChannel[20] = 1;
    dlg.m_iSensIndex[20] = 3;
    // The last index is used to show that the whole array reaches the file and comes back.
    dlg.m_fPotential[63] = -1.5f;
    dlg.m_bGroupParam = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    ui.QueueFileSave({true, {Path("set")}, 1, -1});  // typed without extension
    h.Press(1302);
    ASSERT_TRUE(std::filesystem::exists(Path("set.mpl")));
    // The size equals 5 * 64 * 4 + 4 bytes, which fits five per-channel arrays and the group
    // parameter flag at four bytes each.
    EXPECT_EQ(std::filesystem::file_size(Path("set.mpl")), 1284u);
    // The same name again: the file exists, nothing is written.
    const auto before = std::filesystem::last_write_time(Path("set.mpl"));
    ui.boxes.clear();
    ui.QueueFileSave({true, {Path("set")}, 1, -1});
    h.Press(1302);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "File exists, please select from list directory.");
    // An unchanged write time shows that the refusal came before the file was touched.
    EXPECT_EQ(std::filesystem::last_write_time(Path("set.mpl")), before);
    ui.boxes.clear();
    ui.QueueFileSave({true, {Path("set.txt")}, 1, -1});
    h.Press(1302);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "File must have a .mpl extension.");
    EXPECT_FALSE(std::filesystem::exists(Path("set.txt")));

    CMplxr27 other;
    other.m_iGroup = 1;
    // Channel 1 starts out selected so that reading has something to clear: both the channel and
    // its group box must be gone afterwards.
    other.m_bChannel[0] = 1;
    HeadlessDialogHost h2(other);
    h2.Init();
    ui.QueueFileOpen({true, {Path("set.mpl")}, 1, -1});
    h2.Press(1301);
    EXPECT_EQ(other.m_bChannel[0], 0);
    EXPECT_EQ(other.m_bChannel[20], 1);
    EXPECT_EQ(other.m_iSensIndex[20], 3);
    EXPECT_EQ(other.m_fPotential[63], -1.5f);
    EXPECT_EQ(other.m_bGroupParam, 1);
    EXPECT_EQ(Boxes(other, 1101, 8), "00100000");  // only the group holding channel 21
    EXPECT_EQ(other.Ctl(1001 + 20).check, 1);

    // A short file and a foreign extension change nothing.
    std::ofstream(Path("short.mpl"), std::ios::binary) << std::string(1283, '\0');
    // The first file is one byte short of the full 1284 and fails in loading. "set.bin" does not
    // exist at all, but its extension is refused before any attempt to open it, so the message is
    // the same.
    for (const char* name : {"short.mpl", "set.bin"}) {
        ui.boxes.clear();
        ui.QueueFileOpen({true, {Path(name)}, 1, -1});
        h2.Press(1301);
        ASSERT_EQ(ui.boxes.size(), 1u) << name;
        EXPECT_EQ(ui.boxes[0].text, "Not a multiplexer file.");
        // The selection from the earlier good read must survive both refusals.
        EXPECT_EQ(other.m_bChannel[20], 1);
    }
}

}  // namespace
