// The Cell, Step Functions, Multiplexer and System Setup dialogs' immediate actions against
// the software instrument in process, and the prompts they open, on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "catalogue/TechniqueId.h"
#include "control/ControlCommands.h"
#include "testing/DocTestFixture.h"
#include "app/Globals.h"
#include "control/ActionPrompts.h"
#include "control/Cell.h"
#include "control/Filter23.h"
#include "control/Mplexer.h"
#include "control/Step.h"
#include "control/System2.h"
#include "control/Test23F.h"
#include "link/Downld.h"
#include "link/EcDocLink.h"
#include "link/CalibrationGlobals.h"
#include "link/InstCmd.h"
#include "platform/HeadlessDialogHost.h"
#include "run/RepetitiveRunDialogs.h"
#include "testing/run/EmulatedCellRig.h"

namespace {

// Gives each test a document fixture, a software instrument served in process and an open link to
// it. Tests press buttons through a HeadlessDialogHost and then look at three places: the frames
// in the instrument's log, the decoded state of its front end, and the boxes, beeps and dialogs
// recorded by the scripted user interface.
class ServiceDialogs : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetCalibrationGlobals();
        // The instrument is made and served before the link port is replaced, so that the port
        // opened below reaches it.
        rig.MakeInstrument();
        rig.ServeInProcess();
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        // Set by hand, since the port was opened directly and not by the program's own link check.
        g_bLinkOK = 1;
    }
    void TearDown() override {
        CloseLinkPort();
        ResetCalibrationGlobals();
        DocFixture::TearDown();
    }
    std::vector<emu::LogEntry> Frames() const { return rig.inst->Log().Frames(); }
    // Command numbers in the order the instrument took them. The log is read anew at each call, so
    // a test that wants one action's commands alone has to clear it first.
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : Frames()) out.push_back(e.command);
        return out;
    }
    void Silence() { rig.inst->Faults().silent = true; }
    // Fires the dialog's timer every period until it ends (at most `ms` of virtual time).
    void RunPrompt(HeadlessDialogHost& h, int periodMs, uint32_t ms) {
        // The clock moves before the timer fires, so the first tick already sees one period gone.
        // With 200 ms periods and a limit of 4000 ms this gives 20 ticks, fewer if the prompt ends
        // itself.
        for (uint32_t t = 0; t < ms && !h.Ended(); t += uint32_t(periodMs)) {
            m_clock.Advance(uint32_t(periodMs));
            h.FireTimer(2);
        }
    }
    EmulatedCellRig rig;
};

// ---- prompts ----

TEST_F(ServiceDialogs, StepPromptCountsStepsFromTheElapsedTime) {
    struct Case {
        int steps;
        float quiet, t1, t2;
        const char* total;
        uint32_t endsAfterMs;  // the first 200 ms tick past the last step
    } cases[] = {
        {3, 0, 1, 2, "4.0", 4200},   // odd: 1 + 2 + 1
        {4, 0.5f, 1, 2, "6.5", 6600},  // even: two cycles after the quiet time
    };
    // Both totals are traced by hand. Three steps take 1 + 2 + 1 = 4.0 s, and four steps after 0.5
    // s of quiet take 0.5 + 2 * (1 + 2) = 6.5 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        CStepPrm p;
        p.m_totalCount = c.steps, p.m_quietTime = c.quiet, p.m_stepTime1 = c.t1, p.m_stepTime2 = c.t2;
        HeadlessDialogHost h(p);
        h.Init();
        EXPECT_EQ(p.GetDlgItemText(353), c.total);
        EXPECT_EQ(p.GetDlgItemText(350), std::to_string(c.steps));
        // Stops one tick short of the expected end. For three steps that is the tick at exactly
        // 4.0 s, when the prompt must still be open; the next one, at 4.2 s, closes it.
        RunPrompt(h, 200, c.endsAfterMs - 200);
        EXPECT_FALSE(h.Ended());
        RunPrompt(h, 200, 200);
        EXPECT_TRUE(h.Ended());
        EXPECT_EQ(h.Result(), IDOK);
    }
}

TEST_F(ServiceDialogs, DropPromptKnocksOncePerIntervalAndOncePerTick) {
    CDropPrm p;
    // Four drops are still to be made by the prompt, one second apart, so it ends once it has
    // knocked four times.
    p.m_totalCount = 5, p.m_remaining = 4, p.m_interval = 1;
    HeadlessDialogHost h(p);
    h.Init();
    // Twenty ticks of 100 ms cover two intervals, hence two knocks and not twenty.
    RunPrompt(h, 100, 2000);
    EXPECT_EQ(rig.fe->Decode().cellOn, false);
    EXPECT_EQ(rig.inst->State().knocks, 2);
    // A tick 3 s late knocks once.
    m_clock.Advance(3000);
    // Three intervals have passed since the last tick, yet one knock is made: missed drops are not
    // caught up in a burst. The remaining count goes from 2 to 1.
    h.FireTimer(2);
    EXPECT_EQ(rig.inst->State().knocks, 3);
    EXPECT_EQ(p.GetDlgItemText(350), "1");
    RunPrompt(h, 100, 2000);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(rig.inst->State().knocks, 4);
    // An interval below a millisecond counts whole milliseconds.
    CDropPrm fast;
    // The interval is 0.5 ms, less than one whole millisecond. The single remaining drop must
    // still fall at the first tick and end the prompt.
    fast.m_totalCount = 2, fast.m_remaining = 1, fast.m_interval = 0.0005f;
    HeadlessDialogHost hf(fast);
    hf.Init();
    RunPrompt(hf, 100, 100);
    EXPECT_TRUE(hf.Ended());
}

// ---- Cell Control ----

TEST_F(ServiceDialogs, PurgeWithStirStartsBothAndEndingEarlyStopsBoth) {
    CCell dlg;
    dlg.m_purgeTime = 30, dlg.m_stirPurgeTogether = 1, dlg.m_dropCount = 1, dlg.m_dropInterval = 1;
    dlg.m_stirActiveHigh = 1;  // "Active &Low"
    HeadlessDialogHost h(dlg);
    h.Init();
    bool purging = false, stirring = false;
    // The outputs are sampled while the prompt is open, because by the time Press returns to the
    // test both have been switched off again.
    ui->QueueDialog("Purge Prompt", [&](HeadlessDialogHost& p) {
        purging = rig.fe->Decode().purgeOn, stirring = rig.fe->Decode().stirOn;
        p.Press(IDCANCEL);
    });
    h.Press(325);
    EXPECT_TRUE(purging);
    EXPECT_TRUE(stirring);
    // 31 and 33 start purge and stir before the prompt; 32 and 34 stop them after it. Cancelling
    // must not skip the stop commands.
    EXPECT_EQ(Commands(), (std::vector<int>{31, 33, 32, 34}));
    // Both stir commands carry the level setting as their word: with m_stirActiveHigh at 1 the
    // word sent is 0, the same for start and stop.
    for (const emu::LogEntry& f : Frames())
        if (f.command == 33 || f.command == 34) {
            EXPECT_EQ(f.words, std::vector<uint16_t>{0});
        }
    EXPECT_FALSE(rig.fe->Decode().purgeOn);
    EXPECT_FALSE(rig.fe->Decode().stirOn);
}

TEST_F(ServiceDialogs, CellOnCollectAndNothingToDo) {
    CCell dlg;
    dlg.m_dropCount = 1, dlg.m_dropInterval = 1, dlg.m_cellOnPotential = 0.5f;
    HeadlessDialogHost h(dlg);
    h.Init();
    // Times of zero mean there is nothing to do, so neither button may send a frame or open a
    // prompt.
    h.Press(352);  // Cell On for 0 s
    h.Press(325);  // purge for 0 s
    EXPECT_TRUE(Commands().empty());
    h.Press(337);  // one drop: a knock, no prompt
    EXPECT_EQ(Commands(), std::vector<int>{35});
    EXPECT_TRUE(ui->dialogs.empty());
    // Cell on at 0.5 V for 2 s: the prompt counts down, then off and back to 0 V.
    h.SetText(351, "2");
    // The 3000 ms allowed is longer than the 2 s set above, so the prompt runs out by itself and
    // the commands that follow are those of a normal end.
    ui->QueueDialog("Cell On Prompt", [&](HeadlessDialogHost& p) { RunPrompt(p, 200, 3000); });
    h.Press(352);
    // 35 is left over from the single drop. After it come 36 with the code for 0.5 V, 37 when the
    // time is up, and 4 with the code for 0 V.
    EXPECT_EQ(Commands(), (std::vector<int>{35, 36, 37, 4}));
    EXPECT_EQ(Frames()[1].words[0], CInstCmd::OutputCode(0.5f));
    EXPECT_EQ(Frames()[3].words[0], CInstCmd::OutputCode(0));
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(ServiceDialogs, EveryCellActionReportsASilentInstrument) {
    Silence();
    CCell dlg;
    // The times are not zero here, because an action with no time sends nothing and so could not
    // report a dead link.
    dlg.m_cellOnTime = 5, dlg.m_purgeTime = 5, dlg.m_stirTime = 5, dlg.m_dropCount = 1,
    dlg.m_dropInterval = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    for (int id : {352, 337, 325, 328}) h.Press(id);
    ASSERT_EQ(ui->boxes.size(), 4u);
    for (const ScriptedUi::Box& b : ui->boxes) {
        EXPECT_EQ(b.text, "Link Failed.");
        EXPECT_EQ(b.caption, "Error");
    }
    EXPECT_EQ(ui->beeps.size(), 4u);
    // No prompt may open: the user would be watching a countdown for something the instrument did
    // not start.
    EXPECT_TRUE(ui->dialogs.empty());
}

TEST_F(ServiceDialogs, AutomaticCapacitorFollowsTheTechnique) {
    // A mix of techniques that want the capacitor and ones that do not. The expected answer is
    // spelled out from the TechniqueId names, so a changed id or a changed rule shows up here.
    for (int technique : {0, 12, 13, 15, 16, 21, 32, 33}) {
        EXPECT_EQ(CCell::CapacitorOnFor(technique),
                  technique == TechniqueId::Be || technique == TechniqueId::Hmv || technique == TechniqueId::Cp || technique == TechniqueId::Psa ||
                      technique == TechniqueId::CpCurrentRamp || technique == TechniqueId::MultiCurrentStep)
            << technique;
    }
    CCell dlg;
    dlg.m_technique = 12;
    dlg.m_capacitorAuto = 1;
    dlg.m_capacitorOn = 0;
    HeadlessDialogHost h(dlg);
    h.Init();
    // While the choice is automatic, picking the second button has no effect: the member returns
    // to 0 and the first button, 203, stays checked.
    h.SelectRadio(203, 1);  // Off
    EXPECT_EQ(dlg.m_capacitorOn, 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(203), 1);
    h.SetCheck(332, 0);  // by hand again
    // Once automatic is unchecked, the same click is kept, and the member takes the index of the
    // chosen button.
    h.SelectRadio(203, 1);
    EXPECT_EQ(dlg.m_capacitorOn, 1);
}

// ---- Step Functions ----

TEST_F(ServiceDialogs, StepFunctionsRunUnderThePromptAndStopAtItsEnd) {
    CStep dlg;
    dlg.m_model = 2360, dlg.m_windowLimit = 13.0f;
    dlg.m_startE = 0.1f, dlg.m_stepE1 = 0.3f, dlg.m_stepE2 = -0.2f, dlg.m_duration = 0;
    // Three segments alternate the two times, 1 + 2 + 1 s, which is the 4.0 the prompt shows. With
    // m_duration at 0 no quiet time is added.
    dlg.m_stepTime1 = 1, dlg.m_stepTime2 = 2, dlg.m_segments = 3;
    HeadlessDialogHost h(dlg);
    h.Init();
    // The generator must already be running when the prompt opens, so its state is checked from
    // inside the queued answer.
    ui->QueueDialog("Step Prompt", [&](HeadlessDialogHost& p) {
        EXPECT_TRUE(rig.inst->State().steps.running);
        EXPECT_EQ(p.dialog().GetDlgItemText(353), "4.0");
        p.Press(IDCANCEL);
    });
    h.Press(361);
    EXPECT_EQ(ui->dialogs, std::vector<std::string>{"Step Prompt"});
    // The first four frames set up and start the steps, with 66 as the start; the last 3 and 4 are
    // sent once the prompt is gone and bring both outputs back to 0 V.
    EXPECT_EQ(Commands(), (std::vector<int>{74, 4, 3, 66, 3, 4}));
    const emu::StepFunctionState& s = rig.inst->State().steps;
    EXPECT_NEAR(s.level[1], 0.3, 2e-4);
    EXPECT_NEAR(s.level[2], -0.2, 2e-4);
    // The count sent is that of single segments, not of pairs.
    EXPECT_EQ(s.cycles, 3u);
    // The steps are stopped by a lone control byte, 27, which is not a frame. It therefore has to
    // be looked for among all log entries, as Frames and Commands do not show it.
    bool stopped = false;
    for (const emu::LogEntry& e : rig.inst->Log().Entries())
        stopped |= e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
    EXPECT_TRUE(stopped);
    const std::vector<emu::LogEntry> f = Frames();
    // 0x8000 is the middle code, 0 V, on the output set by command 3.
    EXPECT_EQ(f[4].words, std::vector<uint16_t>{0x8000});
    EXPECT_EQ(f[5].words, std::vector<uint16_t>{uint16_t(CInstCmd::OutputCode(0))});
}

TEST_F(ServiceDialogs, StepFunctionsRefuseAWindowWiderThanTheGenerator) {
    // The window is the distance between the extreme levels. From -5 V to 8.5 V is 13.5 V and to
    // 8.05 V is 13.05 V, both over the 13.0 V held in m_windowLimit. A window of exactly 6.552 V
    // is at its limit and runs.
    struct Case {
        float limit, start, e1;
        const char* text;  // "" when it runs
    } cases[] = {
        {13.0f, -5, 8.5f, "Potential window should be less than 13.1 V."},
        {13.0f, -5, 8.05f, "Potential window should be less than 13.1 V."},
        {6.552f, 0, 6.6f, "Potential window should be less than 6.552 V."},
        {6.552f, 0, 6.552f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e1);
        // The cases share one fixture, so the log and the boxes of the case before have to go
        // first.
        rig.inst->Log().Clear();
        ui->boxes.clear();
        CStep dlg;
        dlg.m_model = 2360;
        // The second level equals the start, which leaves m_stepE1 alone to decide the width of
        // the window.
        dlg.m_windowLimit = c.limit, dlg.m_startE = c.start, dlg.m_stepE1 = c.e1, dlg.m_stepE2 = c.start;
        dlg.m_stepTime1 = dlg.m_stepTime2 = 1, dlg.m_segments = 1;
        HeadlessDialogHost h(dlg);
        h.Init();
        // The prompt answer is queued just for the case that runs; a refused one would leave it
        // behind for the next.
        if (!*c.text) ui->QueueDialog("Step Prompt", [](HeadlessDialogHost& p) { p.Press(IDCANCEL); });
        h.Press(361);
        if (*c.text) {
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_EQ(ui->boxes[0].text, c.text);
            EXPECT_EQ(ui->boxes[0].caption, "Error");
            EXPECT_TRUE(Commands().empty());
        } else {
            EXPECT_TRUE(ui->boxes.empty()) << ui->Texts()[0];
            EXPECT_FALSE(Commands().empty());
        }
    }
}

TEST_F(ServiceDialogs, GalvanostaticModeClearsItselfWithoutTheGalvanostat) {
    CStep dlg;
    dlg.m_stepTime1 = dlg.m_stepTime2 = 1, dlg.m_segments = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    // Without the galvanostat the check is undone at once, in the control and in the member alike.
    h.SetCheck(450, 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(450), 0);
    EXPECT_EQ(dlg.m_galvanostatic, 0);
    // With the galvanostat, OK refuses a level above 2 A.
    CStep g;
    // The first level, 0.5 A, is allowed and the second, 2.5 A, is above 2 A, so the message has
    // to name Current 2 and the dialog stays open for a correction.
    g.m_galvanostatAvailable = 1, g.m_galvanostatic = 1, g.m_stepE1 = 0.5f, g.m_stepE2 = 2.5f;
    g.m_stepTime1 = g.m_stepTime2 = 1, g.m_segments = 1;
    HeadlessDialogHost hg(g);
    hg.Init();
    hg.Press(IDOK);
    EXPECT_FALSE(hg.Ended());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Current 2 should be less than 2A."});
}

// ---- Multiplexer ----

TEST_F(ServiceDialogs, MultiplexerFramesAndReplies) {
    // The high byte is the channel number. The low nibble is the group of eight, (channel - 1) /
    // 8, and the nibble above it counts down within the group, 7 - (channel - 1) % 8. Channel 9
    // gives 0x09, group 1 and 7, hence 0x0971; channel 64 gives 0x40, group 7 and 0, hence 0x4007.
    EXPECT_EQ(CMplexer::ChannelWord(1), 0x0170);
    EXPECT_EQ(CMplexer::ChannelWord(8), 0x0800);
    EXPECT_EQ(CMplexer::ChannelWord(9), 0x0971);
    EXPECT_EQ(CMplexer::ChannelWord(16), 0x1001);
    EXPECT_EQ(CMplexer::ChannelWord(64), 0x4007);
    CMplexer dlg;
    dlg.m_model = 2360;
    dlg.m_referenceMode = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    h.SetText(1311, "1");
    h.Press(1195);
    h.SetText(1311, "16");
    h.Press(1195);
    h.Press(1380);
    const std::vector<emu::LogEntry> f = Frames();
    ASSERT_EQ(f.size(), 3u);
    // 6D 00 01 00 70 01, 6D 00 01 00 01 10, 6C 00 01 00 01 00
    EXPECT_EQ(f[0].command, 109);
    EXPECT_EQ(f[0].words, std::vector<uint16_t>{0x0170});
    EXPECT_EQ(f[1].words, std::vector<uint16_t>{0x1001});
    // The reference button sends the mode itself as its word, here the 1 put into m_referenceMode.
    EXPECT_EQ(f[2].command, 108);
    EXPECT_EQ(f[2].words, std::vector<uint16_t>{1});
    EXPECT_TRUE(ui->boxes.empty());
    // No multiplexer behind the instrument; then no answer at all; then no instrument.
    rig.inst->Faults().noMux = true;
    h.Press(1195);
    rig.inst->Faults().noMux = false;
    rig.inst->Faults().truncateReplyAfter = 0;
    h.Press(1195);
    rig.inst->Faults().truncateReplyAfter = -1;
    Silence();
    h.Press(1380);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"No multiplexer found.", "Link Failed.", "Link Failed."}));
    // Three frames from before plus the two presses that got past the handshake. The silent one
    // adds none.
    EXPECT_EQ(Frames().size(), 5u);  // nothing after the refused handshake
}

TEST_F(ServiceDialogs, MultiplexerBrowseKeepsDottedFolders) {
    CMplexer dlg;
    dlg.m_channel = 1, dlg.m_model = 2360;
    HeadlessDialogHost h(dlg);
    h.Init();
    FileAnswer answer;
    answer.ok = true;
    // The folder name holds a dot of its own. Just the ".bin" after the last separator may be cut
    // off; cutting at the first dot would leave "runs/v1".
    answer.paths = {"runs/v1.2/sample.bin"};
    ui->QueueFileSave(answer);
    h.Press(1230);
    EXPECT_EQ(dlg.m_baseName, "runs/v1.2/sample");
    EXPECT_EQ(dlg.m_folder, "runs/v1.2");
    EXPECT_EQ(dlg.GetDlgItemText(298), "runs/v1.2/sample");
    ASSERT_EQ(ui->fileChoices.size(), 1u);
    EXPECT_EQ(ui->fileChoices[0].filters, "Data Files (*.bin) |*.bin||");
    // Run Multiplexer sets the reference and closes as OK with the request.
    h.Press(1310);
    // The dialog does not run the channels itself: it sends the reference command, raises this
    // request and ends with IDOK for its caller to act on.
    EXPECT_EQ(dlg.m_runRequested, 1);
    EXPECT_EQ(h.Result(), IDOK);
    EXPECT_EQ(Commands(), std::vector<int>{108});
}

// ---- System Setup ----

TEST_F(ServiceDialogs, SetComPortSwitchesThePortAtOnce) {
    CEcDoc& doc = NewDoc();
    frame.windows.push_back(&doc);
    g_nComPort = 1;
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) {
        // The radio index counts from 0 and port numbers from 1, so index 2 stores port 3.
        h.SelectRadio(1222, 2);  // Com 3
        h.Press(1598);
    });
    OnSetupSystem(doc);
    EXPECT_EQ(g_nComPort, 3);
    EXPECT_EQ(g_bLinkOK, 1);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Serial port change successful."});
}

TEST_F(ServiceDialogs, SetComPortOnAPortThatFailsStaysAndCancelRestores) {
    CEcDoc& doc = NewDoc();
    frame.windows.push_back(&doc);
    g_nComPort = 1, g_iBaud = 0;
    // Ports made from here on refuse to open. The factory is changed before the dialog runs,
    // because the button opens a new port at once.
    SetSerialPortFactory([] {
        auto p = std::make_unique<FakeSerialPort>();
        p->failOpen = true;
        return p;
    });
    bool open = false;
    int storedPort = 0;
    ui->QueueDialog("System Setup", [&](HeadlessDialogHost& h) {
        h.SelectRadio(1222, 10);  // Com 11
        h.Press(1598);
        // Read while the dialog is up: after a failed opening it has to stay, with the chosen port
        // already in g_nComPort, so that the user can pick another one.
        open = !h.Ended();
        storedPort = g_nComPort;
        // Cancelling puts back the port in force when the dialog opened, which is why the value
        // after OnSetupSystem is 1 again and not 11.
        h.Press(IDCANCEL);
    });
    ui->QueueAnswer(IDOK);
    OnSetupSystem(doc);
    EXPECT_TRUE(open);
    EXPECT_EQ(storedPort, 11);
    EXPECT_EQ(g_nComPort, 1);
}

TEST_F(ServiceDialogs, OnlyTheDataLengthChangedAsksForARestart) {
    CEcDoc& doc = NewDoc();
    frame.windows.push_back(&doc);
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) {
        h.Select(1248, 3);
        h.Press(IDOK);
    });
    OnSetupSystem(doc);
    // The list is compared whole, so a message about the serial port would fail the test too.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "System data length has been changed, Please quit and restart the program."});
    EXPECT_EQ(g_bLinkOK, 1);  // the link was not reopened
}

TEST_F(ServiceDialogs, DetectionChecksTheFoundPort) {
    CEcDoc& doc = NewDoc();
    frame.windows.push_back(&doc);
    host.autoscan = 1;
    CloseLinkPort();
    g_bLinkOK = 0;
    // Environment variables outlast the fixture, so this one is removed at the end of the test.
    setenv("QEL_COM11", "/dev/null", 1);
    // Only COM 11 has the instrument.
    SetSerialPortFactory([i = rig.inst] {
        struct Only11 : emu::EmulatorPort {
            using EmulatorPort::EmulatorPort;
            int Open(int n, int baud) override { return n == 11 ? EmulatorPort::Open(n, baud) : 0; }
        };
        return std::make_unique<Only11>(i);
    });
    CSystem2 dlg;
    dlg.m_bAutoDetect = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    // With detection on, the port buttons are disabled: the choice is the scan's.
    EXPECT_FALSE(dlg.Ctl(1232).enabled);
    h.Press(1598);
    EXPECT_EQ(g_nComPort, 11);
    // The buttons run from 1222 for COM 1, so COM 11 is 1222 + 10 = 1232, matching the port index
    // of 10 checked below.
    EXPECT_EQ(dlg.IsDlgButtonChecked(1232), 1);
    EXPECT_EQ(dlg.m_bDetected, 1);
    EXPECT_EQ(h.Result(), IDOK);
    EXPECT_EQ(dlg.m_nPortIndex, 10);
    unsetenv("QEL_COM11");
}

// Set Com Port with detection on: an instrument found is a port changed, and said so; none
// found chose no port, so the line opened again is not called a change that succeeded (the
// dialog said no instrument answered).
TEST_F(ServiceDialogs, SetComPortWithDetectionSaysSuccessOnlyWhenAnInstrumentWasFound) {
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "found on COM 11" : "none found");
        CEcDoc& doc = NewDoc();
        // The second round has its own document, so the window list is emptied before that one is
        // added.
        frame.windows.clear();
        frame.windows.push_back(&doc);
        host.autoscan = 1;
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
        ui->boxes.clear();
        setenv("QEL_COM11", "/dev/null", 1);
        SetSerialPortFactory([i = rig.inst, found] {
            struct Only11 : emu::EmulatorPort {
                using EmulatorPort::EmulatorPort;
                bool answers = true;
                int Open(int n, int baud) override {
                    return n == 11 && answers ? EmulatorPort::Open(n, baud) : 0;
                }
            };
            auto p = std::make_unique<Only11>(i);
            p->answers = found;
            return p;
        });
        ui->QueueDialog("System Setup", [&](HeadlessDialogHost& h) {
            h.SetCheck(1724, 1);  // detection on
            h.Press(1598);
            // The button may leave the dialog open when nothing was found; OK then ends it, as the
            // queued answer must not return with the dialog still up.
            if (!h.Ended()) h.Press(IDOK);
        });
        ui->QueueAnswer(IDOK);  // the box saying no instrument answered
        OnSetupSystem(doc);
        const std::vector<std::string> texts = ui->Texts();
        const bool success = std::count(texts.begin(), texts.end(), "Serial port change successful.") > 0;
        EXPECT_EQ(success, found);
        if (found) {
            EXPECT_EQ(g_nComPort, 11);
        } else {
            // Silence would not do either: leaving out the success message has to go with some
            // other box for the user.
            EXPECT_FALSE(texts.empty()) << "the user is told no instrument answered";
        }
        unsetenv("QEL_COM11");
    }
}

TEST_F(ServiceDialogs, AdcCalibrationAsksThenCalibratesTheInstrument) {
    CSystem2 dlg;
    HeadlessDialogHost h(dlg);
    h.Init();
    // Declining the warning must leave the instrument untouched, so not one frame may have gone
    // out.
    ui->QueueAnswer(IDCANCEL);
    h.Press(1373);
    EXPECT_TRUE(Frames().empty());
    // Two answers for the second press: one accepts the warning, the other closes a further box.
    // The boxes of both presses add up, so boxes[0] is still the warning that was cancelled.
    ui->QueueAnswer(IDOK);
    ui->QueueAnswer(IDOK);
    h.Press(1373);
    ASSERT_GE(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text,
              "ADC calibration is not recommended, unless you think you have large offset and gain errors. "
              "\nDo you want to proceed?");
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
    EXPECT_EQ(dlg.m_bAdcLinkOk, 1);
    // The proof that calibration took place is a write to the instrument's memory, logged as an
    // entry of its own kind and not as a frame.
    bool written = false;
    for (const emu::LogEntry& e : rig.inst->Log().Entries()) written |= e.kind == emu::LogEntry::Kind::MemoryWrite;
    EXPECT_TRUE(written);
}

// ---- Filter Selection ----

TEST_F(ServiceDialogs, FilterSelectionShowsWhatTheChooserTakes) {
    CFilter23 dlg;
    dlg.m_technique = 0, dlg.m_scanRate = 0.1f, dlg.m_sensitivityIndex = 5;
    HeadlessDialogHost h(dlg);
    h.Init();
    // A separate chooser is given the dialog's technique, range and scan rate, and its three
    // indices are looked up in the dialog's own lists. The test thus compares the two without
    // fixing which filter is right.
    CAutoFilter f;
    f.m_nTechnique = 0, f.m_nSensIndex = 5, f.m_fScanRate = 0.1f, f.m_fSampleInterval = 0.001f;
    f.m_fSampleInterval2 = 0.001f;
    EXPECT_EQ(dlg.GetDlgItemText(314), dlg.Ctl(317).items[size_t(f.SweepFilterIndex())]);
    EXPECT_EQ(dlg.GetDlgItemText(315), dlg.Ctl(318).items[size_t(f.FilterIndexA())]);
    EXPECT_EQ(dlg.GetDlgItemText(316), dlg.Ctl(319).items[size_t(f.BaseFilterIndex())]);
    h.Select(317, 1);
    EXPECT_EQ(dlg.GetDlgItemText(314), "None");
    // A fixed i/E choice the present range does not allow becomes the one it does.
    h.Select(318, 8);
    // Member, selected list entry and displayed text must agree after the correction, or the user
    // would see a filter other than the one that is set.
    EXPECT_NE(dlg.m_converterFilter, 8);
    EXPECT_EQ(dlg.GetCurSel(318), dlg.m_converterFilter);
    EXPECT_EQ(dlg.GetDlgItemText(315), dlg.Ctl(318).items[size_t(dlg.m_converterFilter)]);
}

// ---- a refused handshake ----

// The service dialogs, the firmware loader, the document's device commands and the external
// trigger prompt each open a command with a handshake. One the instrument refuses (busy) is
// tried again as the run's are, and the command then goes out once:
// refused, the command was never sent, so the retry cannot repeat it.
TEST_F(ServiceDialogs, ACommandWhoseHandshakeWasRefusedOnceGoesOutOnce) {
    // The next handshake is refused, from the moment the path has opened what it opens.
    auto refuseNext = [this] {
        // Clearing the log here leaves in it just what the path sends afterwards. Frames sent
        // while its dialog was being opened do not count.
        rig.inst->Log().Clear();
        // One refusal is armed, so the first handshake fails and the second is accepted.
        ASSERT_EQ(rig.inst->ApplyFault("refuse-next=1"), 1);
    };
    struct Path {
        const char* what;
        int command;                // the frame the instrument takes; -1: the handshake alone
        std::function<int()> send;  // the path's own word on its link
    };
    const Path paths[] = {
        {"the hardware test's command", 42,
         [&] {
             CTest23F t;
             refuseNext();
             t.SendCommand(42);
             return t.m_bLinkOk;
         }},
        {"the hardware test's repeated test", -1,
         [&] {
             CTest23F t;
             t.m_iTimes = 1;
             HeadlessDialogHost h(t);
             h.Init();
             // Lowered first, so that the 1 returned below can come from nothing but the retried
             // handshake.
             t.m_bLinkOk = 0;
             ui->QueueAnswer(IDOK);  // it passed, or no link
             refuseNext();
             t.OnRepetitiveTest();
             return t.m_bLinkOk;
         }},
        {"the ADC calibration", 98,
         [&] {
             CSystem2 dlg;
             HeadlessDialogHost h(dlg);
             h.Init();
             // Both answers are queued before the refusal is armed, because the warning box opens
             // before anything is sent.
             ui->QueueAnswer(IDOK);
             ui->QueueAnswer(IDOK);
             refuseNext();
             h.Press(1373);
             return dlg.m_bAdcLinkOk;
         }},
        {"the port detection", -1,
         [&] {
             CSystem2 dlg;
             refuseNext();
             dlg.AutoDetectPort();
             return dlg.m_bDetected;
         }},
        {"the firmware loader's command", 110,
         [&] {
             CDownld dlg;
             dlg.m_nModel = 2360;
             refuseNext();
             dlg.SendProgramCommand(110);
             return dlg.m_bLinkOK;
         }},
        {"the document's device command", 145,
         [&] {
             CEcDoc& doc = NewDoc();
             refuseNext();
             SendDeviceCommand(doc, 145);
             return doc.m_bLinkStatus;
         }},
        {"the external trigger prompt's command", 101,
         [&] {
             CMrunPrm3 prompt;
             refuseNext();
             prompt.SendTriggerCommand(101);
             // The path returns no link flag here, so a frame in the freshly cleared log stands
             // for success.
             return int(!Commands().empty());
         }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.send(), 1);
        // Exactly one frame is wanted: none would mean that the path gave up after the refusal,
        // two that the retry repeated the command. Paths marked -1 are judged by their returned
        // word alone.
        if (p.command >= 0) {
            const std::vector<int> sent = Commands();
            EXPECT_EQ(std::count(sent.begin(), sent.end(), p.command), 1) << sent.size() << " frames sent";
        }
    }
}

}  // namespace
