// The idle work of the program, done by the state rule of Graphics/Present Data Plot (its
// toolbar button is asked at every idle pass): technique copy, pending refresh, status pane,
// titles, and the unattended macro of one model.
#include <cstring>
#include <string>

#include "app/RuleTexts.h"
#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "app/DataStatus.h"
#include "app/DocHooks.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "catalogue/TechniqueId.h"

int g_bRefreshOnIdle = 0;
int g_nIdleMacroRuns = 0;
int g_bLinkExchangeActive = 0;
int g_bProgramClosing = 0;

namespace {
constexpr int kIdleMacroModel = 2990;
constexpr uint32_t kIdlePortCheckMs = 1000;
constexpr size_t kIdleMacroBuffer = 1024;

// One macro line through the macro folder (0 without one).
int ExecuteMacroLine(CEcDoc& doc) {
    const auto execute = TheMacroHooks().executeLine;
    return execute ? execute(doc) : 0;
}
}  // namespace

std::string ModelDisplayName(int model) {
    for (const AppTexts::ModelName& m : AppTexts::kModelNames)
        if (m.model == model) return m.name;
    return AppTexts::kUnknownModelName;
}

std::string MainWindowTitle(int model, int letter) {
    std::string name = ModelDisplayName(model);
    const size_t b = name.find(' ');
    // A name without a blank, or starting with one, has no version letter to change.
    if (b == std::string::npos || b == 0) return name;
    if (letter == 0)
        name.erase(b - 1, 1);
    else if (letter >= 1 && letter <= 7 && !(letter == 3 && model == 2925))
        name[b - 1] = char('A' + letter - 1);
    return name;
}

// The idle macro of model 2990: "qel2990.mcr" in the program folder, a 32-bit length and the
// text. A length above 1023 or past the file's end does nothing. The repeated runs end when
// the user stops a run, a run cannot be started, or the program closes.
static void RunIdleMacro(CEcDoc& doc) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(Locations::InFolder(AppTexts::kIdleMacroFile), bytes)) return;
    BinaryReader in(std::move(bytes));
    const uint32_t length = in.U32();
    if (!in.ok() || length >= kIdleMacroBuffer || length > in.Remaining()) return;
    std::string text(length, '\0');
    if (length && !in.Bytes(text.data(), length)) return;
    text.resize(std::strlen(text.c_str()));

    doc.m_bForActive = 0;
    doc.m_nMacroLineNumber = 0;
    std::string remaining = text, body;
    for (;;) {
        if (doc.m_bForStart) body = remaining;
        if (doc.m_bForRepeat && doc.m_bForActive) remaining = body;
        const size_t lf = remaining.find('\n');
        ++doc.m_nMacroLineNumber;
        if (lf != std::string::npos) {
            doc.m_strMacroLine = remaining.substr(0, lf);
            remaining.erase(0, lf + 1);
            PumpMessages();
            if (doc.m_bRunStopped || !ExecuteMacroLine(doc) || doc.m_bRunStopped) break;
        } else {
            doc.m_strMacroLine = remaining;
            PumpMessages();
            ExecuteMacroLine(doc);
            if (doc.m_bForRepeat && doc.m_bForActive && !body.empty()) {
                remaining = body;
                continue;
            }
            break;
        }
    }
    doc.NextRunParams(SetupWriter::MacroLine).TechniqueId = TechniqueId::Swv;
    doc.m_nBaselineFitMode = 1;
    for (;;) {
        ++g_nIdleMacroRuns;
        if (!doc.Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT)) break;
        // A run that was not armed, or that no view started, ends the repetition too.
        if (!doc.m_bRunning) break;
        PumpMessages();
        if (doc.m_bRunning) {
            doc.m_bRunning = 0;
            Modes().Leave(Mode::Busy);
            break;
        }
        if (doc.m_bRunStopped || doc.m_bRunFailed || g_bProgramClosing) break;
    }
}

void CEcDoc::OnUpdateGraphicsPresentdataplot(CommandState& s) {
    // 1. The unattended macro of one model (not this build's).
    if (m_setup.InstrumentModel == kIdleMacroModel && g_nIdleMacroRuns < 1) RunIdleMacro(*this);

    // 2.-3.
    g_nCurrentTechnique = m_setup.TechniqueId;
    if (g_bRefreshOnIdle) {
        UpdateAllViews();
        g_bRefreshOnIdle = 0;
        if (auto present = TheDocDataHooks().presentDataPlot) present(*this);
    }

    // 4.-5. Status pane: technique, electrode mode and, on request, the port check. The port
    // is left alone during a run, a batch or any exchange, and checked at most once a second.
    std::string status = m_strTechShortName + (g_bFourElectrodeMode ? AppTexts::kFourElectrode
                                                                    : AppTexts::kThreeElectrode);
    if (g_bCheckComIdle) {
        const uint32_t now = GetTickCount();
        const bool quiet = !m_bRunning && !Modes().Is(Mode::Busy) && !g_bLinkExchangeActive;
        if (quiet && (!m_bIdlePortChecked || now - m_nIdlePortTick >= kIdlePortCheckMs)) {
            Sleep(1);
            // A window opened since the last pass leaves a one-shot skip that this open
            // spends without touching the port: the link stays as it was, and the real
            // probe is the next pass (else the pane reads "No COM" until then).
            const int skipping = g_bSkipNextPortOpen;
            const int linkBefore = g_bLinkOK;
            m_bShowErrors = 0;
            g_bLinkOK = 0;
            if (auto open = ThePortHooks().open) open(*this);
            m_bShowErrors = 1;
            if (skipping) {
                g_bLinkOK = linkBefore;
            } else {
                m_bIdlePortChecked = true;
                m_nIdlePortTick = GetTickCount();
                m_bIdleLinkOK = g_bLinkOK;
            }
        }
        const int ok = m_bIdlePortChecked ? m_bIdleLinkOK : g_bLinkOK;
        status += ok ? AppTexts::kComOk : AppTexts::kNoCom;
    }
    FrameLink* frame = CurrentDocHost().Frame();
    if (frame) frame->SetStatusPaneText(1, status);
    // A word on how the last run ended is about data the document may no longer show.
    ClearStaleDataStatus(*this);

    // 7. A pending title (a finished run).
    if (m_bTitlePending) {
        SetTitle(m_strDataName);
        m_bTitlePending = 0;
    }

    // 8. The main window's title, when it would read otherwise than the window was last given
    // (another instrument, another window frame) or a command asks for it again.
    if (frame) {
        static const FrameLink* titledFrame = nullptr;
        static std::string title;
        const std::string wanted = MainWindowTitle(m_setup.InstrumentModel, g_nModelLetter);
        if (m_bTitleShown != 1 || frame != titledFrame || wanted != title) {
            frame->SetWindowText(wanted);
            titledFrame = frame, title = wanted;
        }
    }
    m_bTitleShown = 1;

    // 9. The command's own state.
    if (m_bRunning)
        s.Refuse(ModeReason(Mode::DocumentRun));
    else if (HasNoData())
        s.Refuse(RuleTexts::kNoData);
    else
        s.Enable(true);
}
