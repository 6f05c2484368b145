/*
 * Lets the user set up a batch of runs and then holds the batch between runs until the next one
 * may start. CMrun collects the settings. The three prompts wait for a countdown, for the user or
 * for a trigger byte from the instrument, and close with IDOK to go on or IDCANCEL to end the
 * batch. Each prompt takes a start tick when it opens, and its timer compares the whole seconds
 * since then with m_nCounted, so a late or missed timer call loses no time. The trigger prompt
 * also owns a port, through which it sends the trigger command and releases the wait.
 */
#include "run/RepetitiveRunDialogs.h"

#include "app/Globals.h"
#include "link/LinkRetry.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "run/DocRunTexts.h"

int g_nRepPeakShape = 0;
int g_nRepDataType = 0;

namespace {
constexpr int kTimerId = 2;
// Five calls a second keep the shown seconds at most about 0.2 s behind. Each dialog sets just
// this one timer, so the OnTimer methods ignore the id.
constexpr int kTimerMs = 200;
}  // namespace

// The ids given here are the ones OnInitDialog and OnCommand use for the same controls, so they
// have to change together.
CMrun::CMrun() : Dialog(172, "Repetitive Runs") {
    AddInt("&Number of Runs .....", 301, &m_nRepCount, 1, 1, 999999);
    AddInt("&Time Interval Between Runs (sec) .....", 305, &m_nRepInterval, 2);
    AddRadio({"None", "Manual", "External Trigger"}, {201, 202, 203}, &m_nRunPrompt, 3).group =
        "Prompt Before Each Run";
    AddCheck("&Data Averaging When Done", 450, &m_bRepAveraging, 4);
    AddCheck("Enable", 452, &m_bRepReport, 5).group = "Result Report File";
    AddList("Peak Shape:", 1248, &m_nPeakShape, 6).group = "Result Report File";
    AddList("Data Type:", 1249, &m_nDataType, 7).group = "Result Report File";
    AddText("&Base Filename ...", 298, &m_strBaseName, 8);
    AddButton("&Help", 9);
    AddButton("&Browse", 1230);
    AddButton("Repetitive Run", 1309);
}

bool CMrun::OnInitDialog() {
    // Emptying the list first keeps the entries from doubling if the dialog is initialised again.
    // Both lists are filled before the base class initialises the dialog.
    ResetContent(1248);
    // Spellings mended: the list first read "Gausian" and "Sygmoidal".
    for (const char* t : {"Default", "Gaussian", "Diffusive", "Sigmoidal"}) AddString(1248, t);
    ResetContent(1249);
    for (const char* t : {"Original", "Semi-derivative", "derivative"}) AddString(1249, t);
    return Dialog::OnInitDialog();
}

void CMrun::OnCommand(int id) {
    if (id == 1230) {
        OnBrowse();
    } else if (id == 1309) {
        // Set before OnOK closes the dialog. It is how the caller tells this button from a plain
        // OK.
        m_bStart = 1;
        OnOK();
    }
}

void CMrun::OnBrowse() {
    // Typed values are fetched first, since UpdateData(false) at the end writes the members back
    // over the controls. If they can't be fetched, no file is asked for.
    if (!UpdateData(true)) return;
    FileChoice choice;
    choice.filters = DocRunText::kBinFilter;
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    m_strBaseName = BatchPaths::CutExtension(answer.paths[0]);
    const std::string folder = BatchPaths::FolderOf(m_strBaseName);
    // A name without a folder keeps the former one, which is also where the next browse starts.
    if (!folder.empty()) m_strFolder = folder;
    UpdateData(false);
}

CMrunPrm1::CMrunPrm1() : Dialog(170, "Repetitive Run Prompt") {
    AddText("Base Filename:", 304, &m_strBaseName, 1);
    AddInt("Next Run:", 302, &m_nNextRun, 2);
    AddInt("Time Interval (sec):", 305, &m_nInterval, 3);
    AddInt("Time Remaining (sec):", 306, &m_nRemaining, 4);
    AddInt("Number of Runs:", 303, &m_nTotal, 5);
    AddButton("&Pause/Resume", 307);
    AddButton("&Next Run", IDOK);
    AddButton("&End Run", IDCANCEL);
}

bool CMrunPrm1::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    SetTimer(kTimerId, kTimerMs);
    m_nStartTick = GetTickCount();
    return ok;
}

// m_nCounted is the part of the elapsed seconds already taken off. With 3 counted, 5 elapsed and
// 10 remaining, a late call takes off 2 and leaves 8. The unsigned difference stays right when the
// tick counter wraps. A count that starts at 0 closes the dialog after the first full second.
void CMrunPrm1::OnTimer(int) {
    if (m_bPaused) return;
    const uint32_t elapsed = (GetTickCount() - m_nStartTick) / 1000u;
    if (elapsed > m_nCounted) {
        m_nRemaining -= int(elapsed - m_nCounted);
        m_nCounted = elapsed;
        if (m_nRemaining <= 0) {
            EndDialog(IDOK);
            return;
        }
    }
    SetDlgItemText(306, std::to_string(m_nRemaining));
}

void CMrunPrm1::OnCommand(int id) {
    if (id != 307) return;
    m_bPaused = !m_bPaused;
    // The count starts afresh on resuming, so the paused time isn't taken off. The fraction of a
    // second begun before the pause is counted again.
    if (!m_bPaused) {
        m_nStartTick = GetTickCount();
        m_nCounted = 0;
    }
}

CMrunPrm2::CMrunPrm2() : Dialog(171, "Run Prompt") {
    AddText("", 304, &m_strBaseName, 1);
    AddInt("", 302, &m_nNextRun, 2);
    AddInt("", 305, &m_nElapsed, 3);
    AddInt("", 303, &m_nTotal, 4);
    AddButton("&Ready", IDOK);
    AddButton("&End Run", IDCANCEL);
}

bool CMrunPrm2::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    SetTimer(kTimerId, kTimerMs);
    m_nStartTick = GetTickCount();
    return ok;
}

// Only counts up for display. This prompt closes through its buttons, however long it waits.
void CMrunPrm2::OnTimer(int) {
    const uint32_t elapsed = (GetTickCount() - m_nStartTick) / 1000u;
    if (elapsed > m_nCounted) {
        m_nCounted = elapsed;
        m_nElapsed = int(elapsed);
        SetDlgItemText(305, std::to_string(m_nElapsed));
    }
}

CMrunPrm3::CMrunPrm3() : Dialog(330, "Run External Trigger Waiting") {
    AddText("", 304, &m_strBaseName, 1);
    AddInt("", 302, &m_nNextRun, 2);
    AddInt("", 305, &m_nElapsed, 3);
    AddInt("", 303, &m_nTotal, 4);
    AddButton("&Resume", IDOK);
    AddButton("&End Run", IDCANCEL);
}

bool CMrunPrm3::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    SetTimer(kTimerId, kTimerMs);
    m_nStartTick = GetTickCount();
    return ok;
}

void CMrunPrm3::OnTimer(int) {
    // The port is polled before the clock, so a trigger is noticed at the next timer call. Any
    // result but 0 leaves the prompt waiting.
    if (m_port.ReadByteNoWait() == 0) {
        EndDialog(IDOK);
        return;
    }
    const uint32_t elapsed = (GetTickCount() - m_nStartTick) / 1000u;
    if (elapsed > m_nCounted) {
        m_nCounted = elapsed;
        m_nElapsed = int(elapsed);
        SetDlgItemText(305, std::to_string(m_nElapsed));
    }
}

void CMrunPrm3::OnOK() {
    // Sent only when the user resumes. After a trigger OnTimer calls EndDialog directly, so the
    // byte isn't sent to an instrument that has already gone on.
    m_port.WriteByte(27);
    EndDialog(IDOK);
}

void CMrunPrm3::SendTriggerCommand(int command) {
    m_port.m_nModel = m_nModel;
    if (!HandshakeWithRetries(m_port)) return;
    SendWord(command);
    if (command == 101) SendWord(0);
}

void CMrunPrm3::SendWord(int word) {
    // The low byte goes first: 101 is sent as 101, 0. Bits above the lowest sixteen are dropped.
    m_port.WriteTwoBytes(word & 0xFF, (word >> 8) & 0xFF);
}

void CMrunPrm3::SleepMs(int ms) {
    // A negative time would turn into a huge unsigned one, -1 into about 49 days.
    Sleep(uint32_t(ms < 0 ? 0 : ms));
}
