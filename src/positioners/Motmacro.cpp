/*
 * Edits, loads, saves and runs a text macro that moves a three-axis motor stage. OnRunMacro copies
 * the editor's text, has it checked as a whole, and feeds it line by line to ExecuteLine, which
 * hands motion lines to Motion and waits to Delay. Lines steer the run through member flags: For
 * and Next set loop flags that OnRunMacro reads before the next line, and a failed motion, an End
 * line or the Stop button sets m_bStopRequest. Delay pumps messages, so button handlers can run in
 * mid-macro; m_bRunning then refuses a second run, a save or a close.
 */
#include "positioners/Motmacro.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "macro/MacroFileCodec.h"
#include "macro/MacroTexts.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "positioners/MotorMacro.h"
#include "positioners/StageController.h"

using motormacro::Keyword;

namespace {
constexpr int kEditor = 308, kStatus = 349, kLoopLeft = 1709, kHelp = 9;
constexpr int kRead = 309, kSave = 310, kRun = 312, kStop = 1376;
constexpr const char* kReadFilter = "Macro Files (*.mcr) |*.mcr|Text Files (*.txt)|*.txt||";
constexpr const char* kSaveFilter = "Macro Files (*.mcr) |*.mcr||";
constexpr const char* kFileLoneReturn =
    "The macro file %s ends line %ld with a carriage return alone. Nothing was read.";
constexpr const char* kFileTooLong =
    "The macro file %s holds more than 4095 bytes of text. Nothing was read.";

// Only a dot after the last slash counts: /runs.old/a has no extension, and a name ending in a dot
// gives an empty one too.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

// Motion lines: axis 1..3 and what the stage does.
enum Motion { kRelative, kGoto, kHome, kReset };

// A motion line on the stage controller the probe panels use, without a window.
class ControllerStage : public MacroStage {
public:
    explicit ControllerStage(int model) { m_stage.m_iModel = model; }
    // A move too short for the controller (0 among them) sends nothing, so the link is never
    // confirmed: the line counts as failed and the run ends there.
    bool MoveRelative(int axis, double um, float speed) override {
        m_stage.m_fSpeed = speed;
        m_stage.m_bMaxSpeed = 0;
        m_stage.MoveRelative(axis, um);
        return m_stage.LinkAndMotorOk();
    }
    bool ReadPosition(int axis, double& um) override {
        m_stage.ReadPosition(axis);
        um = StageController::Absolute(axis);
        return m_stage.LinkAndMotorOk();
    }
    bool MoveToLimit(int axis) override {
        m_stage.MoveToLimit(axis, false);
        return m_stage.LinkAndMotorOk();
    }
    bool ResetStage(int axis) override {
        // The reset takes its axis from a member counted from 0, so axis 1..3 becomes 0..2.
        m_stage.m_iHomeAxis = axis - 1;
        m_stage.ResetStage();
        return m_stage.LinkAndMotorOk();
    }

private:
    StageController m_stage;
};
}  // namespace

MacroStageFactory StageControllerStages() {
    return [](int model) -> std::unique_ptr<MacroStage> { return std::make_unique<ControllerStage>(model); };
}

CMotmacro::CMotmacro(MacroStageFactory stages) : Dialog(0, "Macro Command", 207, 338), m_stages(stages ? std::move(stages) : StageControllerStages()) {
    int o = 0;
    AddControl("Macro Command &Editor:", -1, ControlKind::Static);
    AddMultiLine(kEditor, &m_strText, ++o, false, kMaxText);
    AddText("Execution Status: ", kStatus, &m_strStatus, ++o).readOnly = true;
    AddText("For...Next:  Loop Left:", kLoopLeft, &m_strLoopLeft, ++o).readOnly = true;
    AddButton("&Read", kRead);
    AddButton("&Save", kSave);
    AddButton("Run &Macro", kRun);
    AddButton("S&top Macro", kStop);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("Help", kHelp);
}

void CMotmacro::OnCommand(int id) {
    switch (id) {
    case kRead: OnRead(); break;
    case kSave: OnSave(); break;
    case kRun: OnRunMacro(); break;
    case kStop: OnStopMacro(); break;
    default: break;
    }
}

void CMotmacro::OnOK() {
    // A run that is pumping messages in Delay still has OnRunMacro on the call stack, using this
    // dialog's members, so the window must not close until the run has ended.
    if (m_bRunning) return ReportError(25);
    Dialog::OnOK();
}

void CMotmacro::OnCancel() {
    if (m_bRunning) return ReportError(25);
    Dialog::OnCancel();
}

void CMotmacro::ReportError(int code, double lo, double hi) {
    MessageBeep(0);
    std::string text = motormacro::ErrorText(code);
    if (code == 1 || code == 3) {
        motormacro::CheckResult r;
        r.code = code;
        r.line = m_nLine;
        r.range = {lo, hi};
        text = motormacro::ErrorText(r);
    }
    ShowMessage(text, "Macro Error", MB_OK | MB_ICONWARNING);
}

void CMotmacro::ShowStatus(const std::string& s) {
    m_strStatus = s;
    SetDlgItemText(kStatus, s);
}

bool CMotmacro::ReadMacroFile(const std::string& path, const std::string& ext) {
    using macrofile::ReadError;
    macrofile::ReadRules rules;
    rules.limit = kMaxText;
    // A macro is taken whole or not at all: a text cut at the editor's limit, at a zero byte
    // or at an .mcr count short of the text, or lines ended by a carriage return alone (read
    // as one line), would run something else than was written.
    rules.refuseZeroByte = true;
    rules.exactCount = true;
    const auto report = [&path](ReadError e, size_t at) {
        if (e == ReadError::BadCount)
            ShowMessage(Format(MacroTexts::kFileShort, path.c_str()), "Error", MB_OK);
        else if (e == ReadError::TooLong)
            ShowMessage(Format(kFileTooLong, path.c_str()), "Error", MB_OK);
        else if (e == ReadError::ZeroByte)
            ShowMessage(Format(MacroTexts::kFileZeroByte, path.c_str(), at), "Error", MB_OK);
        else
            ShowMessage("Can not open file for read.", "Error", MB_OK);
    };
    const std::optional<std::string> text = macrofile::Read(path, EqualsNoCase(ext, "mcr"), rules, report);
    if (!text) return false;
    if (const size_t cr = motormacro::LoneCarriageReturn(*text); cr != std::string::npos) {
        const long line = 1 + std::count(text->begin(), text->begin() + long(cr), '\n');
        ShowMessage(Format(kFileLoneReturn, path.c_str(), line), "Error", MB_OK);
        return false;
    }
    m_strText = *text;
    SetDlgItemText(kEditor, m_strText);
    return true;
}

void CMotmacro::OnRead() {
    FileChoice choice;
    choice.title = "Open";
    choice.filters = kReadFilter;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string ext = ExtensionOf(answer.paths[0]);
    if (!EqualsNoCase(ext, "mcr") && !EqualsNoCase(ext, "txt")) return ReportError(7);
    ReadMacroFile(answer.paths[0], ext);
}

void CMotmacro::OnSave() {
    if (m_bRunning) return ReportError(25);
    const std::string text = GetDlgItemText(kEditor).substr(0, kMaxText);
    FileChoice choice;
    choice.title = "Save As";
    choice.filters = kSaveFilter;
    choice.defaultExt = "mcr";
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty() || answer.paths[0].empty()) return;
    std::string path = answer.paths[0];
    const std::string ext = ExtensionOf(path);
    if (ext.empty()) {
        path += ".mcr";
        // The name was chosen without .mcr, so an existing file of the completed name is one the
        // user did not pick: it is refused, not overwritten.
        if (Locations::FileExists(path)) return ReportError(9);
    } else if (!EqualsNoCase(ext, "mcr")) {
        return ReportError(8);
    }
    // Written whole under a temporary name: an older, longer file leaves nothing behind.
    if (!macrofile::Write(path, true, text, kMaxText)) ShowMessage("Can not open file for write.", "Error", MB_OK);
}

// Returns true even on a failure, which is passed on through m_bStopRequest; OnRunMacro tests that
// flag right after the line. A factory that gives no stage counts as a failure as well.
bool CMotmacro::Motion(int axis, int kind, double value) {
    std::unique_ptr<MacroStage> stage = m_stages ? m_stages(m_iPanelModel) : nullptr;
    bool ok = stage != nullptr;
    if (ok) {
        switch (kind) {
        case kRelative: ok = stage->MoveRelative(axis, value, m_fMacroSpeed); break;
        case kGoto: {
            // A goto is a relative move by the difference: target 1000 with 400 read back moves by
            // 600. Without a good reading there is no difference to move by, so the move is left
            // out.
            double at = 0;
            ok = stage->ReadPosition(axis, at);
            if (ok) {
                Sleep(5);
                stage->MoveRelative(axis, value - at, m_fMacroSpeed);
            }
            break;
        }
        case kHome: ok = stage->MoveToLimit(axis); break;
        default: ok = stage->ResetStage(axis); break;
        }
    }
    if (!ok) m_bStopRequest = true;
    return true;
}

bool CMotmacro::Delay(double seconds) {
    // A fraction of a second is waited as well: "delay: 0.5" means half a second.
    if (m_bStopRequest) return false;
    const uint32_t start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps past 32 bits: from 0xFFFFFF00
    // to 0x100 is 512 ms.
    auto remaining = [&] { return seconds - double(GetTickCount() - start) / 1000.0; };
    double outer = remaining();
    // The inner loop polls about every millisecond until a tenth of a second has gone or the time
    // is up, then the outer one renews the countdown: a wait of 0.5 s shows about five updates.
    while (outer > 0) {
        double now = outer;
        do {
            PumpMessages();
            if (m_bStopRequest) return true;
            Sleep(1);
            now = remaining();
        } while (now > outer - 0.1 && now > 0);
        outer = remaining();
        ShowStatus(Format("%s --- %.1f ", m_szStatusLine.c_str(), std::max(outer, 0.0)));
    }
    return true;
}

bool CMotmacro::ExecuteLine(const std::string& raw) {
    const motormacro::Line l = motormacro::Prepare(raw);
    switch (l.kind) {
    case Keyword::X: return Motion(1, kRelative, l.value);
    case Keyword::Y: return Motion(2, kRelative, l.value);
    case Keyword::Z: return Motion(3, kRelative, l.value);
    case Keyword::XGoto: return Motion(1, kGoto, l.value);
    case Keyword::YGoto: return Motion(2, kGoto, l.value);
    case Keyword::ZGoto: return Motion(3, kGoto, l.value);
    case Keyword::XHome: return Motion(1, kHome, 0);
    case Keyword::YHome: return Motion(2, kHome, 0);
    case Keyword::ZHome: return Motion(3, kHome, 0);
    case Keyword::XReset: return Motion(1, kReset, 0);
    case Keyword::YReset: return Motion(2, kReset, 0);
    case Keyword::ZReset: return Motion(3, kReset, 0);
    case Keyword::Speed: m_fMacroSpeed = float(l.value); return true;
    case Keyword::Delay: return Delay(l.value);
    case Keyword::For:
        if (m_bLoopActive) {
            ReportError(28);
            return false;
        }
        // The small addition keeps a count held just under a whole number, such as 2.9999999, from
        // being cut to 2.
        m_nLoopLeft = int(l.value + 0.001);
        // m_bLoopStart tells OnRunMacro to remember the next line as the start of the loop body;
        // m_bLoopActive stays set until the last Next.
        m_bLoopActive = m_bLoopStart = true;
        SetDlgItemText(kLoopLeft, m_strLoopLeft = Format("%d", m_nLoopLeft));
        return true;
    case Keyword::Next:
        // With "for: 3" the count goes 2, 1, 0, so two jumps back give three passes. The test
        // before the decrement keeps the smallest int from overflowing.
        if (m_nLoopLeft > std::numeric_limits<int>::min()) --m_nLoopLeft;
        m_bLoopBack = true;
        // A count below 1 ends the loop like a count of 1, never runs on for billions of passes.
        if (m_nLoopLeft <= 0) m_bLoopActive = m_bLoopBack = false;
        SetDlgItemText(kLoopLeft, m_strLoopLeft = Format("%d", m_nLoopLeft));
        return true;
    case Keyword::End: m_bStopRequest = true; return true;
    default: return true;  // beep, blank and comment lines
    }
}

void CMotmacro::OnRunMacro() {
    if (m_bRunning) return ReportError(25);
    const std::string text = GetDlgItemText(kEditor).substr(0, kMaxText);
    const motormacro::CheckResult check = motormacro::Check(text);
    if (check.code) {
        m_nLine = check.line;
        MessageBeep(0);
        ShowMessage(motormacro::ErrorText(check), "Macro Error", MB_OK | MB_ICONWARNING);
        return;
    }
    // Stop may have been pressed with no macro running, which leaves m_bStopRequest set; without
    // this reset the new run would end before its first line.
    m_bLoopActive = m_bStopRequest = m_bLoopStart = m_bLoopBack = false;
    m_bRunning = true;
    m_nLine = 0;
    const std::vector<std::string> lines = motormacro::SplitLines(text);
    size_t next = 0, loopNext = 0;
    int loopLine = 0;
    for (;;) {
        if (m_bLoopStart) loopNext = next, loopLine = m_nLine;
        if (m_bLoopBack && m_bLoopActive) next = loopNext, m_nLine = loopLine;
        if (next >= lines.size()) break;
        std::string line = lines[next++];
        ++m_nLine;
        line = motormacro::Prepare(line).text;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (m_bStopRequest) break;
        m_szStatusLine = Format("Line %d: %s", m_nLine, line.substr(0, 80).c_str());
        ShowStatus(m_szStatusLine + std::string(23, ' '));
        // Cleared before the line runs, so both flags tell only what this line asked for; left
        // set, a Next would jump back again after the following line.
        m_bLoopStart = m_bLoopBack = false;
        if (!ExecuteLine(line) || m_bStopRequest) break;
        // A Next in the last line leaves next at the end although the loop goes on, so the end of
        // the text stops the run only when no jump back is pending.
        if (next >= lines.size() && !(m_bLoopBack && m_bLoopActive)) break;
    }
    // Cleared before the box, so the run already counts as ended while it is open.
    m_bStopRequest = m_bRunning = false;
    ShowMessage("Macro command ends.", "Info", MB_OK);
    ShowStatus(std::string(30, ' '));
    SetDlgItemText(kLoopLeft, m_strLoopLeft = std::string(9, ' '));
}
