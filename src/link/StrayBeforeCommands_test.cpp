// An instrument left streaming a CV (its program killed in the middle of the sweep, or its line
// lost in the middle of a run of this program), then a command that talks to it, whose
// handshakes the instrument answers at once, 600 ms late or 3 s late. Every such command takes
// the stray stream back before its own exchange; the cell-off goes out with the first handshake
// the instrument answers, and until then the user is told that the cell may still be on. In
// process, on virtual time.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/EcDocLink.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "link/RunMark.h"
#include "link/StrayStream.h"
#include "platform/HeadlessDialogHost.h"
#include "run/RunTexts.h"
#include "testing/link/LinkOnInstrument.h"
#include "testing/link/OneLine.h"

using namespace AppIds;

namespace {

enum class Left { Killed, LinkLost };
const char* LeftName(Left l) { return l == Left::Killed ? "a killed program's CV" : "a CV whose line was lost"; }

struct Command {
    const char* name;
    int id;
};
const Command kCommands[] = {
    {"Run Experiment", ID_CONTROL_RUNEXPERIMENT},
    {"Open Circuit Potential", ID_CONTROL_OPENCIRCUITPOTENTIAL},
    {"Hardware Test", ID_SETUP_HARDWARETEST},
};

class StrayBeforeCommands : public LinkOnInstrument {
protected:
    StrayBeforeCommands() : LinkOnInstrument(false) {}

    std::string Activity() {
        auto lock = inst->Lock();
        return inst->CurrentActivity() ? inst->CurrentActivity()->Name() : "none";
    }
    // A CV of 1500 points at 1 V/s cut off from the program after 200 readings: its stream goes
    // on for nobody, the cell on.
    void LeaveStreaming(Left left) {
        ForgetTakenBackLines();
        SetPendingRestFrames({});
        CloseLinkPort();
        MakeInstrument();
        auto line = std::make_shared<emu::EmulatorPort>(inst);
        SetSerialPortFactory([line] { return std::make_unique<OneLine>(line); });
        g_bLinkOK = 0;
        g_nComPort = 1;
        ASSERT_EQ(OpenComPort(*doc), 1);
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.5f, 2, 1);
        bool cut = false;
        SetPumpHook([&] {
            if (!cut && doc->m_bRunning && cell->Samples().size() >= 200) {
                cut = true;
                CloseLinkPort();
            }
        });
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ASSERT_TRUE(cut);
        ASSERT_NE(Activity(), "none");
        ASSERT_TRUE(CellOn());
        if (left == Left::Killed) {
            // A new program: nothing known of the line but the mark the killed run left.
            SetPendingRestFrames({});
            ForgetTakenBackLines();
            MarkRunOn(ComDevicePath(1));
            CEcDoc::ResetProcessStateForTests();
            g_bLinkOK = 0;
        }
        ui->boxes.clear();
        frame.statusPanes.clear();
        inst->Log().Clear();
    }
    // The program reaches the instrument again: a new start, or the line opened again.
    void Reach(Left left) {
        host.autoscan = false;
        if (left == Left::Killed) {
            NewDoc();
        } else {
            g_bLinkOK = 0;
            ASSERT_EQ(OpenComPort(*doc), 1);
        }
    }
    // The command; the box of its result (the potential, the test's report) is awaited when
    // `answers`.
    void Invoke(const Command& c, bool answers) {
        ocpShown.clear();
        if (c.id == ID_CONTROL_OPENCIRCUITPOTENTIAL && answers)
            ui->QueueDialog("Open Circuit Potential Measurement", [&](HeadlessDialogHost& h) {
                ocpShown = h.dialog().GetDlgItemText(359);
                h.Press(IDOK);
            });
        if (c.id == ID_SETUP_HARDWARETEST && answers)
            ui->QueueDialog("Hardware Test Results", [](HeadlessDialogHost& h) { h.Press(IDOK); });
        if (c.id == ID_CONTROL_RUNEXPERIMENT)
            SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.05f, 2, 1.0f);
        doc->Commands().Invoke(c.id);
        PumpMessages();
    }
    // Reading bytes the instrument sent after the stop bytes went out.
    bool StoppedBeforeAnyFrame() const {
        bool stop = false;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27) stop = true;
            if (e.kind == emu::LogEntry::Kind::Frame) return stop;
        }
        return stop;
    }
    bool SaidCellMayBeOn() const {
        for (const std::string& t : ui->Texts())
            if (t.find(RunText::kCellMayBeOn) != std::string::npos || LinkText::IsStrayNotice(t, LinkText::kStrayRunStoppedCellMayBeOn))
                return true;
        for (const std::string& p : frame.statusPanes)
            if (p.find(RunText::kCellMayBeOn) != std::string::npos) return true;
        return false;
    }

    std::string ocpShown;
};

TEST_F(StrayBeforeCommands, EveryCommandStopsTheStrayRunAndTheCellIsSwitchedOffOrSaidOn) {
    for (Left left : {Left::Killed, Left::LinkLost}) {
        for (int delayMs : {0, 600, 3000}) {
            for (const Command& c : kCommands) {
                SCOPED_TRACE(std::string(LeftName(left)) + ", echo " + std::to_string(delayMs) + " ms late, " + c.name);
                LeaveStreaming(left);
                if (HasFatalFailure()) return;
                if (delayMs) {
                    ASSERT_EQ(inst->ApplyFault("delay-echo=" + std::to_string(delayMs)), 1);
                }
                Reach(left);
                if (HasFatalFailure()) return;
                Invoke(c, delayMs == 0);
                // The stream stopped before any frame of the start or the command went out.
                EXPECT_EQ(Activity(), "none");
                EXPECT_TRUE(StoppedBeforeAnyFrame());
                if (delayMs == 0) {
                    // The cell-off went out before the command's own frames; the user heard of
                    // the run stopped, and the command did its work on a quiet line.
                    const auto frames = inst->Log().Frames();
                    ASSERT_FALSE(frames.empty());
                    EXPECT_EQ(frames.front().command, 1);
                    EXPECT_TRUE(PendingRestFrames().empty());
                    EXPECT_EQ(SaidRunStopped(), 1);
                    EXPECT_FALSE(SaidCellMayBeOn());
                    if (c.id == ID_CONTROL_OPENCIRCUITPOTENTIAL) {
                        // The rest potential of a cell the sweep left between its limits, not
                        // a reading of the stray run taken for it.
                        ASSERT_FALSE(ocpShown.empty());
                        EXPECT_GT(std::atof(ocpShown.c_str()), -0.5);
                        EXPECT_LT(std::atof(ocpShown.c_str()), 0.25);
                    }
                    if (c.id == ID_CONTROL_RUNEXPERIMENT) {
                        EXPECT_EQ(doc->m_bRunFailed, 0);
                        EXPECT_EQ(doc->m_setup.PointCount, 600);
                    }
                } else {
                    // Nothing reached the instrument but the stop: the cell is still on, and the
                    // user has been told so.
                    EXPECT_TRUE(CellOn());
                    EXPECT_EQ(Frames(1), 0);
                    EXPECT_TRUE(SaidCellMayBeOn());
                    EXPECT_FALSE(PendingRestFrames().empty());
                    // Once the echo is on time again the first handshake switches the cell off.
                    inst->ClearFaults();
                    ::Sleep(delayMs + 500);
                    while (LinkPort()->ReadByte() >= 0) {
                    }
                    inst->Log().Clear();
                    CComPort port;
                    EXPECT_EQ(port.Handshake(), 1);
                    ::Sleep(200);
                    const auto frames = inst->Log().Frames();
                    ASSERT_FALSE(frames.empty());
                    EXPECT_EQ(frames.front().command, 1);
                    EXPECT_FALSE(CellOn());
                    EXPECT_TRUE(PendingRestFrames().empty());
                }
                CloseLinkPort();
            }
        }
    }
}

}  // namespace
