// The Setup and Control dialogs from the main window's menu bar, against the software
// instrument behind a pseudo-terminal: each immediate button acts on the instrument, and
// each dialog, as the program's dialog host lays it out, fits the small screen.
#include <QAction>

#include "DcStreams.h"
#include "RandlesCell.h"
#include "app/AppIds.h"
#include "control/ControlCommands.h"
#include "control/IrCompDialog.h"
#include "gui/DialogHost.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "platform/HeadlessDialogHost.h"
#include "run/AutoFilter.h"

namespace {

// Drives the menu's dialogs from end to end and judges them by what reaches the emulated
// instrument. A test first queues a handler under a dialog's caption, then triggers the menu
// command; the handler presses controls by id while the dialog is up, and must end it unless a
// button does so itself. After Settle the test reads the instrument's log, the document's fields
// and the message boxes the interface kept. The fixture starts the window on a served instrument
// and empties the log last, so a test sees only its own traffic.
class ServiceDialogsOnQt : public InstrumentWindowBed {
protected:
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before the instrument is built.
        if (IsSkipped()) return;
        MakeInstrument();
        emu::RandlesParams cell100;
        // The iR compensation test expects to measure this rs, 100 within 2.
        cell100.rs = 100, cell100.cdl = 1e-6, cell100.rct = 1e6;
        cell->UseRandles(cell100);
        ASSERT_EQ(ServeOnPty(), 1);
        // The result is dropped: TearDown is to report warnings from the window's start onwards,
        // not from the preparation.
        TakeQtWarnings();
        Start();
        win->show();
        Settle();
        doc = win->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        // Tests index the log from its first frame or count its frames, so start-up traffic must
        // be gone.
        inst->Log().Clear();
    }
    void TearDown() override {
        // Any Qt warning fails the test, even when its own checks passed.
        for (const std::string& w : TakeQtWarnings()) ADD_FAILURE() << "Qt: " << w;
        InstrumentWindowBed::TearDown();
    }
    // Command numbers in the order they were logged. Handshakes and control bytes are looked for
    // in Entries() instead.
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) out.push_back(e.command);
        return out;
    }
    bool Sent(int command) const {
        for (int c : Commands())
            if (c == command) return true;
        return false;
    }
    CEcDoc* doc = nullptr;
};

TEST_F(ServiceDialogsOnQt, SystemSetupSwitchesThePort) {
    ui->QueueDialog("System Setup", [&](HeadlessDialogHost& h) {
        DialogEvidence(h.dialog(), "system-setup.png", false);
        // This button closes the dialog itself, so no OK follows.
        h.Press(1598);
        EXPECT_TRUE(h.Ended());
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SETUP_SYSTEM));
    Settle();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Serial port change successful."});
    bool handshake = false;
    // One handshake anywhere in the log is enough; it shows that the instrument was contacted
    // again, which the message box alone would not.
    for (const emu::LogEntry& e : inst->Log().Entries()) handshake |= e.kind == emu::LogEntry::Kind::Handshake;
    EXPECT_TRUE(handshake);
}

TEST_F(ServiceDialogsOnQt, IrCompensationTestMeasuresTheCell) {
    // A setup whose range holds the cell's step current: 1 kohm sensing resistance.
    for (int sens = 0; sens < 16; ++sens) {
        CAutoFilter f;
        f.m_nTechnique = 0, f.m_nSensIndex = sens, f.m_fScanRate = doc->m_setup.ScanRate;
        f.m_fSampleInterval = doc->m_setup.SampleInterval, f.m_fSampleInterval2 = doc->m_setup.SampleInterval2;
        f.Choose();
        // The first sensitivity index for which the filter choice gives range 3 is taken. If none
        // of the 16 does, the document keeps its own setting.
        if (f.m_nRange == 3) {
            doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = sens;
            break;
        }
    }
    float ru = 0;
    ui->QueueDialog("iR Compensation", [&](HeadlessDialogHost& h) {
        h.SetText(154, "0.0506");
        h.SetText(369, "90");
        h.SetText(351, "10");
        h.Press(367);
        // The result is copied out while the dialog is still open. The cast relies on the queued
        // caption belonging to a CIRComp2.
        ru = static_cast<CIRComp2&>(h.dialog()).m_resultRu;
        DialogEvidence(h.dialog(), "ir-compensation.png", false);
        h.Press(IDOK);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_IRCOMPENSATION));
    Settle();
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    EXPECT_NEAR(ru, 100, 2);
    EXPECT_NEAR(doc->m_fIrCompTestR, 100, 2);
    EXPECT_NEAR(doc->m_fIrCompTestLevel, 90, 1e-3);
    EXPECT_EQ(doc->m_bIrCompTestHeld, 1);
    EXPECT_TRUE(Sent(44));
    EXPECT_TRUE(Sent(45));
    // Command 1 has to be the last frame, so anything sent after it fails here.
    EXPECT_EQ(Commands().back(), 1);
}

TEST_F(ServiceDialogsOnQt, CellPurgesUnderItsPrompt) {
    doc->m_nPurgeTime = 5;
    ui->QueueDialog("Cell Control", [&](HeadlessDialogHost& h) {
        DialogEvidence(h.dialog(), "cell-control.png", false);
        h.Press(325);
        h.Press(IDOK);
    });
    // Pressing 325 above brings up this second dialog, so its handler must be queued before the
    // menu command runs.
    ui->QueueDialog("Purge Prompt", [&](HeadlessDialogHost& p) {
        EXPECT_TRUE(fe->Decode().purgeOn);
        Sleep(1100);
        // The timer is fired by hand after a real wait of 1.1 s: one whole second of the 5 has
        // gone, so the prompt shows 4.
        p.FireTimer(2);
        EXPECT_EQ(p.dialog().GetDlgItemText(350), "4");
        DialogEvidence(p.dialog(), "purge-prompt.png", false);
        p.Press(IDCANCEL);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_CELL));
    Settle();
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    const std::vector<int> c = Commands();
    // Guards the two indexed reads below. Later frames are allowed, but 31 and 32 must come first
    // and in this order.
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[0], 31);
    EXPECT_EQ(c[1], 32);
}

TEST_F(ServiceDialogsOnQt, StepFunctionsRunTheGenerator) {
    doc->m_fStepFnStartE = 0, doc->m_fStepFnE1 = 0.2f, doc->m_fStepFnE2 = -0.2f;
    doc->m_fStepFnTime1 = doc->m_fStepFnTime2 = 0.5f, doc->m_fStepFnSegments = 4, doc->m_fStepFnDuration = 0;
    ui->QueueDialog("Step Functions", [&](HeadlessDialogHost& h) {
        DialogEvidence(h.dialog(), "step-functions.png", false);
        h.Press(361);
        h.Press(IDOK);
    });
    ui->QueueDialog("Step Prompt", [&](HeadlessDialogHost& p) {
        // Looked at while the prompt is up, since cancelling it is what ends the steps.
        EXPECT_TRUE(inst->State().steps.running);
        p.Press(IDCANCEL);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_STEPFUNCTIONS));
    Settle();
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    EXPECT_TRUE(Sent(66));
    bool stopped = false;
    // The stop is logged as a single control byte, 27, not as a command frame, so Sent() would not
    // find it.
    for (const emu::LogEntry& e : inst->Log().Entries()) stopped |= e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
    EXPECT_TRUE(stopped);
}

TEST_F(ServiceDialogsOnQt, MultiplexerSetsAChannel) {
    ui->QueueDialog("Multiplexer", [&](HeadlessDialogHost& h) {
        h.SetText(1311, "3");
        h.Press(1195);
        DialogEvidence(h.dialog(), "multiplexer.png", false);
        h.Press(IDOK);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_MULTIPLEXER));
    Settle();
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    const std::vector<emu::LogEntry> f = inst->Log().Frames();
    // Exactly one frame: neither opening the dialog nor its OK may send another.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].command, 109);
    // For the entered channel 3 the one data word is 0x0350, with 3 as its high byte.
    EXPECT_EQ(f[0].words, std::vector<uint16_t>{0x0350});
}

TEST_F(ServiceDialogsOnQt, RunOptionDialogsOpenAndStore) {
    struct Case {
        int command;
        const char* caption;
        const char* file;
        int sends;  // a command the handler sends after OK, or 0
    } cases[] = {
        {AppIds::ID_CONTROL_FILTERSETTING, "Filter Selection", "filter-selection.png", 0},
        {AppIds::ID_CONTROL_PRECONDITIONING, "Preconditioning before Run", "preconditioning.png", 0},
        {AppIds::ID_CONTROL_STRIPPINGMODE, "Stripping Control", "stripping-control.png", 0},
        {AppIds::ID_CONTROL_RUNSTATUS, "Run Status", "run-status.png", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Cleared for each case, so a command sent by an earlier dialog cannot satisfy this one's
        // check.
        inst->Log().Clear();
        // Set by the handler; without it a command that opened no dialog would pass unnoticed.
        bool shown = false;
        ui->QueueDialog(c.caption, [&](HeadlessDialogHost& h) {
            shown = true;
            DialogEvidence(h.dialog(), c.file, false);
            h.Press(IDOK);
        });
        ASSERT_TRUE(TriggerMenuCommand(c.command));
        Settle();
        EXPECT_TRUE(shown);
        // A 0 means that nothing is checked, not that the log must be empty.
        if (c.sends) {
            EXPECT_TRUE(Sent(c.sends));
        }
    }
    // This build's models have no rotator control, so the menu keeps Rotating Disk Electrode
    // disabled; the document's command, given anyway, says why and starts nothing.
    inst->Log().Clear();
    ui->boxes.clear();
    // Called directly on the document, past the disabled menu entry. Exactly one box with some
    // text is expected, whatever its wording.
    OnControlRotatingdiskelectrode(*doc);
    EXPECT_FALSE(Sent(84));
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_FALSE(ui->Texts()[0].empty());
    ui->boxes.clear();
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
}

}  // namespace
