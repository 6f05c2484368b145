// The document's side of one measurement: prepare the setup set, build and fill an engine,
// run it, and land the result, date and identity in the document.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "app/AppTexts.h"
#include "app/DataStatus.h"
#include "app/DocParamSets.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/NoteMarks.h"
#include "app/DocHost.h"
#include "app/EcApp.h"
#include "app/MacroLog.h"
#include "app/FrameLink.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "link/ComPort.h"
#include "link/EcDocLink.h"
#include "link/InstCmd.h"
#include "link/LinkGlobals.h"
#include "link/StrayStream.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/AutoFilter.h"
#include "run/DocRunTexts.h"
#include "run/EcRun.h"
#include "run/ReadingForm.h"
#include "run/RunCommands.h"
#include "run/RunEnd.h"
#include "run/RunHooks.h"
#include "run/RunNotes.h"
#include "results/PerArea.h"
#include "results/Smoothing.h"
#include "run/RunProcedure.h"
#include "run/RunTexts.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace RunProcedure {

void FillEngine(const CEcDoc& doc, CEcRun& e) {
    const EcParamBlock& s = doc.m_setup;
    // Every engine field whose row fills it (F), from the setup set, the document or a
    // process-wide setting.
#define QEL_FILL_F(engName, from) e.engName = from;
#define QEL_FILL_FT QEL_FILL_F
#define QEL_FILL_Fa QEL_FILL_F
#define QEL_FILL_FTa QEL_FILL_F
#define QEL_FILL_T(engName, from)
#define QEL_FILL_Ta QEL_FILL_T
#define QEL_FILL__ QEL_FILL_T
#define QEL_FROM_D(from) doc.from
#define QEL_FROM_G(from) from
#define QEL_FILL_BLOCK(name, type, g, st, d, r, f, c, rec, recName, recDef, eng, engName, ...) \
    QEL_FILL_##eng(engName, s.name)
#define QEL_FILL_DOC(name, type, src, from, rec, recName, recDef, eng, engName, ...) \
    QEL_FILL_##eng(engName, QEL_FROM_##src(from))
    QEL_PARAM_FIELDS(QEL_FILL_BLOCK)
    QEL_DOC_CARRIED_FIELDS(QEL_FILL_DOC)
#undef QEL_FILL_BLOCK
#undef QEL_FILL_DOC
    // The second copy of the gain-stage words and of the positioner kind.
    e.Range8Words[0] = s.SensitivityIndex3;
    e.Range8Words[1] = s.SensitivityIndex4;
    e.Range8Words[2] = s.Gain5;
    e.PositionerMode2 = Disp::ProbeMode(s);

    // Document members.
    e.ArrowCursor = CursorKind::Arrow;
    e.WaitCursor = CursorKind::Wait;
    e.ImpRangeTable[0] = doc.m_nImpSensitivity[0];
    e.ImpRangeTable[1] = doc.m_nImpSensitivity[1];
    e.ImpRangeTable[11] = doc.m_nImpSensitivity[11];
    e.ProbeDocValues[0] = doc.m_fProbeEOffset1;
    e.ProbeDocValues[1] = doc.m_fProbeEOffset2;
    e.AccessoryCode = doc.m_nAccessoryCode;
    e.OcpRelative = doc.m_bOcpRelative;
    e.XAxisReversed = doc.m_graphView.xReversed;
    e.YAxisReversed = doc.m_graphView.yReversed;
    e.StabCapOn = doc.m_bStabCapOn;
    e.PurgeDuringDeposition = doc.m_bPurgeDuringDeposition;
    e.StirDuringDeposition = doc.m_bStirDuringDeposition;
    e.PrecondPurgeOn = doc.m_bPrecondPurge;
    e.PrecondStirOn = doc.m_bPrecondStir;
    e.E2On = doc.m_bE2On;
    e.SmdeDrops = doc.m_nDropsBeforeRun;
    e.AbortMode = doc.m_nAbortMode;
    e.AbortLevels[0] = doc.m_fAbortCurrentAbove;
    e.AbortLevels[1] = doc.m_fAbortCurrentBelow;
    e.AbortLevels[2] = doc.m_fAbortCharge;
    e.AbortLevels[3] = doc.m_fAbortChange10s;
    e.AbortLevels[4] = doc.m_fAbortChangeAbove;
    e.QuietAbortMode = doc.m_nQuietAbortMode;
    e.AbortQuietLevel = doc.m_fQuietAbortLevel;
    e.CurrentBias = doc.m_nCurrentBias;
    // The compensation method applies only when compensation is asked for the next run.
    e.IrCompMode = doc.m_bIrCompNextRun ? doc.m_nIrCompMethod : 0;
    e.IrCompOption = doc.m_nIrCompCellRc;

    // The live impedance plot shows Z as the data set's Nyquist and Bode plots will, and is
    // titled so.
    if (s.TechniqueId == TechniqueId::Impedance) {
        EcParamBlock nyquist = s;
        Disp::DisplayForm(nyquist) = ImpForm::Nyquist;
        const AreaShown area = ShownQuantityOf(nyquist).area;
        e.LiveImpedanceFactor = area.Factor();
        e.Plot.m_bCurrentDensity = area.PerArea() ? 1 : 0;
    }

    // Process-wide settings.
    e.LineFrequency = g_nLineFrequency;
    e.CurrentPolarity = g_bCathodicPositive;
    e.PotentialAxis = g_bPotentialAxisLeft;
    e.CurrentAxis = g_bCurrentAxisUp;
    e.FourElectrodeMode = g_bFourElectrodeMode;
    e.CheckConnection = g_bCheckConnection;
    e.PurgeBetweenRuns = g_bPurgeBetweenRuns;
    e.StirBetweenRuns = g_bStirBetweenRuns;
    e.QuietCurrentDisplay = g_nQuietCurrentDisplay;
    e.CellOnBetweenRuns = g_bCellOnBetweenRuns;
    e.ReturnToInitE = g_bReturnToInitE;
    e.StirLineLevel = g_nStirLineLevel;
    e.RotateDuringDeposition = g_bRotateDeposition;
    e.RotateDuringQuiet = g_bRotateQuiet;
    e.RotateDuringRun = g_bRotateRun;
    e.RotateBetweenRuns = g_bRotateBetweenRuns;
    e.XGrid = GraphPrefs().xGrid;
    e.YGrid = GraphPrefs().yGrid;
    e.GridStyle = g_nGridStyle;
    e.CurveStyle = g_nCurveLegend[0];
    e.CurveSize = g_nCurveSize[0];
    e.AxisThickness = g_nAxisThickness;
    const COLORREF colours[11] = {g_crCurve[0],   g_crCurve[1],     g_crBackground,
                                  g_crGrid,       g_crAxis,         g_crAxisLabel,
                                  g_crAxisTitle,  g_crHeader,       g_crParameter,
                                  g_crResults,    g_crNumerical};
    std::copy(std::begin(colours), std::end(colours), e.PlotColours);
    e.TitleLogFont = g_lfAxisTitle;
    e.LabelLogFont = g_lfAxisLabel;
    e.StatusLogFont = g_lfNumerical;
}

void TakeRunResults(const CEcRun& e, CEcDoc& doc) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::Run);
    // Every setup field whose row takes it back (T): what the run produced and the
    // parameters it may have changed. DepositionCharge, RunDisplaySwitch, ShowAllPoints and the
    // IntTable words have no engine counterpart and keep their setup values.
#define QEL_TAKE_T(engName, name) s.name = e.engName;
#define QEL_TAKE_FT QEL_TAKE_T
#define QEL_TAKE_Ta QEL_TAKE_T
#define QEL_TAKE_FTa QEL_TAKE_T
#define QEL_TAKE_F(engName, name)
#define QEL_TAKE_Fa QEL_TAKE_F
#define QEL_TAKE__ QEL_TAKE_F
#define QEL_TAKE_BLOCK(name, type, g, st, d, r, f, c, rec, recName, recDef, eng, engName, ...) \
    QEL_TAKE_##eng(engName, name)
    QEL_PARAM_FIELDS(QEL_TAKE_BLOCK)
#undef QEL_TAKE_BLOCK
    s.RuCorr = 0.0f;
    s.CdCorr = 0.0f;
}

float RoundToMillivolt(float value) {
    const double n = value >= 0 ? value / 0.001 + 0.5 : value / 0.001 - 0.5;
    return float(std::trunc(n) * 0.001);
}

int ApplyOptionQuery(CEcDoc& doc, int r) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::Run);
    const int S = s.SensitivityIndex;
    switch (r) {
    case 0:
        return 0;
    case 1:
    case 2:
        if (S > (s.TechniqueId == TechniqueId::Cc ? 15 : 11)) MessageBeep(MB_OK);
        return 0;
    case 3:
        return S > 7 ? 1 : 0;
    case 4:
        if (s.TechniqueId == TechniqueId::Impedance) return 22;
        return S > 6 ? 2 : 0;
    case 5:
        if (s.TechniqueId == TechniqueId::Cc && S > 11) {
            MessageBeep(MB_OK);
            ShowMessage(DocRunText::kBoosterIntegrator, DocRunText::kCaptionWarning,
                        MB_OK | MB_ICONINFORMATION);
            s.SensitivityIndex = 4;
            s.Sensitivity = 1e-5f;
        }
        return 3;
    case 6:
        if (S < 2) {
            MessageBeep(MB_OK);
            ShowMessage(DocRunText::kLiquidAdapter, DocRunText::kCaptionWarning,
                        MB_OK | MB_ICONINFORMATION);
        }
        return 4;
    case 12:
        return 10;
    default:
        return 0;
    }
}

// Without the amplifier booster the current-controlled techniques run at 0.25 A at most: the
// currents beyond it are brought back to it (the step table of the multi-current steps too,
// whose steps would otherwise be sent at no current), with one warning.
void ApplyBoosterRule(CEcDoc& doc) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::Run);
    const int id = s.TechniqueId;
    if (doc.m_nAccessoryCode == 3) return;
    if (id != TechniqueId::Cp && id != TechniqueId::Psa && id != TechniqueId::CpCurrentRamp &&
        id != TechniqueId::MultiCurrentStep && id != TechniqueId::Gitt)
        return;
    constexpr float kLimit = 0.25f;
    std::vector<float*> currents = {&Disp::InitialCurrent(s), &Disp::FinalCurrent(s)};
    if (id == TechniqueId::MultiCurrentStep)
        for (float* f : {&s.StepE1, &s.StepE2, &s.StepE3, &s.StepE4, &s.StepE5, &s.StepE6, &s.StepE7,
                         &s.StepE8, &s.StepE9, &s.StepE10, &s.StepE11, &s.StepE12})
            currents.push_back(f);
    bool over = false;
    for (float* c : currents) over = over || !(std::fabs(*c) <= kLimit);
    if (!over) return;
    MessageBeep(MB_OK);
    ShowMessage(DocRunText::kBoosterCurrent, DocRunText::kCaptionWarning, MB_OK | MB_ICONINFORMATION);
    for (float* c : currents) {
        if (std::isnan(*c)) *c = 0;
        *c = std::clamp(*c, -kLimit, kLimit);
    }
}

std::string AutoSaveName(const std::string& folder, const int dt[6],
                         const std::string& shortName) {
    const std::string name = Format(DocRunText::kAutoSaveFormat, folder.c_str(), dt[0], dt[1],
                                    dt[2], dt[3], dt[4], dt[5], shortName.c_str());
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int k = 2; k < 100000; ++k) {
        const std::string candidate = stem + "_" + std::to_string(k) + ".bin";
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
    return name;
}

void CopyRunBuffers(const float* x, const float* y, int n, float* toX, float* toY) {
    if (n <= 0) return;
    std::copy(x, x + n, toX);
    std::copy(y, y + n, toY);
}

void AddRunToSum(float* sum, const float* y, int n) {
    for (int k = 0; k < n; ++k) sum[k] += y[k];
}

namespace {
EngineRun& EngineRunSlot() {
    static EngineRun run;
    return run;
}
}  // namespace

void SetEngineRun(EngineRun run) {
    EngineRunSlot() = std::move(run);
}

int CallEngineRun(CEcRun& engine, DrawContext& dc) {
    if (EngineRunSlot()) return EngineRunSlot()(engine, dc);
    return RunEngineDefault(engine, dc);
}

}  // namespace RunProcedure

namespace {

// Why a run ended before its time, or nullptr when it ran to its end (an abort condition is
// an end the user chose in advance).
const char* EarlyEndOf(const CEcRun& e, bool stopAsked) {
    if (e.ReadStatus == CEcRun::ReadBroken) return DocRunText::kEndBrokenReading;
    // A line lost only in the end sequence (a late echo after the last reading) took no
    // reading away: the run is whole, and the end sequence says the cell may be on.
    if (e.LoopLinkLost)
        return e.ReadStatus == CEcRun::ReadTimedOut ? DocRunText::kEndStalled : DocRunText::kEndLinkLost;
    if (stopAsked || e.ReadStatus == CEcRun::ReadStopped) return DocRunText::kEndStopped;
    return nullptr;
}

// An end sequence the instrument did not take leaves its rest commands for the next
// handshake: the cell may still be on, and the status bar keeps saying so after the box.
std::string WithCellWarning(std::string text) {
    if (!PendingRestFrames().empty()) text += std::string(" ") + RunText::kCellMayBeOn;
    return text;
}

// The documents' last early ends, by document (only ever compared, never followed).
std::map<const CEcDoc*, std::string>& RunEnds() {
    static std::map<const CEcDoc*, std::string> ends;
    return ends;
}

void SetRunEndText(const CEcDoc& doc, const std::string& text) {
    if (text.empty()) RunEnds().erase(&doc);
    else RunEnds()[&doc] = text;
}

// The marks of an earlier run described those data, not the next run's.
void DropRunMarks(std::string& note) {
    NoteMarks::Drop(note, NoteMarks::kEarlyLead);
    NoteMarks::Drop(note, NoteMarks::kOverflowLead);
    NoteMarks::Drop(note, NoteMarks::kBadLead);
    NoteMarks::Drop(note, DocRunText::kUncheckedLead);
}

// The points of the run's readings out of form, 1-based: the first few, then "...".
std::string BadPointList(const BadReadings& b) {
    std::string list;
    const int named = std::min<int>(b.count, int(std::size(b.points)));
    for (int i = 0; i < named; ++i) list += (i ? ", " : "") + std::to_string(b.points[i] + 1);
    if (b.count > named) list += ", ...";
    return list;
}

// Every point the note names (the results leave them out), then "..." for readings beyond.
std::string NamedPointList(const BadReadings& b) {
    std::string list;
    for (const int k : b.named) list += (list.empty() ? "" : ", ") + std::to_string(k + 1);
    if (int(b.named.size()) >= NoteMarks::kBadPointsNamed) list += ", ...";
    return list;
}


// Words for the documents' next runs (only ever compared, never followed).
std::map<const CEcDoc*, std::vector<std::string>>& PendingNotes() {
    static std::map<const CEcDoc*, std::vector<std::string>> notes;
    return notes;
}

void ClearRunRequests() {
    g_bSkipWait = g_bReverseAllowed = g_bStopRun = g_bPauseRun = 0;
    g_bReverseScan = g_bZeroCurrent = g_bZeroTime = 0;
}

// The filter choice the run will make, as far as the iR compensation needs it.
int ChosenRange(CEcDoc& doc) {
    const EcParamBlock& s = doc.m_setup;
    CAutoFilter f;
    f.m_nAccessoryCode = doc.m_nAccessoryCode;
    f.m_nTechnique = s.TechniqueId;
    f.m_nSensIndex = s.SensitivityIndex;
    f.m_fScanRate = s.ScanRate;
    f.m_fPulseWidth = s.PulseWidth;
    f.m_fSampleWidth = s.SampleWidth;
    f.m_fPeriod = s.Period;
    f.m_fFrequency = s.Frequency;
    f.m_fSampleInterval = s.SampleInterval;
    f.m_fSampleInterval2 = s.SampleInterval2;
    f.m_fRunTime = Disp::RunDuration(s);
    f.m_fStepTime2 = s.StepTime2;
    f.m_fStepTime3 = s.StepTime3;
    f.m_fStepTime5 = s.StepTime5;
    f.m_fStepTime6 = s.StepTime6;
    f.Choose();
    return f.m_nRange;
}

}  // namespace

void ForgetRunEnd(const CEcDoc& doc) { SetRunEndText(doc, {}); }

void AddRunNote(const CEcDoc& doc, const std::string& note) {
    if (!note.empty()) PendingNotes()[&doc].push_back(note);
}

const std::string& RunEndText(const CEcDoc& doc) {
    static const std::string none;
    const auto it = RunEnds().find(&doc);
    return it == RunEnds().end() ? none : it->second;
}

// Exposed to the Run Status command: the held iR test is dropped when the run would choose
// another current range than the one it was made at.
void DropStaleIrTest(CEcDoc& doc) {
    if (doc.m_bIrCompAuto && doc.m_nIrCompFilter != ChosenRange(doc)) {
        doc.m_bIrCompTestHeld = doc.m_bIrCompNextRun = doc.m_nIrCompWord = 0;
        doc.m_nIrCompState = 0;
        EcParamBlock& s = doc.NextRunParams(SetupWriter::Run);
        s.RunValueSetup = Disp::PositiveFeedbackR(s) = Disp::UncompensatedR(s) = 0.0f;
    }
}

void RunExperiment(CEcDoc& doc, DrawContext& dc) {
    using namespace RunProcedure;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::Run);
    // 1.-3.
    doc.m_bZoomed = 0;
    RedetectInstrument(doc, 0, 0);
    // An instrument still streaming a run its program never stopped would answer the option
    // query and every set-up command with its points: stopped before the first exchange.
    StopStrayRunOnLink(s.InstrumentModel);
    CInstCmd cmd;
    cmd.m_nModel = s.InstrumentModel;
    doc.m_nAccessoryCode = 0;
    // What the checks before the run made of the values set is this run's word too (and no
    // later run's, should this one not start).
    std::vector<std::string> checkedNotes;
    if (auto pending = PendingNotes().extract(&doc)) checkedNotes = std::move(pending.mapped());
    // 4.
    ClearRunRequests();
    SetRunEndText(doc, {});
    Disp::ScanReversed(s) = 0;
    doc.m_bRunning = 1;
    Modes().Enter(Mode::Busy);
    auto fail = [&doc] {
        ClearRunRequests();
        doc.m_bRunning = 0;
        Modes().Leave(Mode::Busy);
        doc.m_bRunFailed = 1;
        doc.m_nDisplayMode = 0;
    };
    // 5. Per-run increments of the macro language.
    s.InitE += doc.m_fIncrInitE;
    s.ProbeE += doc.m_fIncrInitE;
    s.FinalE += doc.m_fIncrFinalE;
    s.HighE += doc.m_fIncrHighE;
    s.LowE += doc.m_fIncrLowE;
    s.InitE2 += doc.m_fIncrE2;
    s.ProbeE += doc.m_fIncrProbeE;
    s.SubtE += doc.m_fIncrSubtE;
    s.StepE2 += doc.m_fIncrE2;
    s.StepE3 += doc.m_fIncrE3;
    s.StepE4 += doc.m_fIncrE4;
    s.StepE5 += doc.m_fIncrE5;
    s.StepE6 += doc.m_fIncrE6;
    s.StepE7 += doc.m_fIncrE7;
    s.StepE8 += doc.m_fIncrE8;
    // 6. Potentials given against the open circuit.
    if (doc.m_bUseOcpAsInitE || doc.m_bInitEOcpOffset || doc.m_bFinalEOcpOffset ||
        doc.m_bHighEAtOcp || doc.m_bLowEAtOcp || doc.m_bFinalEAtOcp) {
        CurrentUi().SetCursor(CursorKind::Wait);
        float ocp = 0.0f;
        if (!s.InitEAtCenter) {
            auto probe = std::make_unique<CEcRun>(doc.m_nCapacity);
            probe->ArrowCursor = CursorKind::Arrow;
            probe->WaitCursor = CursorKind::Wait;
            probe->LineFrequency = g_nLineFrequency;
            probe->InstrumentModel = s.InstrumentModel;
            probe->InitEAtCenter = s.InitEAtCenter;
            ocp = probe->MeasureOpenCircuit();
            // A failed measurement must not become a potential of the run.
            if (!probe->LinkOK) {
                probe.reset();
                CurrentUi().SetCursor(CursorKind::Arrow);
                fail();
                doc.ShowError(12);
                return;
            }
        }
        if (doc.m_bUseOcpAsInitE || doc.m_bInitEOcpOffset || doc.m_bFinalEOcpOffset) {
            s.InitE = ocp;
            if (doc.m_bFinalEOcpOffset) s.FinalE = s.InitE + doc.m_fFinalEOcpOffset;
            if (doc.m_bInitEOcpOffset) s.InitE += doc.m_fInitEOcpOffset;
            s.InitE = RoundToMillivolt(s.InitE);
        }
        if (doc.m_bHighEAtOcp) s.HighE = RoundToMillivolt(ocp);
        if (doc.m_bLowEAtOcp) s.LowE = RoundToMillivolt(ocp);
        if (doc.m_bFinalEAtOcp) s.FinalE = RoundToMillivolt(ocp);
        CurrentUi().SetCursor(CursorKind::Arrow);
    }
    // 7.-8.
    doc.ClampScanRate();
    doc.m_nAccessoryCode = ApplyOptionQuery(doc, cmd.QueryOptions());
    ApplyBoosterRule(doc);
    // 9.
    auto engine = std::make_unique<CEcRun>(doc.m_nCapacity);
    FillEngine(doc, *engine);
    for (const std::string& note : checkedNotes) engine->Note(note);
    if (RunEngineHooks().fillProbeEngine) RunEngineHooks().fillProbeEngine(doc, *engine);
    // 10.-11. Filter choice and a held iR compensation.
    const int range = ChosenRange(doc);
    if (doc.m_bIrCompAuto && doc.m_nIrCompFilter != range) {
        doc.m_bIrCompTestHeld = doc.m_bIrCompNextRun = doc.m_nIrCompWord = doc.m_nIrCompState = 0;
        s.RunValueSetup = Disp::PositiveFeedbackR(s) = Disp::UncompensatedR(s) = 0.0f;
    } else {
        engine->IrCompRange = doc.m_nIrCompState;
        if (doc.m_bIrCompTestHeld) {
            engine->PositiveFeedbackR = s.RunValueSetup;
            Disp::UncompensatedR(s) = doc.m_fIrCompTestR - s.RunValueSetup;
        } else {
            engine->PositiveFeedbackR = doc.m_fIrCompManualR;
            Disp::UncompensatedR(s) = 0.0f;
        }
    }
    if (!doc.m_bIrCompNextRun) {
        engine->IrCompMode = 0;
        engine->IrCompRange = 0;
        engine->PositiveFeedbackR = 0.0f;
    }
    // 12. Impedance zero correction.
    const int id = s.TechniqueId;
    const bool impedance = id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
                           id == TechniqueId::ImpedancePotential;
    if (impedance) {
        if (doc.m_bZeroCorrValid && s.Amplitude != doc.m_fZeroCorrAmplitude)
            doc.m_bZeroCorrValid = 0;
        engine->ZeroCorrValid = doc.m_bZeroCorrValid;
        engine->ZeroCorrValue = doc.m_fZeroCorrValue;
        for (int i = 2; i <= 10; ++i) engine->ImpRangeTable[i] = doc.m_nImpSensitivity[i];
    }
    // Once the run passes its checks the window draws the new run: it stops naming the data
    // shown before, and names them again when the run leaves them as they were. A batch's run
    // too: the file the batch saved last is no longer what the window draws.
    const std::string shownTitle = doc.GetTitle();
    const int shownTitlePending = doc.m_bTitlePending;
    bool titleChanged = false;
    auto showTitle = [&doc](const std::string& title) {
        doc.SetTitle(title);
        if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
    };
    engine->OnMeasurementStart = [&] {
        titleChanged = true;
        doc.m_bTitlePending = 0;
        showTitle(DocRunText::kRunUnsaved);
    };
    auto keepShownTitle = [&] {
        if (!titleChanged) return;
        doc.m_bTitlePending = shownTitlePending;
        showTitle(shownTitle);
    };
    // 13.-15.
    doc.m_bRunFailed = 0;
    const int ok = CallEngineRun(*engine, dc);
    const char* earlyEnd = EarlyEndOf(*engine, g_bStopRun != 0);
    ClearRunRequests();
    doc.m_bRunning = 0;
    Modes().Leave(Mode::Busy);
    // Every command the run held back is offered again on the bars as in the menus.
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
    if (!ok) {
        doc.m_bRunFailed = 1;
        doc.m_nDisplayMode = 0;
        keepShownTitle();
        return;
    }
    // A line lost during the run keeps the points acquired, as after a stop, so a batch or a
    // macro ends instead of running on a dead line.
    if (engine->LinkLost) doc.m_bRunStopped = 1;
    // Cut short before its first point, a run has nothing to keep: it fails as a run that
    // never started, and the data shown and their file stay as they were.
    if (earlyEnd && engine->PointCount < 1 && engine->SecondPartPointCount < 1 &&
        id != TechniqueId::ProbeImage) {
        doc.m_bRunFailed = 1;
        doc.m_nDisplayMode = 0;
        keepShownTitle();
        SetRunEndText(doc, WithCellWarning(Format(DocRunText::kEarlyNoPoint, earlyEnd)));
        ShowDataStatus(doc, RunEndText(doc));
        return;
    }
    // 16.-17. The data are as old as the end of the measurement, not as the messages after it.
    doc.StampNewDataSet();
    if (engine->EndedAtTaken) {
        const LocalDateTime& t = engine->EndedAt;
        s.DateTime1 = t.year, s.DateTime2 = t.month, s.DateTime3 = t.day;
        s.DateTime4 = t.hour, s.DateTime5 = t.minute, s.DateTime6 = t.second;
    }
    s.FourElectrode = g_bFourElectrodeMode;
    s.SourceExperiment = 1;
    s.SourceIntDummy = doc.m_bIntDummyCell ? 1 : 0;
    Disp::SimulatedData(s) = 0;
    Disp::FittedData(s) = 0;
    Disp::MeasuredDisplaySwitch(s) = 1;
    ClearProcessingHistory(s);
    // 18.-23.
    if (doc.m_bClearNote) doc.m_strNote.clear();
    DropRunMarks(doc.m_strNote);
    TakeRunResults(*engine, doc);
    // A run cut short, or one whose readings saturated, says so where its data go: the note
    // travels in the data file, the plot, the listings and the data information; the status
    // bar and the title tell an early end at once.
    const bool overflowed = engine->Overflow || engine->Overflow2;
    if (overflowed) NoteMarks::Append(doc.m_strNote, NoteMarks::kOverflow);
    if (earlyEnd) {
        NoteMarks::Append(doc.m_strNote,
                          Format(DocRunText::kEarlyMarkFormat, earlyEnd, s.PointCount));
        SetRunEndText(doc,
                      WithCellWarning(Format(DocRunText::kEarlyStatus, earlyEnd, s.PointCount)));
    } else if (!PendingRestFrames().empty()) {
        SetRunEndText(doc, RunText::kCellMayBeOn);
    }
    // Readings whose replies broke their form are kept as read: the note names them, and the
    // status bar says so at once.
    std::string badStatus;
    if (const BadReadings bad = BadReadingsOf(*engine); bad.count) {
        const std::string points = BadPointList(bad);
        NoteMarks::Append(doc.m_strNote,
                          Format(NoteMarks::kBadFormat, bad.count, NamedPointList(bad).c_str()));
        badStatus = bad.count == 1
                        ? Format(DocRunText::kBadReadingStatus, points.c_str())
                        : Format(DocRunText::kBadReadingsStatus, bad.count, points.c_str());
    }
    doc.MarkRunOverflow(overflowed);
    // What the run made of the values it was given is said again with its data; an unattended
    // start keeps it in its log, the only place anyone reads later.
    std::string notes;
    for (const std::string& note : engine->Notes) {
        notes += (notes.empty() ? "" : " ") + note;
        // Readings kept unchecked stay said with the data they are in.
        if (note == RunText::kFastReadingsUntold || note == RunText::kBufferedReadingsUntold)
            NoteMarks::Append(doc.m_strNote, Format(DocRunText::kUncheckedFormat, note.c_str()));
        if (IsUnattendedStart()) CEcApp::LogMacroMessage(note, RunText::kCaptionNote);
    }
    // The engine's images go with the engine: a finished probe image stays in the document.
    if (id == TechniqueId::ProbeImage && engine->ProbeBuffersOk()) {
        const size_t cells = size_t(CEcRun::kProbeImageSide) * CEcRun::kProbeImageSide;
        doc.m_probe.image.assign(engine->ProbeImage, engine->ProbeImage + cells);
        doc.m_probe.image2.assign(engine->ProbeImage2, engine->ProbeImage2 + cells);
        doc.m_probe.scanKind = 0;
    }
    if (impedance) {
        doc.m_bZeroCorrValid = 1;
        doc.m_fZeroCorrFrequency = engine->Frequency;
        doc.m_fZeroCorrValue = engine->ZeroCorrValue;
        doc.m_fZeroCorrAmplitude = s.Amplitude;
    }
    if (g_nTextPointInterval == 7561) s.ProcPointRemoving = 1;
    doc.m_strSerialNumber = doc.m_strDataSerialNumber = g_strInstrumentSerial;
    // 24. Display defaults.
    if (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Tafel) {
        doc.m_nGraphWordA = 1;
        Disp::FirstShownSegment(s) = 1;
        Disp::LastShownSegment(s) = int32_t(Disp::Segments(s));
    } else if (!impedance) {
        doc.m_nGraphWordB = kFirstForm;
        doc.m_nGraphWordD = 0;
        Disp::DisplayForm(s) = kFirstForm;
        Disp::ProbeImageQuantity(s) = Disp::ProbeImpedanceQuantity(s) = 0;
        doc.m_nGraphWordA = 0;
    }
    Disp::XLongDivisions(s) = Disp::XShortTicks(s) = 0;
    Disp::YLongDivisions(s) = Disp::YShortTicks(s) = 0;
    Disp::FirstShownPoint(s) = 0;
    Disp::ShownEnd(s) = s.PointCount;
    // The run's parameters are the data's from here: the smoothing after the run works with
    // them, and a batch, which saves each run before it shows the last, files them.
    DocTakeRunParams(doc, doc);
    // 25. The whole buffers, bounded by the smaller capacity.
    const CEcDoc::StoredValues out = doc.NewStoredValues();
    if (engine->MainX && engine->MainY && out.x && out.y) {
        CopyRunBuffers(engine->MainX, engine->MainY, std::min(engine->Capacity(), out.capacity),
                       out.x, out.y);
    }
    // 26.-28.
    if (g_bSmoothAfterRun && id != TechniqueId::Be && id != TechniqueId::Impedance) {
        const int former = doc.m_bSmoothingRun;
        doc.m_bSmoothingRun = 1;
        ApplySmoothing(doc);
        doc.m_bSmoothingRun = former;
    }
    if (!doc.m_bIrCompAlways) doc.m_bIrCompNextRun = 0;
    // New data end whatever analysis plot, manual results or mouse mode showed the old ones:
    // their titles, axis rules and missing result panel would otherwise stay on the run.
    doc.ClearResultMarkers();
    doc.m_bAutoRange = doc.m_bZoomMode = doc.m_bZoomed = 0;
    Disp::SpectrumDisplay(s) = 0;
    // 29.
    if (!doc.m_bBatchRun) {
        doc.CopySetupToData();
        doc.m_strDataName = DocRunText::kRunUnsaved;
        doc.m_bTitlePending = 1;  // the window stops naming the file shown before
        if (earlyEnd) {
            doc.SetTitle(Format(DocRunText::kEarlyTitleFormat, doc.m_strDataName.c_str()));
            doc.m_bTitlePending = 0;
        }
        doc.m_bDataSaved = 0;
        doc.m_nDisplayMode = 0;
        doc.PrepareDisplayData();
        // The axis ranges a file keeps are the new data's from now on, not the ranges the
        // data shown before left until the next paint: the automatic save below and a
        // macro's save come before it. Frozen axes keep theirs.
        doc.AutoRangeAxes(Disp::FirstShownPoint(doc.m_data), Disp::ShownEnd(doc.m_data), doc, doc);
        MessageBeep(MB_OK);
    }
    // 30.-32.
    doc.m_strSavePath =
        AutoSaveName(GetProgramFolder(), DataSetTimeOf(s).data(), doc.m_strTechShortName);
    if (g_bAutoSave) {
        doc.m_nSaveMode = 1;
        const int saved = SaveDataAs(doc);
        // The saved run is that file from now on: the plot, the window and the text copy
        // name it. A batch names its runs itself.
        if (saved && !doc.m_bBatchRun) {
            const std::string& path = doc.m_strSavePath;
            doc.m_strDataName = DataFileDoc::FileTitleOf(path);
            const std::string name = DataFileDoc::FileNameOf(path);
            doc.SetTitle(earlyEnd ? Format(DocRunText::kEarlyTitleFormat, name.c_str()) : name);
            doc.SetPathName(path);
            doc.m_bTitlePending = 0;
        }
        // "Save Text File As Well": the listing of the new data set beside the data file.
        if (saved && g_bSaveTextToo) {
            const std::string& bin = doc.m_strSavePath;
            doc.m_strTextPath =
                bin.substr(0, bin.size() - std::filesystem::path(bin).extension().string().size()) +
                ".txt";
            ListData(doc, 1);
        }
    }
    // The status bar says it at once, about these data: the next data shown take it away.
    std::string status = RunEndText(doc);
    for (const std::string* part : {&badStatus, &notes})
        if (!part->empty()) status += (status.empty() ? "" : " ") + *part;
    if (!status.empty()) ShowDataStatus(doc, status);
    // The new data are the plot's from here on (their axes ranged above): the pass that started
    // the run asks for the one that draws them, and the mouse and the plot commands take them.
    doc.m_bAutoRange = 1;
}

// ---- document routines of the eight-channel instrument and the positioner ----------------

float g_fPiezoFactor = 16000.0f;

void SaveChannelData(CEcDoc& doc, int channel) {
    if (channel < 0 || channel > 7) return;
    const CEcDoc::ChannelEntry& c = doc.m_channels[channel];
    const size_t cap = size_t(std::max(doc.m_nCapacity, 0));
    auto copy = [cap](const std::vector<float>& from, float* to) {
        if (!to) return;
        const size_t n = std::min(from.size(), cap);
        std::copy(from.begin(), from.begin() + long(n), to);
    };
    const CEcDoc::StoredValues out = doc.NewStoredValues();
    copy(c.x, out.x);
    copy(c.y, out.y);
    copy(c.aux, doc.m_pAuxX.get());  // the third acquisition array
    doc.LoadChannelParams(channel);
    doc.NextRunParams(SetupWriter::Run).PointCount = c.PointCount;
    Disp::SecondPartPointCount(doc.NextRunParams(SetupWriter::Run)) = c.SecondPartPointCount;
    // The channel's file holds the channel's parameters.
    DocTakeRunParams(doc, doc);
    doc.m_strSavePath =
        Format(DocRunText::kChannelSaveFormat, GetProgramFolder().c_str(), c.DateTime[0],
               c.DateTime[1], c.DateTime[2], c.DateTime[3], c.DateTime[4], c.DateTime[5],
               channel + 1, doc.m_strTechShortName.c_str());
    if (g_bAutoSave) {
        const int shown = g_nChannel;
        g_nChannel = channel + 1;
        doc.m_nSaveMode = 1;
        SaveDataAs(doc);
        g_nChannel = shown;
    }
}

float ReadReplyLong(CEcDoc& doc) {
    CComPort port;  // the one open line
    for (int& b : doc.m_nReplyBytes) {
        const int v = port.ReadByte();
        b = v >= 0 && v <= 255 ? v : 0;
    }
    return float(double(doc.m_nReplyBytes[3]) * 16777216.0 +
                 double(doc.m_nReplyBytes[2]) * 65536.0 + double(doc.m_nReplyBytes[1]) * 256.0 +
                 double(doc.m_nReplyBytes[0]));
}

float ConvertPiezoReading(const CEcDoc& doc, int raw, int second) {
    const int s = second > 32767 ? second - 65536 : second;
    double v = ((raw - 32768) / 2 + double(g_fPiezoFactor) * s) / 1000.0;
    if (Disp::ProbeMode(doc.m_setup) == 2) v /= 2;
    return float(v);
}

void PollPiezoPositions(CEcDoc& doc) {
    bool moved = false;
    for (int ch = 1; ch <= 3; ++ch) {
        SleepMs(5);
        doc.m_nPiezoChannel = ch;
        SendDeviceCommand(doc, 134);
        if (!doc.m_bLinkStatus) {
            doc.ShowError(1);
            return;
        }
        SleepMs(20);
        ReadReplyLong(doc);
        const int raw = doc.m_nReplyBytes[1] * 256 + doc.m_nReplyBytes[0];
        const int second = doc.m_nReplyBytes[3] * 256 + doc.m_nReplyBytes[2];
        const float before =
            ConvertPiezoReading(doc, doc.m_nPiezoRaw[ch - 1], doc.m_nPiezoSecond[ch - 1]);
        const float now = ConvertPiezoReading(doc, raw, second);
        doc.m_nPiezoRaw[ch - 1] = raw;
        doc.m_nPiezoSecond[ch - 1] = second;
        doc.m_fPiezoPosition[ch - 1] = now;
        if (std::fabs(now - before) > 0.1f) moved = true;
    }
    if (moved) SendDeviceCommand(doc, 137);
}
