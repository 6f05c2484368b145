// Whether the document's commands can act, and why not: one rule a command, over the
// document's state and the program's modes (app/ProgramModes.h). A rule that greys a command
// names the first reason that holds (Refuse); the menu, the tool bar and the command given
// anyway (CommandRoute::Invoke) all read that one answer. The modes every command of a kind
// waits for are laid over these rules by app/RunGates.cpp.
#include "app/DisplayFields.h"
#include "app/DocHooks.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "app/WordFields.h"
#include "app/RuleTexts.h"
#include "app/ProgramModes.h"

namespace {

// Three model sets of other instrument series decide a few rules: the models with rotator
// control (Control/Rotating Disk Electrode), the rotator models that keep the rotating-disk
// settings, and the models whose CV simulation waits for a running CV fit. This build talks to
// one model, 2304, which belongs to none of them; the other series' numbers are not carried.
bool HasRotatorControl(int) {
    return false;
}
bool KeepsRotatorSettings(int) {
    return false;
}
bool CvSimulationWaitsForFit(int) {
    return false;
}

// A mechanism text with something to parse: more than blanks and line breaks.
bool HasMechanismText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

// One condition of a rule and the reason it gives.
struct Why {
    bool holds;
    const char* reason;
};

// The first condition that holds greys the command with its reason; none: it can act.
void Decide(CommandState& s, std::initializer_list<Why> whys) {
    for (const Why& w : whys)
        if (w.holds) {
            s.Refuse(w.reason);
            return;
        }
    s.Enable(true);
}
}  // namespace

int CEcDoc::HasNoData() const {
    // Data a technique chosen anew left behind are still held, and described by their own
    // parameters alone.
    const EcParamBlock& s = DataParamsWhole() ? DataParams() : m_setup;
    return s.PointCount < 1 && s.SecondSetPointCount < 1 && s.ThirdSetPointCount < 1;
}

int CEcDoc::HoldsDataOfAnotherRun() const {
    return DataParamsWhole() && !HasNoData();
}

int CEcDoc::IsCombinedPlot() const {
    return m_nDisplayMode == 1 || m_nDisplayMode == 2 || m_nDisplayMode == 3;
}

int CEcDoc::CanReverseScan() const {
    switch (m_setup.TechniqueId) {
        case TechniqueId::Tafel:
            return 1;
        case TechniqueId::Cv:
            if (!m_bSimulating && m_setup.ScanRate > 0.500001) return 0;
            return m_setup.ChannelSequence == 1 ? 0 : 1;
        default:
            return 0;
    }
}

int CEcDoc::CanZeroCurrent() const {
    return m_setup.TechniqueId == TechniqueId::AmperometricIt && m_setup.SampleInterval >= 0.0019999
               ? 1
               : 0;
}

int CEcDoc::CanZeroTime() const {
    return CanZeroCurrent();
}

void CEcDoc::ResetRotatorSettingsByModel() {
    if (KeepsRotatorSettings(m_setup.InstrumentModel)) return;
    g_bRotateDeposition = g_bRotateQuiet = g_bRotateRun = g_bRotateBetweenRuns = 0;
    NextRunParams(SetupWriter::SetupDialog).RdeRate = 0;
}

void CEcDoc::PumpWaitingMessages() {
    PumpMessages();
}

void CEcDoc::OnUpdateFileSaveAs(CommandState& s) {
    Decide(s, {{HasNoData() != 0, RuleTexts::kNoData}});
}
void CEcDoc::OnUpdateFilePrint(CommandState& s) {
    Decide(s, {{HasNoData() != 0, RuleTexts::kNoData}});
}
void CEcDoc::OnUpdateFileRetrieve(CommandState& s) {
    Decide(s, {{g_bSaveRetrieve == 0, RuleTexts::kNoRetrieve}});
}
void CEcDoc::OnUpdateDisabledWhileRunning(CommandState& s) {
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)}});
}

void CEcDoc::OnUpdateSetupSystem(CommandState& s) {
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {Modes().Is(Mode::Busy), ModeReason(Mode::Busy)},
               {Modes().Is(Mode::CircuitEditor), ModeReason(Mode::CircuitEditor)}});
}

void CEcDoc::OnUpdateControlPauseResume(CommandState& s) {
    const bool active = m_bRunning || Modes().Is(Mode::Busy);
    if (!active) {
        s.SetCheck(0);
        s.Refuse(RuleTexts::kNoRun);
        return;
    }
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Cv || t == TechniqueId::Lsv) {
        if (!m_bSimulating && m_setup.ScanRate > 0.500001) {
            s.Refuse(RuleTexts::kFastScan);
            return;
        }
    } else if (TechniqueSets::kNoPauseResume.Has(t)) {
        s.Refuse(RuleTexts::kNotForTechnique);
        return;
    } else if (t == TechniqueId::AmperometricIt || t == TechniqueId::MultiStep) {
        if (m_setup.SampleInterval2 < 0.001999999) {
            s.Refuse(RuleTexts::kFastSampling);
            return;
        }
    }
    s.Enable(true);
    s.SetCheck(g_bPauseRun ? 1 : 0);
}

// Stop ends whatever runs: this window's run or batch, the run on the instrument from another
// window, a macro, a fit.
void CEcDoc::OnUpdateControlStopRun(CommandState& s) {
    const bool somethingRuns = m_bRunning || m_bBatchRun || Modes().Is(Mode::Busy) ||
                               Modes().Is(Mode::Macro) || Modes().Is(Mode::CvFit) ||
                               Modes().Is(Mode::CircuitFit) || Modes().Is(Mode::CircuitFitCall);
    Decide(s, {{!somethingRuns, RuleTexts::kNoRun}});
}

void CEcDoc::OnUpdateControlReverseScan(CommandState& s) {
    // Re-asserts the circuit editor of an A.C. impedance document at every idle pass.
    if (m_setup.TechniqueId == TechniqueId::Impedance && m_nSimToolbarMode && Modes().Depth(Mode::CvFit) == 0) {
        if (auto edit = TheDocDataHooks().editMechanism) edit(*this);
    }
    // A reversal acts on the scan under way, as the run loop allows it.
    Decide(s, {{!m_bRunning, RuleTexts::kNoRun},
               {CanReverseScan() == 0 || !g_bReverseAllowed, RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateControlZeroCurrent(CommandState& s) {
    Decide(s, {{CanZeroCurrent() == 0, RuleTexts::kNotForTechnique}, {!m_bRunning, RuleTexts::kNoRun}});
}
void CEcDoc::OnUpdateControlZeroTime(CommandState& s) {
    Decide(s, {{CanZeroCurrent() == 0, RuleTexts::kNotForTechnique}, {!m_bRunning, RuleTexts::kNoRun}});
}

void CEcDoc::OnUpdateControlIrCompensation(CommandState& s) {
    if (m_bRunning) return s.Refuse(ModeReason(Mode::DocumentRun));
    if (m_setup.SensitivityIndex > 23) return s.Refuse(RuleTexts::kHighSensitivity);
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Tafel && m_setup.AutoSensitivity == 0) {
        s.Enable(true);
        return;
    }
    if (TechniqueSets::kNoIrCompensation.Has(t)) {
        // No iR compensation for these: a pending one is cancelled.
        s.Refuse(RuleTexts::kNotForTechnique);
        m_bIrCompTestHeld = m_bIrCompNextRun = m_nIrCompWord = m_nIrCompState = 0;
        Disp::PositiveFeedbackR(NextRunParams(SetupWriter::SetupDialog)) = 0.0f;
        Disp::UncompensatedR(NextRunParams(SetupWriter::SetupDialog)) = 0.0f;
        return;
    }
    s.Enable(true);
}

void CEcDoc::OnUpdateControlFilterSetting(CommandState& s) {
    if (m_bRunning) return s.Refuse(ModeReason(Mode::DocumentRun));
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Cv || t == TechniqueId::Lsv)
        Decide(s, {{m_setup.ScanRate <= 0.01 && m_setup.AutoSensitivity,
                    RuleTexts::kAutoSensitivitySlowScan}});
    else
        Decide(s, {{TechniqueSets::kNoManualFilter.Has(t), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateControlRotatingDisk(CommandState& s) {
    Decide(s, {{!HasRotatorControl(m_setup.InstrumentModel), RuleTexts::kNoRotator}});
}

void CEcDoc::OnUpdateControlOther(CommandState& s) {
    s.Enable(true);
}

void CEcDoc::OnUpdateControlStrippingMode(CommandState& s) {
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {m_setup.Polarographic != 0, RuleTexts::kPolarographic},
               {!TechniqueSets::kStrippingMode.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateChannel(int channel, CommandState& s) {
    s.SetCheck(!g_bAllChannels && g_nChannel == channel ? 1 : 0);
}

void CEcDoc::OnUpdateChannelAllch(CommandState& s) {
    s.SetCheck(g_bAllChannels ? 1 : 0);
}

namespace {
bool ShowsImage(int t) {
    return t == TechniqueId::ProbeImage || t == TechniqueId::SurfacePatterning;
}
}  // namespace

void CEcDoc::OnUpdateGraphicsOverlay(CommandState& s) {
    // Data a technique chosen anew left shown are drawn as a page of their own: an overlay
    // or a panel would draw them by the next run's technique.
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {ShowsImage(m_setup.TechniqueId), RuleTexts::kImageShown},
               {HoldsDataOfAnotherRun() != 0, ModeReason(Mode::HeldData)},
               {m_nDisplayMode == 3, RuleTexts::kCombinedPlot}});
}

void CEcDoc::OnUpdateGraphicsParallel(CommandState& s) {
    OnUpdateGraphicsOverlay(s);
}

void CEcDoc::OnUpdateGraphicsAddOverlay(CommandState& s) {
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {ShowsImage(m_setup.TechniqueId), RuleTexts::kImageShown},
               {HoldsDataOfAnotherRun() != 0, ModeReason(Mode::HeldData)},
               {m_nDisplayMode != 1, RuleTexts::kNotOverlay}});
}

void CEcDoc::OnUpdateGraphicsAddParallel(CommandState& s) {
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {HoldsDataOfAnotherRun() != 0, ModeReason(Mode::HeldData)},
               {m_nDisplayMode != 2, RuleTexts::kNotParallel}});
}

// Replot and Manage: the list decides, also during a run.
void CEcDoc::OnUpdateGraphicsReplotOverlay(CommandState& s) {
    Decide(s, {{g_bAllChannels != 0, RuleTexts::kAllChannels},
               {HasNoData() != 0, RuleTexts::kNoData},
               {m_overlayFiles.empty(), RuleTexts::kNoFileList}});
}

void CEcDoc::OnUpdateGraphicsReplotParallel(CommandState& s) {
    Decide(s, {{g_bAllChannels != 0, RuleTexts::kAllChannels},
               {HasNoData() != 0, RuleTexts::kNoData},
               {m_parallelFiles.empty(), RuleTexts::kNoFileList}});
}

void CEcDoc::OnUpdateGraphicsZoomIn(CommandState& s) {
    const int t = m_setup.TechniqueId;
    const bool hasPoints =
        m_data.PointCount > 2 || m_data.SecondSetPointCount > 0 || m_data.ThirdSetPointCount > 0;
    // The all-channels view greys it and keeps its mark.
    if (g_bAllChannels) return s.Refuse(RuleTexts::kAllChannels);
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {m_nDisplayMode == 2 || m_nDisplayMode == 3, RuleTexts::kCombinedPlot},
               {!m_bAutoRange, RuleTexts::kZoomed},
               {ShowsImage(t) && m_nGraphWordB > ProbeViewForm::ColorScale, RuleTexts::kImageShown},
               {!hasPoints, RuleTexts::kTooFewPoints}});
    if (s.enabled) {
        s.SetCheck(m_bZoomMode ? 1 : 0);
        return;
    }
    m_bZoomMode = 0;
    s.SetCheck(0);
}

void CEcDoc::OnUpdateGraphicsManualResults(CommandState& s) {
    if (g_bAllChannels) return s.Refuse(RuleTexts::kAllChannels);
    const int t = m_setup.TechniqueId;
    const int seg = Disp::DisplayForm(m_setup);
    bool otherForm = false;
    if (TechniqueSets::kNoManualResults.Has(t))
        otherForm = true;
    else if (t == TechniqueId::Impedance)
        otherForm = seg != 0;
    else if (TechniqueSets::kManualResultsThirdSegment.Has(t))
        otherForm = seg != 2;
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {Disp::SpectrumDisplay(m_setup) != 0, RuleTexts::kSpectrum},
               {Disp::ScanReversed(m_setup) != 0, RuleTexts::kScanReversed},
               {!m_bAutoRange, RuleTexts::kZoomed},
               {IsCombinedPlot() != 0, RuleTexts::kCombinedPlot},
               {otherForm, RuleTexts::kNotForTechnique},
               {m_setup.PointCount <= 1, RuleTexts::kTooFewPoints}});
    // Too few points grey the mode without ending it; every other reason ends it.
    if (!s.enabled && s.reason != RuleTexts::kTooFewPoints) m_nManualResultsMode = 0;
    s.SetCheck(m_nManualResultsMode);
}

namespace {
// The common start of the processing rules: all channels, a run, data another technique
// made, a Fourier spectrum or a combined plot grey them; then the points they need.
std::vector<Why> ProcessingWhys(const CEcDoc& d, bool fourier, bool combined, int minPoints) {
    return {{g_bAllChannels != 0, RuleTexts::kAllChannels},
            {d.m_bRunning != 0, ModeReason(Mode::DocumentRun)},
            {d.HoldsDataOfAnotherRun() != 0, ModeReason(Mode::HeldData)},
            {fourier && Disp::SpectrumDisplay(d.m_setup), RuleTexts::kSpectrum},
            {combined && d.IsCombinedPlot(), RuleTexts::kCombinedPlot},
            {minPoints > 0 && d.m_setup.PointCount < 1, RuleTexts::kNoData},
            {minPoints > 0 && d.m_setup.PointCount < minPoints, RuleTexts::kTooFewPoints}};
}

void DecideProcessing(CommandState& s, const CEcDoc& d, bool fourier, bool combined,
                      int minPoints, std::initializer_list<Why> own) {
    for (const Why& w : ProcessingWhys(d, fourier, combined, minPoints))
        if (w.holds) return s.Refuse(w.reason);
    Decide(s, own);
}
}  // namespace

void CEcDoc::OnUpdateGraphicsPeakDefinition(CommandState& s) {
    DecideProcessing(s, *this, true, true, 0,
                     {{TechniqueSets::kNoPeakDefinition.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateGraphicsSemilogPlot(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{!TechniqueSets::kSemilogPlot.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateGraphicsSpecialPlots(CommandState& s) {
    DecideProcessing(s, *this, true, false, 1,
                     {{m_setup.TechniqueId != TechniqueId::Lsv, RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocSmooth(CommandState& s) {
    DecideProcessing(s, *this, true, true, 0,
                     {{TechniqueSets::kNoSmoothing.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocDerivatives(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{TechniqueSets::kNoDerivatives.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocIntegration(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{TechniqueSets::kNoIntegration.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocInterpolation(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{TechniqueSets::kNoInterpolation.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocBackgroundSubtraction(CommandState& s) {
    DecideProcessing(s, *this, false, true, 1,
                     {{TechniqueSets::kNoBackgroundOrAveraging.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocBaselineFitting(CommandState& s) {
    if (m_setup.InstrumentModel == 2990) return s.Enable(true);
    DecideProcessing(s, *this, true, true, 1,
                     {{!m_bAutoRange, RuleTexts::kZoomed},
                      {TechniqueSets::kNoBaselineFitting.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocLinearBaseline(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{!m_bAutoRange, RuleTexts::kZoomed},
                      {TechniqueSets::kNoLinearBaseline.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocSignalAveraging(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{TechniqueSets::kNoBackgroundOrAveraging.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocPointRemoving(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{TechniqueSets::kNoPointRemoving.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocPointModifying(CommandState& s) {
    DecideProcessing(s, *this, true, true, 1,
                     {{Disp::ScanReversed(m_setup) != 0, RuleTexts::kScanReversed},
                      {TechniqueSets::kNoPointModifying.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateDataprocMathOperation(CommandState& s) {
    DecideProcessing(s, *this, false, true, 1, {});
}

// The spectrum is taken of the points the setup set counts: the rule counts the same.
void CEcDoc::OnUpdateDataprocFourierSpectrum(CommandState& s) {
    DecideProcessing(s, *this, true, true, 16,
                     {{TechniqueSets::kNoFourierSpectrum.Has(m_setup.TechniqueId), RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateAnalysisSpecialAnalysis(CommandState& s) {
    DecideProcessing(s, *this, false, false, 3,
                     {{m_setup.TechniqueId != TechniqueId::Tafel, RuleTexts::kNotForTechnique}});
}

void CEcDoc::OnUpdateSimMechanism(CommandState& s) {
    const int t = m_setup.TechniqueId;
    Decide(s, {{m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {g_bAllChannels != 0, RuleTexts::kAllChannels},
               {t != TechniqueId::Cv && t != TechniqueId::Impedance, RuleTexts::kNotForTechnique},
               {Modes().Is(Mode::CvFit), ModeReason(Mode::CvFit)}});
}

void CEcDoc::OnUpdateSimCvSimulate(CommandState& s) {
    if (g_bAllChannels) return s.Refuse(RuleTexts::kAllChannels);
    if (m_bRunning) return s.Refuse(ModeReason(Mode::DocumentRun));
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Cv || t == TechniqueId::Lsv) {
        if (CvSimulationWaitsForFit(m_setup.InstrumentModel))
            Decide(s, {{Modes().Is(Mode::CvFit), RuleTexts::kFitWaits}});
        else
            // "User Input" (mode 0) with a typed mechanism simulates like a preset; its
            // text is parsed by the command, which names any error.
            Decide(s, {{m_nCvSimMode == 0 && !HasMechanismText(m_strMechanism), RuleTexts::kNoMechanism}});
    } else {
        Decide(s, {{t != TechniqueId::ProbeApproach && t != TechniqueId::ProbeScan,
                    RuleTexts::kNotForTechnique}});
    }
}

void CEcDoc::OnUpdateViewDatalisting(CommandState& s) {
    Decide(s, {{g_bAllChannels != 0, RuleTexts::kAllChannels}, {HasNoData() != 0, RuleTexts::kNoData}});
}

void CEcDoc::OnUpdateViewDatainformation(CommandState& s) {
    Decide(s, {{g_bAllChannels != 0, RuleTexts::kAllChannels},
               {m_bRunning != 0, ModeReason(Mode::DocumentRun)},
               {HasNoData() != 0, RuleTexts::kNoData}});
}

void CEcDoc::OnUpdateViewProbeStatus(CommandState& s) {
    s.SetCheck(m_bProbeStatus ? 1 : 0);
}
