// The macro runner and its three starts: the editor, the start-up file and the idle road
// (which steps lines through the interpreter itself).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "app/AskRule.h"
#include "app/AppIds.h"
#include "app/DataStatus.h"
#include "app/DocHost.h"
#include "app/EcApp.h"
#include "app/MacroLog.h"
#include "app/NoteMarks.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"
#include "datafile/FileCommands.h"
#include "datafile/RecordReader.h"
#include "macro/Macro.h"
#include "macro/MacroActions.h"
#include "macro/MacroCommands.h"
#include "macro/MacroKeptCopy.h"
#include "macro/MacroTexts.h"
#include "run/DocRunTexts.h"
#include "run/RunEnd.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

bool MacroStopRequested(const CEcDoc& doc) {
    return doc.m_bRunStopped || g_bMacroStopRequest;
}

namespace {
bool AnyLoopRepeats(const MacroState& m) {
    for (int slot = 0; slot < kMacroLoopSlots; ++slot)
        if (m.loopRepeat[slot] && m.loopActive[slot]) return true;
    return false;
}

// The text that the editor shows: without the one line feed that closing the editor added.
std::string EditorText(const std::string& macroText) {
    const size_t n = macroText.size();
    if (n && macroText[n - 1] == '\n' && (n < 2 || macroText[n - 2] != '\r'))
        return macroText.substr(0, n - 1);
    return macroText;
}
}  // namespace

void AddMacroCommands(CEcDoc& doc) {
    if (CommandEntry* e = doc.Commands().Find(AppIds::ID_CONTROL_MACROCOMMAND)) {
        e->handler = [&doc] { OnControlMacrocommand(doc); };
        e->update = [&doc](CommandState& s) { OnUpdateControlMacrocommand(doc, s); };
    }
}

// A second macro would work on the running macro's state: the command waits for its end.
void OnUpdateControlMacrocommand(CEcDoc& doc, CommandState& s) {
    s.Enable(!doc.m_bRunning && !Modes().Is(Mode::Macro));
}

void OnControlMacrocommand(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_MACROCOMMAND)) return;
    CMacro dlg;
    g_bStopRun = 0;
    doc.m_bRunFailed = 0;
    doc.m_bRunStopped = 0;
    doc.m_macro.testFlag = 0;
    dlg.m_strText = EditorText(g_strMacroText);
    dlg.SetFolder(g_strDataFolder);
    if (dlg.DoModal() != IDOK) return;
    g_strMacroText = dlg.m_strText + "\n";
    doc.m_macro.baseFolder = g_strDataFolder;
    doc.m_macro.baseFolderSet = dlg.m_bRun != 0;
    g_strDataFolder = dlg.m_strFolder;
    if (dlg.m_bRun) RunMacro(doc);
}

namespace {

// A start with "Save retrieve data during run" on takes the last run in the run log back
// into its window (it may be a run a killed program left unfinished); the macro's first run
// would write over that log. Nobody is there to save it: it is kept as a data file named for
// what it is and when it ran, and the log says so. False when it could not be kept: the
// macro must then not run, and the run log still holds the run.
bool KeepRetrievedRun(CEcDoc& doc) {
    using namespace MacroTexts;
    if (doc.m_strDataName != DataFileTexts::kRetrievedName || doc.m_bDataSaved ||
        doc.m_data.PointCount <= 0)
        return true;
    const EcParamBlock& d = doc.m_data;
    const std::string base =
        Locations::InFolder(Format(kRetrievedFileFormat, d.DateTime1, d.DateTime2, d.DateTime3,
                                   d.DateTime4, d.DateTime5, d.DateTime6, doc.m_strTechShortName.c_str()));
    // The name says when the run began and which technique it was: a copy kept before also
    // holds its points, each as the log holds it.
    auto holdsThisRun = [&doc](const std::string& path) {
        CDataFile kept;
        if (CurrentRecordReader().ReadRecord(path, kept) != 1) return false;
        const int n = doc.m_data.PointCount;
        return kept.m_data.PointCount == n && kept.m_rawY.size() >= size_t(n) &&
               std::equal(kept.m_rawY.begin(), kept.m_rawY.begin() + n, doc.AcqY(),
                          [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; });
    };
    bool keptBefore = false;
    const std::string name = KeptCopyName(base, keptBefore, holdsThisRun);
    if (name.empty()) {
        ShowMessage(Format(kRetrievedNotKept, base.c_str(),
                           AfxGetApp()->GetRunStateFilePath().c_str()),
                    kCaptionMacroError, MB_OK | MB_ICONWARNING);
        return false;
    }
    // An earlier start that could not run its macro kept this same run already.
    if (keptBefore) {
        ShowMessage(Format(kRetrievedKeptBefore, name.c_str()), kCaptionInform, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // The run log keeps a run's settings and points, not what the run's end adds: the file
    // says the data are an experiment's, and that they came back from the log with their end
    // unknown. The mark stays out of the document's note, which the macro's runs carry on.
    doc.NextRunParams(SetupWriter::MacroLine).SourceExperiment =
        doc.DataSetParams(DataSetWriter::MacroLine).SourceExperiment = 1;
    const std::string note = doc.m_strNote;
    NoteMarks::Append(doc.m_strNote, kRetrievedMark);
    doc.m_strSavePath = name;
    doc.m_nSaveMode = 2;
    const int saved = SaveDataAs(doc);
    doc.m_strNote = note;
    if (saved != 1) {
        ShowMessage(Format(kRetrievedNotKept, name.c_str(), AfxGetApp()->GetRunStateFilePath().c_str()),
                    kCaptionMacroError, MB_OK | MB_ICONWARNING);
        return false;
    }
    doc.m_strDataName = DataFileDoc::FileTitleOf(name);
    doc.SetTitle(DataFileDoc::FileNameOf(name));
    doc.SetPathName(name);
    doc.m_bTitlePending = 0;
    doc.UpdateAllViews();
    ShowMessage(Format(kRetrievedKept, name.c_str()), kCaptionInform, MB_OK | MB_ICONINFORMATION);
    return true;
}
}  // namespace

int RunMacroFile(CEcDoc& doc, const std::string& path) {
    if (Modes().Is(Mode::Macro) || g_bTerminateRequest) return 0;
    g_bStopRun = 0;
    doc.m_bRunFailed = 0;
    doc.m_bRunStopped = 0;
    doc.m_macro.testFlag = 0;
    CMacro macro;
    macro.SetFolder(g_strDataFolder);
    // A file not read whole runs nothing, and the macro text stays as it was.
    if (!macro.ReadMacroFile(path, CMacro::IsMcrPath(path) ? "mcr" : "txt", 0)) return 0;
    // The checks of the dialog's Run Macro: nobody watches this road, and a loop left open
    // would run its body once without a word.
    if (!macro.CheckAllLines(macro.m_strText) || !macro.CheckLoops(macro.m_strText) ||
        !macro.CheckSubroutines(macro.m_strText))
        return 0;
    if (!KeepRetrievedRun(doc)) return 0;
    g_strMacroText = macro.m_strText + "\n";
    doc.m_macro.baseFolder = g_strDataFolder;
    doc.m_macro.baseFolderSet = true;
    g_strDataFolder = macro.m_strFolder;
    RunMacro(doc);
    return 1;
}

namespace {
// A run that failed or ended early, or a stop, ended the macro: said after the run's own
// words, which the status bar showed last (an unattended start logs it too). A keyword
// that refused its line has said so already.
void SayWhyRunEndedMacro(const CEcDoc& doc) {
    using namespace MacroTexts;
    if (!doc.m_bRunFailed && !MacroStopRequested(doc)) return;
    std::string end = RunEndText(doc);
    // A request to end the program (TERM, a closed terminal) stops the run as Stop does; the
    // log says it was not the user at the window.
    if (g_bTerminateRequest) {
        const std::string stopped = DocRunText::kEndStopped;
        if (const size_t at = end.find(stopped); at != std::string::npos)
            end.replace(at, stopped.size(), kEndRequested);
    }
    std::string why = !end.empty()            ? end
                      : doc.m_bRunFailed      ? std::string(kRunDidNotStart)
                      : g_bTerminateRequest   ? std::string(kEndRequested) + "."
                                              : std::string(kStopAsked);
    // Unattended, the run's own word (a failed link) is what the status bar showed last.
    const std::string said = LastUnattendedMessage();
    if (end.empty() && !said.empty()) why += " (" + said + ")";
    const std::string text = Format(kTerminatedAt, doc.m_strMacroLine.c_str(), why.c_str());
    if (IsUnattendedStart()) ShowMessage(text, kCaptionMacroError, MB_OK | MB_ICONWARNING);
    else ShowDataStatus(doc, text);
}
}  // namespace

void RunMacro(CEcDoc& doc) {
    if (Modes().Is(Mode::Macro) || g_bTerminateRequest) return;
    MacroState& m = doc.m_macro;
    Modes().Enter(Mode::Macro);
    g_bMacroStopRequest = 0;
    m.overwrite = 0;
    for (int slot = 0; slot < kMacroLoopSlots; ++slot) {
        m.loopActive[slot] = m.loopStart[slot] = m.loopRepeat[slot] = 0;
        m.loopPos[slot] = 0;
    }
    m.callFlag = m.returnFlag = 0;
    ForgetRunEnd(doc);  // an earlier run's end is not this macro's
    m.text = g_strMacroText;
    m.mainPos = 0;
    m.subsIndexed = false;
    if (!m.baseFolderSet) m.baseFolder = g_strDataFolder;

    // Ended before its last line by anything but an "end" line: a refusal, an error, a stop.
    bool cutShort = false;
    // One line of the text at `pos`, up to its line feed (or the rest of the text), pumped
    // and executed. Returns 0 when the macro ends.
    auto step = [&](size_t& pos) {
        const size_t lf = m.text.find('\n', pos);
        const size_t end = lf == std::string::npos ? m.text.size() : lf;
        doc.m_strMacroLine.assign(m.text, pos, end - pos);
        pos = lf == std::string::npos ? end : lf + 1;
        PumpMessages();
        if (MacroStopRequested(doc) || !ExecuteMacroLine(doc) || MacroStopRequested(doc)) {
            cutShort |=
                MacroStopRequested(doc) || !EqualsNoCase(m.keyword, MacroTexts::kEndKeyword);
            return 0;
        }
        return 1;
    };

    for (;;) {
        for (int slot = 0; slot < kMacroLoopSlots; ++slot)
            if (m.loopStart[slot]) m.loopPos[slot] = m.mainPos;
        for (int slot = 0; slot < kMacroLoopSlots; ++slot)
            if (m.loopRepeat[slot] && m.loopActive[slot]) m.mainPos = m.loopPos[slot];
        m.callLevel = 0;
        if (m.text.find('\n', m.mainPos) == std::string::npos) {
            // The last line, with no line feed after it: a loop may still send us back.
            step(m.mainPos);
            if (!MacroStopRequested(doc) && AnyLoopRepeats(m)) continue;
            break;
        }
        if (!step(m.mainPos)) break;
        if (!m.callFlag) continue;

        // Subroutines: lines of the current call level until its "ret" brings the level
        // back to 0; a call inside raises it.
        bool ended = false;
        while (!ended && m.callLevel > 0) {
            m.callFlag = 0;
            size_t& pos = m.callPos[m.callLevel];
            const bool lastPiece = m.text.find('\n', pos) == std::string::npos;
            if (lastPiece && pos >= m.text.size()) {
                // The text ended inside the subroutine: no "ret" will come.
                ShowMacroError(MacroTexts::kSubRetNotPaired);
                ended = cutShort = true;
                break;
            }
            if (!step(pos)) {
                ended = true;
                break;
            }
            // A loop inside the subroutine repeats there, as one in the main text does: run
            // once, its passes would be lost without a word.
            bool repeated = false;
            for (int slot = 0; slot < kMacroLoopSlots; ++slot)
                if (m.loopStart[slot]) m.loopPos[slot] = pos;
            for (int slot = 0; slot < kMacroLoopSlots; ++slot)
                if (m.loopRepeat[slot] && m.loopActive[slot]) pos = m.loopPos[slot], repeated = true;
            if (m.callFlag) continue;
            if (m.returnFlag) {
                m.returnFlag = 0;
                --m.callLevel;
            } else if (lastPiece && !repeated) {
                ShowMacroError(MacroTexts::kSubRetNotPaired);
                ended = cutShort = true;
            }
        }
        if (ended) break;
    }

    SayWhyRunEndedMacro(doc);
    // Nobody watched an unattended macro: its log says how it ended, also when all went well.
    if (IsUnattendedStart())
        LogMacroEnd(cutShort || doc.m_bRunFailed
                        ? Format(MacroTexts::kMacroCutShort, doc.m_strMacroLine.c_str())
                        : std::string(MacroTexts::kMacroCompleted),
                    MacroTexts::kCaptionMacroEnd);
    g_bStopRun = 0;
    doc.m_bRunFailed = 0;
    doc.m_bRunStopped = 0;
    m.baseFolderSet = false;
    g_bMacroStopRequest = 0;
    Modes().Leave(Mode::Macro);
    // Exit waited for the macro: the document is no longer in use, the window may close.
    if (g_bExitAfterMacro) {
        g_bExitAfterMacro = 0;
        PostToEventLoop([] {
            if (FrameLink* frame = CurrentDocHost().Frame())
                frame->SendCommand(AppIds::ID_APP_EXIT);
        });
    }
}
