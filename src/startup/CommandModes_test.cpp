// Every command of a window's command table, in every mode and data state a user meets: a
// command offered acts (something the user sees, or the program holds, changes), and a command
// greyed says why in words. Dialogs are dismissed as with Esc, and a dismissed dialog leaves no
// mode behind.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DocEngines.h"
#include "app/ProgramModes.h"
#include "catalogue/TechniqueId.h"
#include "datafile/FileCommands.h"
#include "platform/Clock.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "testing/DocTestFixture.h"

namespace {
using namespace AppIds;

enum class State { EmptyWindow, DataShown, HeldData, Overlay, Run, Macro, CircuitEditor, CvFit, Simulation };
constexpr State kStates[] = {State::EmptyWindow, State::DataShown, State::HeldData,
                             State::Overlay,     State::Run,       State::Macro,
                             State::CircuitEditor, State::CvFit,   State::Simulation};

const char* NameOf(State s) {
    static const char* const names[] = {"empty window", "data shown", "held data", "overlay", "run",
                                        "macro", "circuit editor", "CV fit", "simulation"};
    return names[int(s)];
}

// States in which no mode is on before the command: a mode on after it was left behind.
bool StartsWithoutMode(State s) {
    return s == State::EmptyWindow || s == State::DataShown || s == State::HeldData ||
           s == State::Overlay;
}

std::string DataFile(const char* name) {
    const std::string here = QEL_SOURCE_DIR "/src/startup/CommandModes_test.cpp";
    return here.substr(0, here.rfind("/src/")) + "/testdata/datafile/" + name;
}

// What a user or the program could notice of a command: the boxes, dialogs and choosers shown,
// what the main window was told, a view asked to repaint, work posted, the modes, the run's
// control flags, the document's display state and the command's own check mark.
struct Noticed {
    std::vector<long> values;
    std::vector<std::string> texts;
    bool operator==(const Noticed&) const = default;
};

class CommandModesTest : public DocFixture {
protected:
    // A window in the state, with a view that records repaint requests.
    std::unique_ptr<CEcDoc> Arrange(State state) {
        ResetProcess();
        auto doc = std::make_unique<CEcDoc>();
        EXPECT_EQ(doc->Initialize(), 1);
        CEcDoc& d = *doc;
        auto open = [&](const char* name) {
            const std::string path = Home() + "/" + name;
            std::filesystem::copy_file(DataFile(name), path,
                                       std::filesystem::copy_options::overwrite_existing);
            EXPECT_EQ(OnOpenDocument(d, path), 1) << name;
            return path;
        };
        switch (state) {
            case State::EmptyWindow:
                break;
            case State::DataShown:
            case State::Macro:
            case State::CvFit:
                open("cv-1000.bin");
                break;
            case State::HeldData:
                // CA data shown, then CV chosen for the next run.
                open("ca-run.bin");
                d.NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::Cv;
                d.SetDefaultParameters();
                break;
            case State::Overlay: {
                const std::string path = open("cv-1000.bin");
                d.m_overlayFiles = {path};
                d.m_nDisplayMode = 1;
                break;
            }
            case State::Run:
                open("cv-1000.bin");
                d.m_bRunning = 1;
                Modes().Enter(Mode::Busy);
                break;
            case State::CircuitEditor:
                open("imp-run.bin");
                d.m_nSimToolbarMode = 1;
                Modes().EnterCircuitEditor();
                break;
            case State::Simulation:
                open("cv-1000.bin");
                // A CV simulation runs as a run does, in the view's pass.
                d.m_bSimulating = d.m_bRunning = 1;
                Modes().Enter(Mode::Busy);
                break;
        }
        if (state == State::Macro) Modes().Enter(Mode::Macro);
        if (state == State::CvFit) {
            Modes().Enter(Mode::CvFit);
            EnginesOf(d).m_cvFit->m_bFitting = 1;
            EnginesOf(d).m_cvFit->m_bStopRequest = 0;
        }
        g_nCurrentTechnique = d.m_setup.TechniqueId;
        m_view = std::make_unique<OffscreenViewSurface>();
        ViewsOf(d).AddView(m_view.get());
        ResetWitnesses();
        return doc;
    }

    // Back at a program's start between cases: no mode, no flag, a fresh Ui and frame log.
    void ResetProcess() {
        ClearPostedCalls();
        Modes().LeaveAll();
        g_bStopRun = g_bPauseRun = g_bReverseScan = g_bZeroCurrent = g_bZeroTime = 0;
        g_bSkipWait = g_bMacroStopRequest = g_bReverseAllowed = 0;
        g_bAllChannels = 0;
        g_nChannel = 1;
        g_bRefreshOnIdle = g_bEditMechanismPending = g_bSyncToolbarOnPaint = 0;
        g_bCopyToClipboard = 0;
    }
    void ResetWitnesses() {
        ui.reset();
        ui = std::make_unique<ScriptedUi>();
        frame.commands.clear();
        frame.statusPanes.clear();
        frame.refreshes = frame.restores = 0;
        ClearPostedCalls();
    }

    Noticed Notice(const CEcDoc& d, int id) {
        Noticed n;
        const ScriptedUi& u = *ui;
        CommandState s;
        d.Commands().QueryState(id, s);
        n.values = {long(u.events.size()), long(u.dialogs.size()), long(u.boxes.size()),
                    long(u.fileChoices.size()), long(u.popups.size()), long(u.helpCalls.size()),
                    long(u.printJobs.size()), long(u.clipboardImages), long(u.mainWindowCopies),
                    long(u.modeless.size()), long(u.colorRequests.size()), long(u.fontRequests.size()),
                    long(u.beeps.size()), long(frame.commands.size()), long(frame.refreshes),
                    long(frame.restores), long(frame.windows.size()), m_view->PassPending() ? 1 : 0,
                    long(PostedCallCount()), Modes().EditorHasMouse() ? 1 : 0, g_bStopRun,
                    g_bPauseRun, g_bReverseScan, g_bZeroCurrent, g_bZeroTime, g_bSkipWait,
                    g_bMacroStopRequest, g_bAllChannels, g_nChannel, g_bRefreshOnIdle,
                    g_bEditMechanismPending, g_bSyncToolbarOnPaint, g_bCopyToClipboard,
                    d.m_bRunning, d.m_bSimulating, d.m_bBatchRun, d.m_nDisplayMode, d.m_bZoomMode,
                    d.m_nManualResultsMode, d.m_bProbeStatus, d.m_bBatchStopRequest,
                    d.m_bRunStopped, EnginesOf(d).m_cvFit->m_bStopRequest, s.checked};
        for (int m = 0; m < kModeCount; ++m) n.values.push_back(Modes().Depth(Mode(m)));
        n.texts = {u.clipboardText, frame.windowText};
        for (const std::string& pane : frame.statusPanes) n.texts.push_back(pane);
        return n;
    }

    std::unique_ptr<OffscreenViewSurface> m_view;
};

// One row of the findings: a command in a state that broke a rule.
struct Finding {
    State state;
    int id;
    std::string menuPath, what;
};

std::string Describe(const std::vector<Finding>& found) {
    std::string text;
    for (const Finding& f : found)
        text += std::string(NameOf(f.state)) + " | " + f.menuPath + " (" + std::to_string(f.id) +
                "): " + f.what + "\n";
    return text;
}

TEST_F(CommandModesTest, EveryCommandOfferedActsAndEveryCommandGreyedSaysWhy) {
    std::vector<int> ids;
    {
        auto probe = Arrange(State::EmptyWindow);
        for (const CommandEntry& e : probe->Commands().Entries())
            if (e.handler || e.update) ids.push_back(e.id);
    }
    ASSERT_GT(ids.size(), 100u);

    std::vector<Finding> found;
    int offered = 0, greyed = 0, elsewhere = 0;
    for (State state : kStates) {
        for (int id : ids) {
            auto doc = Arrange(state);
            CEcDoc& d = *doc;
            const CommandEntry* e = d.Commands().Find(id);
            CommandState s;
            d.Commands().QueryState(id, s);
            if (!s.enabled) {
                ++greyed;
                if (s.reason.empty()) found.push_back({state, id, e->menuPath, "greyed without a reason"});
                // Given anyway (a macro, an accelerator), it says that reason.
                const size_t boxes = ui->boxes.size();
                d.Commands().Invoke(id);
                if (ui->boxes.size() != boxes + 1 || (!s.reason.empty() && ui->boxes.back().text != s.reason))
                    found.push_back({state, id, e->menuPath, "given while greyed, did not say why"});
                continue;
            }
            if (!e->handler) {
                ++elsewhere;  // the frame or the application handles it
                continue;
            }
            ++offered;
            const Noticed before = Notice(d, id);
            d.Commands().Invoke(id);
            if (Notice(d, id) == before) found.push_back({state, id, e->menuPath, "offered, did nothing"});
            if (StartsWithoutMode(state) && id != ID_CONTROL_RUNEXPERIMENT && Modes().AnyOn())
                found.push_back({state, id, e->menuPath, "left a mode on"});
            ViewsOf(d).RemoveView(m_view.get());
            ResetProcess();
        }
    }
    ResetWitnesses();  // the dismissed dialogs were meant to go unanswered
    EXPECT_TRUE(found.empty()) << found.size() << " of " << ids.size() * std::size(kStates)
                               << " cases:\n"
                               << Describe(found);
    RecordProperty("commands", int(ids.size()));
    RecordProperty("offered", offered);
    RecordProperty("greyed", greyed);
    RecordProperty("elsewhere", elsewhere);
    std::printf("%zu commands x %zu states: %d offered, %d greyed, %d handled elsewhere\n",
                ids.size(), std::size(kStates), offered, greyed, elsewhere);
}

}  // namespace
