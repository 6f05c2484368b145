// Whether the document's commands are enabled or checked: small rules over the document's
// state and a few process-wide flags. A rule that calls Enable twice: the last call holds.
#include "app/DisplayFields.h"
#include "app/DocHooks.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "app/WordFields.h"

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
    s.Enable(!HasNoData());
}
void CEcDoc::OnUpdateFilePrint(CommandState& s) {
    s.Enable(!HasNoData());
}
void CEcDoc::OnUpdateFileRetrieve(CommandState& s) {
    s.Enable(g_bSaveRetrieve != 0);
}
void CEcDoc::OnUpdateDisabledWhileRunning(CommandState& s) {
    s.Enable(!m_bRunning);
}

void CEcDoc::OnUpdateSetupSystem(CommandState& s) {
    s.Enable(!(g_bBusy || m_bRunning || g_bCircuitEditMode));
}

void CEcDoc::OnUpdateControlPauseResume(CommandState& s) {
    const bool active = m_bRunning || g_bBusy;
    s.Enable(active);
    if (!active) {
        s.SetCheck(0);
        return;
    }
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Cv || t == TechniqueId::Lsv) {
        if (!m_bSimulating && m_setup.ScanRate > 0.500001) {
            s.Enable(false);
            return;
        }
    } else if (TechniqueSets::kNoPauseResume.Has(t)) {
        s.Enable(false);
        return;
    } else if (t == TechniqueId::AmperometricIt || t == TechniqueId::MultiStep) {
        if (m_setup.SampleInterval2 < 0.001999999) {
            s.Enable(false);
            return;
        }
    }
    s.Enable(true);
    s.SetCheck(g_bPauseRun ? 1 : 0);
}

void CEcDoc::OnUpdateControlStopRun(CommandState& s) {
    s.Enable(true);
}

void CEcDoc::OnUpdateControlReverseScan(CommandState& s) {
    // Re-asserts the circuit editor of an A.C. impedance document at every idle pass.
    if (m_setup.TechniqueId == TechniqueId::Impedance && m_nSimToolbarMode && g_nCvFitDepth == 0) {
        if (auto edit = TheDocDataHooks().editMechanism) edit(*this);
    }
    s.Enable(CanReverseScan() != 0);
}

void CEcDoc::OnUpdateControlZeroCurrent(CommandState& s) {
    s.Enable(CanZeroCurrent() != 0);
}
void CEcDoc::OnUpdateControlZeroTime(CommandState& s) {
    s.Enable(CanZeroCurrent() != 0);
}

void CEcDoc::OnUpdateControlIrCompensation(CommandState& s) {
    if (m_bRunning || m_setup.SensitivityIndex > 23) {
        s.Enable(false);
        return;
    }
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Tafel && m_setup.AutoSensitivity == 0) {
        s.Enable(true);
        return;
    }
    if (TechniqueSets::kNoIrCompensation.Has(t)) {
        // No iR compensation for these: a pending one is cancelled.
        s.Enable(false);
        m_bIrCompTestHeld = m_bIrCompNextRun = m_nIrCompWord = m_nIrCompState = 0;
        Disp::PositiveFeedbackR(NextRunParams(SetupWriter::SetupDialog)) = 0.0f;
        Disp::UncompensatedR(NextRunParams(SetupWriter::SetupDialog)) = 0.0f;
        return;
    }
    s.Enable(true);
}

void CEcDoc::OnUpdateControlFilterSetting(CommandState& s) {
    if (m_bRunning) {
        s.Enable(false);
        return;
    }
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Cv || t == TechniqueId::Lsv)
        s.Enable(!(m_setup.ScanRate <= 0.01 && m_setup.AutoSensitivity));
    else
        s.Enable(!TechniqueSets::kNoManualFilter.Has(t));
}

void CEcDoc::OnUpdateControlRotatingDisk(CommandState& s) {
    s.Enable(HasRotatorControl(m_setup.InstrumentModel));
}

void CEcDoc::OnUpdateControlOther(CommandState& s) {
    s.Enable(true);
}

void CEcDoc::OnUpdateControlStrippingMode(CommandState& s) {
    if (m_bRunning || m_setup.Polarographic) {
        s.Enable(false);
        return;
    }
    const int t = m_setup.TechniqueId;
    s.Enable(TechniqueSets::kStrippingMode.Has(t));
}

void CEcDoc::OnUpdateChannel(int channel, CommandState& s) {
    s.SetCheck(!g_bAllChannels && g_nChannel == channel ? 1 : 0);
}

void CEcDoc::OnUpdateChannelAllch(CommandState& s) {
    s.SetCheck(g_bAllChannels ? 1 : 0);
}

void CEcDoc::OnUpdateGraphicsOverlay(CommandState& s) {
    const int t = m_setup.TechniqueId;
    // Data a technique chosen anew left shown are drawn as a page of their own: an overlay
    // or a panel would draw them by the next run's technique.
    if (t == TechniqueId::ProbeImage || t == TechniqueId::SurfacePatterning || HoldsDataOfAnotherRun())
        s.Enable(false);
    else
        s.Enable(!(m_bRunning || m_nDisplayMode == 3));
}

void CEcDoc::OnUpdateGraphicsParallel(CommandState& s) {
    OnUpdateGraphicsOverlay(s);
}

void CEcDoc::OnUpdateGraphicsAddOverlay(CommandState& s) {
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::ProbeImage || t == TechniqueId::SurfacePatterning || HoldsDataOfAnotherRun())
        s.Enable(false);
    else
        s.Enable(!(m_bRunning || m_nDisplayMode != 1));
}

void CEcDoc::OnUpdateGraphicsAddParallel(CommandState& s) {
    s.Enable(!(m_bRunning || m_nDisplayMode != 2 || HoldsDataOfAnotherRun()));
}

// Replot and Manage: the list decides, also during a run.
void CEcDoc::OnUpdateGraphicsReplotOverlay(CommandState& s) {
    if (g_bAllChannels) {
        s.Enable(false);
        return;
    }
    OnUpdateGraphicsOverlay(s);
    if (HasNoData())
        s.Enable(false);
    else
        s.Enable(!m_overlayFiles.empty());
}

void CEcDoc::OnUpdateGraphicsReplotParallel(CommandState& s) {
    if (g_bAllChannels) {
        s.Enable(false);
        return;
    }
    OnUpdateGraphicsParallel(s);
    if (HasNoData())
        s.Enable(false);
    else
        s.Enable(!m_parallelFiles.empty());
}

void CEcDoc::OnUpdateGraphicsZoomIn(CommandState& s) {
    if (g_bAllChannels) {
        s.Enable(false);
        return;
    }
    const int t = m_setup.TechniqueId;
    const bool hasPoints =
        m_data.PointCount > 2 || m_data.SecondSetPointCount > 0 || m_data.ThirdSetPointCount > 0;
    if (!m_bRunning && m_nDisplayMode != 2 && m_nDisplayMode != 3 && m_bAutoRange &&
        !((t == TechniqueId::ProbeImage || t == TechniqueId::SurfacePatterning) &&
          m_nGraphWordB >= 1) &&
        hasPoints) {
        s.Enable(true);
        s.SetCheck(m_bZoomMode ? 1 : 0);
        return;
    }
    m_bZoomMode = 0;
    s.Enable(false);
    s.SetCheck(0);
}

void CEcDoc::OnUpdateGraphicsManualResults(CommandState& s) {
    if (g_bAllChannels) {
        s.Enable(false);
        return;
    }
    if (m_bRunning || Disp::SpectrumDisplay(m_setup) || Disp::ScanReversed(m_setup) ||
        !m_bAutoRange || IsCombinedPlot()) {
        m_nManualResultsMode = 0;
        s.Enable(false);
    } else {
        const int t = m_setup.TechniqueId;
        const int seg = Disp::DisplayForm(m_setup);
        bool off = false;
        if (TechniqueSets::kNoManualResults.Has(t))
            off = true;
        else if (t == TechniqueId::Impedance)
            off = seg != 0;
        else if (TechniqueSets::kManualResultsThirdSegment.Has(t))
            off = seg != 2;
        if (off) {
            m_nManualResultsMode = 0;
            s.Enable(false);
        }
    }
    s.SetCheck(m_nManualResultsMode);
    if (m_setup.PointCount <= 1) s.Enable(false);
}

namespace {
// The common start of the processing rules: all channels, a run, a Fourier spectrum or a
// combined plot disable them.
bool ProcessingBlocked(const CEcDoc& d, bool fourier, bool combined) {
    return g_bAllChannels || d.m_bRunning || (fourier && Disp::SpectrumDisplay(d.m_setup)) ||
           (combined && d.IsCombinedPlot());
}
}  // namespace

void CEcDoc::OnUpdateGraphicsPeakDefinition(CommandState& s) {
    const int t = m_setup.TechniqueId;
    s.Enable(
        !(ProcessingBlocked(*this, true, true) ||
          TechniqueSets::kNoPeakDefinition.Has(t)));
}

void CEcDoc::OnUpdateGraphicsSemilogPlot(CommandState& s) {
    const int t = m_setup.TechniqueId;
    const bool allowed = TechniqueSets::kSemilogPlot.Has(t);
    s.Enable(!(ProcessingBlocked(*this, true, true) || m_setup.PointCount < 1 || !allowed));
}

void CEcDoc::OnUpdateGraphicsSpecialPlots(CommandState& s) {
    s.Enable(!(ProcessingBlocked(*this, true, false) || m_setup.PointCount < 1 ||
               m_setup.TechniqueId != TechniqueId::Lsv));
}

void CEcDoc::OnUpdateDataprocSmooth(CommandState& s) {
    s.Enable(!(ProcessingBlocked(*this, true, true) ||
               TechniqueSets::kNoSmoothing.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocDerivatives(CommandState& s) {
    s.Enable(
        !(ProcessingBlocked(*this, true, true) || m_setup.PointCount < 1 ||
          TechniqueSets::kNoDerivatives.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocIntegration(CommandState& s) {
    s.Enable(!(
        ProcessingBlocked(*this, true, true) || m_setup.PointCount < 1 ||
        TechniqueSets::kNoIntegration.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocInterpolation(CommandState& s) {
    s.Enable(
        !(ProcessingBlocked(*this, true, true) || m_setup.PointCount < 1 ||
          TechniqueSets::kNoInterpolation.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocBackgroundSubtraction(CommandState& s) {
    s.Enable(
        !(ProcessingBlocked(*this, false, true) || m_setup.PointCount < 1 ||
          TechniqueSets::kNoBackgroundOrAveraging.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocBaselineFitting(CommandState& s) {
    const int t = m_setup.TechniqueId;
    s.Enable(!(ProcessingBlocked(*this, true, true) || !m_bAutoRange || m_setup.PointCount < 1 ||
               TechniqueSets::kNoBaselineFitting.Has(t)));
    if (m_setup.InstrumentModel == 2990) s.Enable(true);
}

void CEcDoc::OnUpdateDataprocLinearBaseline(CommandState& s) {
    s.Enable(!(
        ProcessingBlocked(*this, true, true) || !m_bAutoRange || m_setup.PointCount < 1 ||
        TechniqueSets::kNoLinearBaseline.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocSignalAveraging(CommandState& s) {
    s.Enable(
        !(ProcessingBlocked(*this, true, true) || m_setup.PointCount < 1 ||
          TechniqueSets::kNoBackgroundOrAveraging.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocPointRemoving(CommandState& s) {
    s.Enable(
        !(ProcessingBlocked(*this, true, true) || m_setup.PointCount < 1 ||
          TechniqueSets::kNoPointRemoving.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocPointModifying(CommandState& s) {
    s.Enable(!(ProcessingBlocked(*this, true, true) || Disp::ScanReversed(m_setup) ||
               m_setup.PointCount < 1 ||
               TechniqueSets::kNoPointModifying.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateDataprocMathOperation(CommandState& s) {
    s.Enable(!(ProcessingBlocked(*this, false, true) || m_setup.PointCount < 1));
}

void CEcDoc::OnUpdateDataprocFourierSpectrum(CommandState& s) {
    s.Enable(
        !(ProcessingBlocked(*this, true, true) || m_data.PointCount < 16 ||
          TechniqueSets::kNoFourierSpectrum.Has(m_setup.TechniqueId)));
}

void CEcDoc::OnUpdateAnalysisSpecialAnalysis(CommandState& s) {
    s.Enable(!g_bAllChannels && !m_bRunning && m_setup.TechniqueId == TechniqueId::Tafel &&
             m_setup.PointCount > 2);
}

void CEcDoc::OnUpdateSimMechanism(CommandState& s) {
    const int t = m_setup.TechniqueId;
    s.Enable(!m_bRunning && !g_bAllChannels &&
             (t == TechniqueId::Cv || t == TechniqueId::Impedance) && g_nCvFitDepth < 1);
}

void CEcDoc::OnUpdateSimCvSimulate(CommandState& s) {
    if (g_bAllChannels || m_bRunning) {
        s.Enable(false);
        return;
    }
    const int t = m_setup.TechniqueId;
    if (t == TechniqueId::Cv || t == TechniqueId::Lsv) {
        s.Enable(true);
        if (CvSimulationWaitsForFit(m_setup.InstrumentModel)) {
            if (g_nCvFitDepth > 0) s.Enable(false);
        } else {
            // "User Input" (mode 0) with a typed mechanism simulates like a preset; its
            // text is parsed by the command, which names any error.
            s.Enable(m_nCvSimMode != 0 || HasMechanismText(m_strMechanism));
        }
    } else {
        s.Enable(t == TechniqueId::ProbeApproach || t == TechniqueId::ProbeScan);
    }
}

void CEcDoc::OnUpdateViewDatalisting(CommandState& s) {
    s.Enable(!(g_bAllChannels || HasNoData()));
}

void CEcDoc::OnUpdateViewDatainformation(CommandState& s) {
    if (g_bAllChannels)
        s.Enable(false);
    else
        s.Enable(!(m_bRunning || HasNoData()));
}

void CEcDoc::OnUpdateViewProbeStatus(CommandState& s) {
    s.SetCheck(m_bProbeStatus ? 1 : 0);
}
