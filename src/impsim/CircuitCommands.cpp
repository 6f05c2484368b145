// The Simulation toolbar's commands: each records a pending mode in the circuit and asks for a
// repaint; the paint does the work. Their state rules keep the toolbar quiet during a fit.
#include <algorithm>
#include <cstring>

#include "app/AppIds.h"
#include "app/RuleTexts.h"
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "app/DocHooks.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "impsim/EditorTexts.h"
#include "impsim/ElementDialogs.h"
#include "impsim/ImpCircuit.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "impsim/CircuitCommands.h"

using namespace impsim;
using namespace impsim::editor;

namespace {
void SendToFrame(int id) {
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SendCommand(id);
}
// The mode covers a fit that is armed but not yet running, the stack test one whose loop is
// running; either one blocks editing.
bool FitBusy() { return Modes().Is(Mode::CircuitFit) != 0 || CImpCircuit::IsFitOnStack(); }

// Sim/Mechanism took the page from the interactive 3-D plot and released its sources. Once the
// editor is closed the window shows again the view the document is set to, built from the data
// it holds now (a simulated spectrum or a fitted curve included); without it the paint would
// draw the 3-D kind as a 2-D plot of nothing it means.
void ShowChosenViewAgain(CEcDoc& doc) {
    // While the editor is still open the page belongs to it, so callers must clear
    // m_nSimToolbarMode first for this to have an effect.
    if (doc.m_nSimToolbarMode) return;
    // The old source is released and its flag cleared before the rule is applied again, so the
    // plot is built from the present data and not from what it held before.
    if (doc.m_bVtkSourceMade) {
        doc.ReleaseZplotSource();
        doc.m_bVtkSourceMade = 0;
    }
    // The plot is rebuilt only for impedance data set to the 3-D view, and only when the shown
    // range holds at least one point.
    const bool zplot = doc.m_data.TechniqueId == TechniqueId::Impedance && doc.m_nGraphWordB == ImpForm::Interactive3DPlot;
    if (zplot && Disp::ShownEnd(doc.m_data) > Disp::FirstShownPoint(doc.m_data))
        if (auto apply = TheDocDataHooks().applyZplotRule) apply(doc);
}

// What a command's state rule asks of the editor.
enum Rule { kNoRule, kIdle, kIdleComplete, kUndo, kRedo, kCut, kClear };

// One row of the command table. AddCircuitCommands turns each row into a handler that sets the
// direction, if any, and then requests the mode, with the state rule built from `rule`.
struct CircuitCommand {
    int id;
    int mode;       // pending mode it sets (0: its own handler)
    int direction;  // move direction it sets first (-1: leaves it)
    Rule rule;
};
// clang-format off
constexpr CircuitCommand kCommands[] = {
    {AppIds::ID_CIRCUIT_UNDO,          kModeUndo,      -1, kUndo},
    {AppIds::ID_CIRCUIT_REDO,          kModeRedo,      -1, kRedo},
    {AppIds::ID_CIRCUIT_MOVE,          kModeMove,      -1, kIdleComplete},
    {AppIds::ID_CIRCUIT_RIGHT,         kModeRight,      1, kNoRule},
    {AppIds::ID_CIRCUIT_LEFT,          kModeLeft,       2, kNoRule},
    {AppIds::ID_CIRCUIT_UP,            kModeUp,         3, kNoRule},
    {AppIds::ID_CIRCUIT_DOWN,          kModeDown,       4, kNoRule},
    {AppIds::ID_CIRCUIT_CLEAR,         kModeClear,     -1, kClear},
    {AppIds::ID_CIRCUIT_CUT,           kModeCut,       -1, kCut},
    {AppIds::ID_CIRCUIT_RESISTANCE,    6,              -1, kIdle},
    {AppIds::ID_CIRCUIT_CAPACITANCE,   7,              -1, kIdle},
    {AppIds::ID_CIRCUIT_INDUCTANCE,    8,              -1, kIdle},
    {AppIds::ID_CIRCUIT_WARBURG,       9,              -1, kIdle},
    {AppIds::ID_CIRCUIT_CPE,           10,             -1, kIdle},
    {AppIds::ID_CIRCUIT_COLECOLE,      31,             -1, kIdle},
    {AppIds::ID_CIRCUIT_COLEDAVIDSON,  32,             -1, kIdle},
    {AppIds::ID_CIRCUIT_OPENFLD,       33,             -1, kIdle},
    {AppIds::ID_CIRCUIT_FLD,           34,             -1, kIdle},
    {AppIds::ID_CIRCUIT_GERISCHER,     35,             -1, kIdle},
};
// Slot 0 is a filler, so that index k is also the offset from kModeModel that RunMode takes as the
// model number.
constexpr int kModelCommands[11] = {0,
    AppIds::ID_CIRCUIT_MODEL1, AppIds::ID_CIRCUIT_MODEL2, AppIds::ID_CIRCUIT_MODEL3,
    AppIds::ID_CIRCUIT_MODEL4, AppIds::ID_CIRCUIT_MODEL5, AppIds::ID_CIRCUIT_MODEL6,
    AppIds::ID_CIRCUIT_MODEL7, AppIds::ID_CIRCUIT_MODEL8, AppIds::ID_CIRCUIT_MODEL9,
    AppIds::ID_CIRCUIT_MODELA};
// The drop-down's entries and the variant each sets.
constexpr int kRearrangeCommands[3][2] = {
    {AppIds::ID_CIRCUIT_REARRANGE3, 0}, {AppIds::ID_CIRCUIT_REARRANGE1, 1},
    {AppIds::ID_CIRCUIT_REARRANGE2, 2}};
// clang-format on
}  // namespace

// Fills in the handlers and state rules of commands already in the document's table. The lambdas
// keep references to the document and to its present circuit object, so both must outlive the
// table entries, and m_circuit must not be replaced after this call.
void AddCircuitCommands(CEcDoc& doc) {
    using namespace AppIds;
    CImpCircuit& c = *doc.m_circuit;
    // A simulation or a fit run by the editor's page hands its curve over as it is made.
    c.m_onResult = [&doc] { StoreImpedanceSimResult(doc); };
    auto on = [&doc](int id, std::function<void()> handler,
                     std::function<void(CommandState&)> rule) {
        // An id the table does not hold is passed over without an error. An empty rule leaves the
        // entry without an update function.
        if (CommandEntry* e = doc.Commands().Find(id)) {
            e->handler = std::move(handler);
            e->update = std::move(rule);
        }
    };
    auto shown = [&doc] {
        return doc.m_setup.TechniqueId == TechniqueId::Impedance && doc.m_nSimToolbarMode;
    };
    // The level is checked before it is used as an index: from 50 on there is nothing older. Below
    // that, a level counts as filled when its element 3 has a kind or it has at least one wire, so
    // an empty circuit stored in the history does not enable undo.
    auto undoable = [&c] {
        const int level = c.m_nHistoryLevel;
        if (level >= 50) return false;
        const CImpCircuit::HistoryLevel& h = c.m_history[level];
        return h.elements[3].kind > 0 || h.wireCount >= 1;
    };
    // Builds the state rule shared by most commands. The order matters: a closed editor is
    // reported before a running fit, and a fit before anything about the circuit itself. Only then
    // is the command enabled, so the cases below need only refuse. kNoRule gives an empty
    // function, which leaves the move commands to the checks in SetCircuitMode.
    auto ruleOf = [=, &c](Rule rule) -> std::function<void(CommandState&)> {
        if (rule == kNoRule) return {};
        return [=, &c](CommandState& s) {
            if (!shown()) return s.Refuse(RuleTexts::kNoCircuitEditor);
            if (FitBusy()) return s.Refuse(ModeReason(Mode::CircuitFit));
            s.Enable(true);
            switch (rule) {
            case kIdle: break;
            case kIdleComplete: if (!c.CircuitTest()) s.Refuse(RuleTexts::kCircuitIncomplete); break;
            case kUndo: if (!undoable()) s.Refuse(RuleTexts::kNothingToUndo); break;
            case kRedo: if (c.m_nHistoryLevel <= 0) s.Refuse(RuleTexts::kNothingToRedo); break;
            case kCut:
                if (!c.m_nSelectedWire && !c.m_nSelectedElement) s.Refuse(RuleTexts::kNothingSelected);
                break;
            // Elements are counted from 3 up in the editor's loops, so a count below 3 means none
            // has been placed. A single wire is enough to make clearing worthwhile.
            case kClear:
                if (c.m_nElementCount < 3 && c.m_nWireCount < 1) s.Refuse(RuleTexts::kCircuitEmpty);
                break;
            case kNoRule: break;
            }
        };
    };
    for (const CircuitCommand& cmd : kCommands) {
        on(cmd.id,
           [&doc, cmd, &c] {
               // The rule has refused what has nothing to act on (undo, redo, clear, cut).
               if (cmd.direction >= 0) c.m_nMoveDirection = cmd.direction;
               SetCircuitMode(doc, cmd.mode);
           },
           ruleOf(cmd.rule));
    }
    // k is captured by value, since each handler outlives its turn of the loop. Model 3 asks for
    // kModeModel + 3, and the paint takes the offset off again to load model 3.
    for (int k = 1; k <= 10; ++k) {
        on(kModelCommands[k],
           [&doc, k] {
               // The model number changes when the paint loads the model, so the undo level
               // pushed before it keeps the circuit's own number.
               SetCircuitMode(doc, kModeModel + k);
           },
           ruleOf(kIdle));
    }
    on(ID_CIRCUIT_MODELCIRCUIT, [&doc] { doc.Commands().Find(ID_CIRCUIT_MODEL1)->handler(); },
       ruleOf(kIdle));
    on(ID_CIRCUIT_MODESWITCH,
       [&doc, &c] {
           c.m_nMoveDirection = 0;
           // Steps through the variants in a ring: 0, 1, 2 and back to 0.
           c.m_nRearrangement = (c.m_nRearrangement + 1) % 3;
           SetCircuitMode(doc, kModeRearrange);
       },
       ruleOf(kIdleComplete));
    for (const auto& entry : kRearrangeCommands) {
        const int variant = entry[1];
        on(entry[0],
           [&doc, variant, &c] {
               c.m_nMoveDirection = 0;
               c.m_nRearrangement = variant;
               SetCircuitMode(doc, kModeRearrange);
           },
           [shown, variant, &c](CommandState& s) {
               // The refusal does not end the rule: the tick is still set, so the drop-down shows
               // the current variant even when the entry is refused.
               if (!shown()) s.Refuse(RuleTexts::kNoCircuitEditor);
               s.SetCheck(c.m_nRearrangement == variant ? 1 : 0);
           });
    }
    on(ID_CIRCUIT_READIMP, [&doc] { OnCircuitReadImpFile(doc); }, ruleOf(kIdle));
    on(ID_CIRCUIT_SAVEIMP, [&doc] { OnCircuitSaveImpFile(doc); }, ruleOf(kIdleComplete));
    on(ID_CIRCUIT_PARAM, [&doc] { OnCircuitParam(doc); }, ruleOf(kUndo));
    on(ID_CIRCUIT_SIMULATE, [&doc] { OnCircuitSimulate(doc); }, ruleOf(kIdleComplete));
    on(ID_CIRCUIT_FITTING, [&doc] { OnImpFitting(doc); },
       [&doc](CommandState& s) { OnUpdateImpFitting(doc, s); });
    // The reverse of the other rules: this command is open only while a fit is armed or running.
    on(ID_CIRCUIT_FITTINGSTOP, [&doc] { OnImpFittingStop(doc); },
       [shown](CommandState& s) {
           if (!shown()) return s.Refuse(RuleTexts::kNoCircuitEditor);
           if (!FitBusy()) s.Refuse(RuleTexts::kNoFit);
       });
    on(ID_CIRCUIT_EXIT, [&doc] { OnCircuitExit(doc); },
       [&doc](CommandState& s) { OnUpdateCircuitExit(doc, s); });
}

// The common gate for mode requests. It checks that the request may be made now, stores it in the
// single pending slot and repaints; RunMode then carries it out and clears it. A refused request
// only beeps and leaves the slot as it was.
void SetCircuitMode(CEcDoc& doc, int m) {
    CImpCircuit& c = *doc.m_circuit;
    if (FitBusy() && m != kModeStop) return MessageBeep(0);
    // The first test takes kModeRight to kModeDown as a range, so the four move modes must keep
    // consecutive values. Undo, redo, cut, clear, placing an element and loading a model are left
    // out because they have to work on an unfinished circuit.
    const bool needsCircuit = (m >= kModeRight && m <= kModeDown) || m == kModeRearrange ||
                              m == kModeMove || m == kModeSave || m == kModeSimulate ||
                              m == kModeFit || m == kModeStop;
    if (needsCircuit && !c.CircuitTest()) return MessageBeep(0);
    c.m_nPendingMode = m;
    doc.UpdateAllViews();
}

// Callers set the pending mode first. RunMode holds a read or save back until m_bFileChosen is 1,
// so clearing the flag before the dialog keeps a repaint behind it from using the previous file
// name.
void ChooseCircuitFile(CEcDoc& doc, int open) {
    CImpCircuit& c = *doc.m_circuit;
    c.m_bFileChosen = 0;
    c.m_bFileChosen = c.ChooseImpFile(open);
    if (!c.m_bFileChosen) return;
    std::string file;
    CImpCircuit::FileNameFromPath(file, c.m_strFileName);
    const std::string title = doc.GetTitle();
    // Only the part of the title before its first space is kept, so a file name added earlier is
    // replaced and not added to. A title without a space is kept whole, because substr then runs
    // to the end.
    doc.SetTitle(Format(kWindowTitle, title.substr(0, title.find(' ')).c_str(), file.c_str()));
    doc.UpdateAllViews();
}

void OnCircuitReadImpFile(CEcDoc& doc) {
    if (FitBusy()) return;
    // The mode is written directly and not through SetCircuitMode, which would repaint before a
    // file has been chosen. The repaint comes from ChooseCircuitFile once the name is known.
    doc.m_circuit->m_nPendingMode = kModeRead;
    ChooseCircuitFile(doc, 1);
}

void OnCircuitSaveImpFile(CEcDoc& doc) {
    if (!doc.m_circuit->CircuitTest()) {
        MessageBeep(0);
        ShowMessage(kInvalidCircuit, kCaptionInvalid, MB_OK);
        return;
    }
    doc.m_circuit->m_nPendingMode = kModeSave;
    ChooseCircuitFile(doc, 0);
}

void OnCircuitParam(CEcDoc& doc) {
    CImpCircuit& c = *doc.m_circuit;
    CSIPar dlg;
    // Values confirmed earlier are offered again; until then the dialog starts from the range of
    // the document's own data.
    if (c.m_bSettingsChosen) {
        dlg.m_fHighFreq = c.m_fHighFreq;
        dlg.m_fLowFreq = c.m_fLowFreq;
        dlg.m_nPointsPerDecade = c.m_nPointsPerDecade;
    } else {
        dlg.m_fHighFreq = doc.m_data.HighFreq;
        dlg.m_fLowFreq = doc.m_data.LowFreq;
        dlg.m_nPointsPerDecade = int(doc.m_data.FreqWord);
    }
    if (dlg.DoModal() != IDOK) return;
    // Limits entered the wrong way round are exchanged, so that the stored high limit is not below
    // the low one.
    if (dlg.m_fHighFreq < dlg.m_fLowFreq) std::swap(dlg.m_fHighFreq, dlg.m_fLowFreq);
    c.m_fLowFreq = dlg.m_fLowFreq;
    c.m_fHighFreq = dlg.m_fHighFreq;
    c.m_nPointsPerDecade = dlg.m_nPointsPerDecade;
    // From here on OnCircuitSimulate and OnImpFitting keep these limits and no longer take the
    // document's.
    c.m_bSettingsChosen = 1;
}

void OnCircuitSimulate(CEcDoc& doc) {
    CImpCircuit& c = *doc.m_circuit;
    if (!c.CircuitTest()) {
        MessageBeep(0);
        ShowMessage(kInvalidCircuit, kCaptionInvalid, MB_OK);
        return;
    }
    // m_bSettingsChosen stays 0 here, so the defaults are read afresh from the document for each
    // simulation until the user confirms settings of their own.
    if (!c.m_bSettingsChosen) {
        c.m_fHighFreq = doc.m_data.HighFreq;
        c.m_fLowFreq = doc.m_data.LowFreq;
        c.m_nPointsPerDecade = int(doc.m_data.FreqWord);
        c.m_nFirstPoint = 0;
        c.m_nEndPoint = doc.m_setup.PointCount;
    }
    SetCircuitMode(doc, kModeSimulate);
}

// Checks everything first, then copies the measured spectrum into the circuit's arrays, sets the
// frequency window, marks the data as fitted and requests the fit. The early returns all come
// before the first write to the circuit, so a refused fit leaves its curves and window alone.
void OnImpFitting(CEcDoc& doc) {
    CImpCircuit& c = *doc.m_circuit;
    if (FitBusy()) return;
    const int n = doc.m_setup.PointCount;
    if (n <= 0) return doc.ShowError(AppTexts::kErrNoData);
    if (!c.CircuitTest()) {
        MessageBeep(0);
        ShowMessage(kInvalidCircuit, kCaptionInvalid, MB_OK);
        return;
    }
    // A spectrum the editor simulated is its own circuit's curve: fitting it would only give
    // the circuit's values back as if they were measured.
    if (Disp::SimulatedData(doc.m_setup) && !Disp::FittedData(doc.m_setup)) {
        c.Beep();
        ShowMessage(kSimulatedData, kCaptionErrorBox, MB_OK | MB_ICONWARNING);
        return;
    }
    // The curve arrays hold the measured half and the fitted half: nothing beyond that is
    // copied, and a spectrum the fit cannot take is refused before anything changes.
    if (n < 2 || n > kMaxFitPoints || !doc.AcqX() || !doc.AcqY() ||
        4 * size_t(n) > size_t(g_nDataLength)) {
        c.Beep();
        ShowMessage(kNoData, kCaptionErrorBox, MB_OK | MB_ICONWARNING);
        return;
    }
    // The document keeps both parts of the impedance in one array, Z' in the first n values and Z"
    // in the next n. With 50 points, Z" of the first point is AcqY()[50].
    for (int i = 0; i < n; ++i) {
        c.m_f[i] = doc.AcqX()[size_t(i)];
        c.m_zRe[i] = doc.AcqY()[size_t(i)];
        c.m_zIm[i] = doc.AcqY()[size_t(n + i)];
    }
    c.m_nMeasuredCount = n;
    // Without chosen settings the window is the whole spectrum, first point 0 to end point n.
    if (!c.m_bSettingsChosen) {
        c.m_fLowFreq = doc.m_data.LowFreq;
        c.m_fHighFreq = doc.m_data.HighFreq;
        c.m_nFirstPoint = 0;
        c.m_nEndPoint = n;
        c.m_nWindowCount = n;
    } else {
        // Chosen limits are drawn in to the measured range: a low limit of 0.01 Hz against data
        // that starts at 0.1 Hz becomes 0.1 Hz, and the user is told. SetFitWindow must come after
        // this, so that it works from the corrected limits.
        bool corrected = false;
        if (doc.m_data.LowFreq > c.m_fLowFreq) c.m_fLowFreq = doc.m_data.LowFreq, corrected = true;
        if (doc.m_data.HighFreq < c.m_fHighFreq)
            c.m_fHighFreq = doc.m_data.HighFreq, corrected = true;
        if (corrected) ShowMessage(kOutOfRange, kCaptionErrorBox, MB_OK | MB_ICONERROR);
        c.SetFitWindow();
    }
    Disp::FittedData(doc.DataSetParams(DataSetWriter::Simulation)) = 1;
    Disp::FittedData(doc.NextRunParams(SetupWriter::DataDescribed)) = 1;
    c.m_nPointCount = n;
    // The first paint after this only enters the fit mode and keeps the request pending; a second
    // one is needed to start the calculation, and OnUpdateImpFitting asks for it.
    SetCircuitMode(doc, kModeFit);
}

void OnImpFittingStop(CEcDoc& doc) {
    if (!FitBusy()) return;
    // The flag is raised at once and does not wait for the paint to serve the stop request. That
    // request still gets past the busy test in SetCircuitMode, which makes an exception for
    // kModeStop.
    g_bImpFitStop = 1;
    SetCircuitMode(doc, kModeStop);
}

// Besides setting the state, this rule drives two other things when the command is refused: it
// takes the simulation mode and toolbar down once the document no longer shows the editor, and it
// repaints an armed fit. It never enables `s`, so it relies on `s` arriving enabled; the first
// refusal that applies is the one given.
void OnUpdateImpFitting(CEcDoc& doc, CommandState& s) {
    const int technique = doc.m_setup.TechniqueId;
    const bool shown = technique == TechniqueId::Impedance && doc.m_nSimToolbarMode;
    if (!shown)
        s.Refuse(RuleTexts::kNoCircuitEditor);
    else if (FitBusy())
        s.Refuse(ModeReason(Mode::CircuitFit));
    else if (!doc.m_circuit->CircuitTest())
        s.Refuse(RuleTexts::kCircuitIncomplete);
    else if (doc.m_setup.PointCount < 1)
        s.Refuse(RuleTexts::kNoData);
    // An enabled command means an open editor with no fit pending, so nothing below is needed.
    if (s.enabled) return;
    if (technique != TechniqueId::Impedance) g_nCurrentTechnique = technique;
    if (!doc.m_nSimToolbarMode) Modes().Leave(Mode::Simulation);
    if (technique != TechniqueId::Impedance || !doc.m_nSimToolbarMode)
        SendToFrame(AppIds::ID_FRAME_SIMULATION_EXIT);
    // The first paint of a fit only armed it: this repaint runs it.
    if (Modes().Is(Mode::CircuitFit)) {
        g_nCurrentTechnique = technique;
        doc.UpdateAllViews();
    }
}

// With the editor shown the state is left as it came, even during a fit.
void OnUpdateCircuitExit(CEcDoc& doc, CommandState& s) {
    const bool shown = doc.m_setup.TechniqueId == TechniqueId::Impedance && doc.m_nSimToolbarMode;
    if (shown) return;
    s.Refuse(RuleTexts::kNoCircuitEditor);
    g_nCurrentTechnique = doc.m_setup.TechniqueId;
}

// Also reached from the paint, which sends the exit command after a successful simulation. The
// toolbar mode has to be cleared before ShowChosenViewAgain, which does nothing while it is set.
void OnCircuitExit(CEcDoc& doc) {
    if (doc.m_setup.TechniqueId != TechniqueId::Impedance) return;
    doc.m_nSimToolbarMode = 0;
    Modes().Leave(Mode::Simulation);
    SendToFrame(AppIds::ID_FRAME_SIMULATION_EXIT);
    ShowChosenViewAgain(doc);
}

// Takes over the curve named by m_nResultCurve. Type 1, a simulation, replaces the document's data
// and gets a new date, title and frequency range; type 2, a fit, is written next to the measured
// values and leaves those details alone. The circuit's elements and wires are stored with either
// one, so that the document keeps the circuit that made the curve.
void StoreImpedanceSimResult(CEcDoc& doc) {
    CImpCircuit& c = *doc.m_circuit;
    const int type = c.m_nResultCurve;
    // Merely showing the editor changes nothing: a measured spectrum keeps its date.
    if (type != 1 && type != 2) return;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::DataDescribed);
    // Set for a fit as well. The FittedData mark tells the two apart, and OnImpFitting refuses
    // data that is simulated and not fitted.
    Disp::SimulatedData(s) = 1;
    doc.m_nCircuitElementCount = c.m_nElementCount;
    doc.m_nCircuitWireCount = c.m_nWireCount;
    // One buffer serves both loops, so kElementBytes must not be smaller than kWireBytes.
    uint8_t bytes[kElementBytes];
    // The full tables are copied whatever the counts say, so entries left from a larger circuit
    // are overwritten. Elements start at slot 1, wires at slot 0.
    for (int i = 1; i <= 20; ++i) {
        EncodeElement(c.m_elements[i], bytes);
        std::memcpy(doc.m_circuitElements[i].words, bytes, kElementBytes);
    }
    for (int i = 0; i <= 40; ++i) {
        EncodeWire(c.m_wires[i], bytes);
        std::memcpy(&doc.m_circuitWires[i], bytes, kWireBytes);
    }
    // The circuit's arrays hold the measured curve from index 0 and the fitted one from kFitSize,
    // so a larger count would run from one into the other.
    const int n = std::clamp(c.m_nPointCount, 0, kFitSize);
    // Clearing the type means a result is taken once: a second call returns at the type test
    // above.
    c.m_nResultCurve = 0;
    // The layout needs four blocks of n values in Y, so 100 points call for a data length of at
    // least 400.
    if (!doc.AcqX() || !doc.AcqY() || 4 * size_t(n) > size_t(g_nDataLength)) return;
    float* X = nullptr;
    float* Y = nullptr;
    s.PointCount = n;
    doc.DataSetParams(DataSetWriter::Simulation).PointCount = n;
    if (type == 1) {
        const LocalDateTime now = GetLocalDateTime();
        for (EcParamBlock* b : {&doc.NextRunParams(SetupWriter::DataDescribed),
                                &doc.DataSetParams(DataSetWriter::Simulation)}) {
            b->DateTime1 = now.year, b->DateTime2 = now.month, b->DateTime3 = now.day;
            b->DateTime4 = now.hour, b->DateTime5 = now.minute, b->DateTime6 = now.second;
            b->DataModel = doc.m_setup.InstrumentModel;
            b->ModelLetter = g_nModelLetter;
        }
        doc.m_nRomVersion = g_nRomVersion;
        doc.m_nProgVersion = g_nProgramVersion;
        Disp::FittedData(s) = 0;
        // The window now holds a simulation, not the measurement it was opened with.
        doc.m_strDataName = kSimUnsaved;
        doc.SetTitle(kSimUnsaved);
        doc.m_bDataSaved = 0;
        doc.SetModifiedFlag(1);
        // A simulation gets new storage; a fit below asks for the values beside the existing data,
        // because the measured half must stay.
        const DocDataSet::StoredValues out = doc.NewStoredValues();
        X = out.x, Y = out.y;
        for (int i = 0; i < n; ++i) {
            X[i] = c.m_f[i];
            Y[i] = c.m_zRe[i];
            Y[n + i] = c.m_zIm[i];
            // Blocks three and four belong to a fitted curve. They are zeroed because a new
            // simulation has none.
            X[2 * n + i] = Y[2 * n + i] = Y[3 * n + i] = 0;
        }
        for (EcParamBlock* b : {&doc.NextRunParams(SetupWriter::DataDescribed),
                                &doc.DataSetParams(DataSetWriter::Simulation)}) {
            // The simulated range becomes the document's own, so later defaults for the settings
            // dialog, a simulation or a fit match the spectrum now held.
            b->HighFreq = c.m_fHighFreq;
            b->LowFreq = c.m_fLowFreq;
            b->FreqWord = float(c.m_nPointsPerDecade);
        }
    } else {
        Disp::FittedData(s) = 1;
        const DocDataSet::StoredValues out = doc.ValuesBesideData();
        X = out.x, Y = out.y;
        for (int i = 0; i < n; ++i) {
            // With 50 points the first fitted point goes to X[100], Y[100] and Y[150], behind the
            // measured values in Y[0] to Y[99].
            X[2 * n + i] = c.m_f[kFitSize + i];
            Y[2 * n + i] = c.m_zRe[kFitSize + i];
            Y[3 * n + i] = c.m_zIm[kFitSize + i];
        }
    }
    // Must follow the copying above, as it works on the finished arrays.
    doc.PrepareDisplayData();
    // A simulation closes the editor before its spectrum is handed over here: a 3-D plot shown
    // again at that close is built once more, from the spectrum.
    ShowChosenViewAgain(doc);
}
