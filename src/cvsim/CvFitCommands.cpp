#include <algorithm>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/ProgramModes.h"
#include "app/RuleTexts.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitSteps.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/CvSimCommands.h"
#include "cvsim/PacCurveHook.h"
#include "cvsim/SimParamDialogs.h"
#include "datafile/FileCommands.h"
#include "platform/Clock.h"
#include "platform/Commands.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "plot/ViewPaint.h"
#include "catalogue/TechniqueId.h"
#include "plot/interact/InteractCommands.h"

void DocCvSimSettings::OnUpdateSimCvfitting(CommandState& s, const DocDataSet& set,
                                            const DocRunState& run) {
    // The fit needs the points the handler counts: the setup set's, of this technique's run.
    const int t = set.m_setup.TechniqueId;
    if (run.m_bRunning) return s.Refuse(ModeReason(Mode::DocumentRun));
    if (t != TechniqueId::Cv && t != TechniqueId::Lsv) return s.Refuse(RuleTexts::kNotForTechnique);
    if (Modes().Is(Mode::CvFit)) return s.Refuse(ModeReason(Mode::CvFit));
    if (set.DataParamsWhole() && set.m_setup.PointCount < 1) return s.Refuse(ModeReason(Mode::HeldData));
    if (set.m_setup.PointCount < 1) return s.Refuse(RuleTexts::kNoData);
    s.Enable(true);
}

void OnSimCvfitting(CEcDoc& doc) {
    DocDataSet& set = doc;
    if (set.m_setup.TechniqueId == TechniqueId::ProbeApproach ||
        set.m_setup.TechniqueId == TechniqueId::ProbeScan) {
        if (PacCurveCommand()) PacCurveCommand()(doc, 1);
        return;
    }
    if (set.m_setup.PointCount == 0) {
        doc.ShowError(37);
        return;
    }
    // A simulation that took the place of the measured data would only be fitted to itself.
    if (Disp::SimulatedData(set.m_data) && !set.m_data.SourceExperiment &&
        set.GetPathName().empty()) {
        ShowMessage(CvFitText::kSimulatedData, CvFitText::kCaptionError, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The fit simulates a current: a charge or a derivative of it would be fitted as one.
    const EcParamBlock& d = set.m_data;
    if (d.ProcIntegration || d.ProcSemiIntegral || d.ProcSemiDerivative || d.ProcDerivative1 ||
        d.ProcDerivative2 || d.ProcDerivative3 || d.ProcDerivative4 || d.ProcDerivative5) {
        ShowMessage(CvFitText::kProcessedData, CvFitText::kCaptionError, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The fit is drawn over the data set's own plot: a linear sweep has none to fit.
    if (set.m_setup.TechniqueId != TechniqueId::Cv) {
        ShowMessage(CvFitText::kNotCv, CvFitText::kCaptionError, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The fit runs in the paint of the data set shown alone: an overlay, parallel panels or
    // an analysis plot gives way to the document's own data, which it fits. Over further
    // files the user is told which data the fit takes, and may keep the plot instead.
    const bool furtherFiles = (doc.m_nDisplayMode == 1 && !doc.m_overlayFiles.empty()) ||
                              (doc.m_nDisplayMode == 2 && !doc.m_parallelFiles.empty());
    if (furtherFiles) {
        const std::string own = doc.m_strDataName.empty() ? doc.GetTitle() : doc.m_strDataName;
        if (ShowMessage(Format(CvFitText::kOwnDataOnly, own.c_str()), CvFitText::kCaptionFit,
                        MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return;
    }
    if (doc.m_nDisplayMode != 0 || IsAnalysisPlot(doc) || doc.m_bPeakParamPlot ||
        doc.m_bSemilogPlot || doc.m_bSpecialPlot)
        OnGraphicsPresentdataplot(doc);
    CCvFitEngine& fit = *doc.m_cvFit;
    fit.SetFitting(0, doc.m_cvFitResults.fitting);
    set.m_fitResult = 0;
    fit.m_bStopRequest = 0;
    fit.m_bFitRequest = 1;
    // The view's next paint runs the fit (CV data only).
    doc.UpdateAllViews();
    PumpMessages();
    const bool started = !fit.m_bFitRequest;
    // Later paints must not fit again.
    fit.m_bStopRequest = 1;
    fit.m_bFitRequest = 0;
    fit.SetFitting(0, doc.m_cvFitResults.fitting);
    // No paint took the request (a window hidden, or showing another plot): nothing happened.
    if (!started)
        ShowMessage(CvFitText::kNotStarted, CvFitText::kCaptionError, MB_OK | MB_ICONINFORMATION);
}

void RegisterCvFitSteps() {
    DataFileDoc::CommitSteps().showFitResults = [](CEcDoc& doc) {
        doc.Call(&DocCvSimSettings::PublishCvFitResults);
    };
}

void DocCvSimSettings::PublishCvFitResults(DocPlotState& plot, const DocDataSet& set,
                                           DocEngines& engines) {
    DocPlotState::CvFitResults& r = plot.m_cvFitResults;
    plot.m_bCvFitResult = set.m_fitResult != 0;
    plot.m_fCvFitError = set.m_fitResult ? set.m_fitError : 1e38f;
    r.reactionCount = set.m_fitResult ? std::clamp(m_nSimMechCount2, 0, 13) : 0;
    for (int j = 1; j <= 14; ++j) {
        DocPlotState::CvFitReaction& q = r.reactions[j - 1];
        q = DocPlotState::CvFitReaction{};
        if (j > r.reactionCount) continue;
        q.kind = IsElectronTransferLine(m_nSimMatrix, j) ? 1 : 3;
        q.rate = set.m_fitKfKo[j - 1];
        q.second = set.m_fitKbEo[j - 1];
        q.alpha = set.m_fitAlpha[j - 1];
    }
    r.capacitance = set.m_fitCapacitance;
    r.capacitanceFixed = 0;
    r.capacitanceOff = m_bSimDimensionless;
    // A fit of this session left its window in the engine; a loaded fit shows the scan range.
    CCvFitEngine& fit = *engines.m_cvFit;
    if (set.m_fitResult && fit.m_fFitLimitLow == 0 && fit.m_fFitLimitHigh == 0) {
        fit.m_fFitLimitLow = set.m_data.LowE;
        fit.m_fFitLimitHigh = set.m_data.HighE;
    }
}
