#include <algorithm>

#include "app/EcDoc.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitSteps.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/PacCurveHook.h"
#include "cvsim/SimParamDialogs.h"
#include "datafile/FileCommands.h"
#include "platform/Clock.h"
#include "platform/Commands.h"
#include "platform/Ui.h"
#include "techniques/catalogue/TechniqueId.h"

void CEcDoc::OnUpdateSimCvfitting(CommandState& s) {
    const int t = m_setup.TechniqueId;
    s.Enable(!m_bRunning && (t == TechniqueId::Cv || t == TechniqueId::Lsv) && g_nCvFitDepth < 1);
}

void CEcDoc::OnSimCvfitting() {
    if (m_setup.TechniqueId == TechniqueId::ProbeApproach || m_setup.TechniqueId == TechniqueId::ProbeScan) {
        if (PacCurveCommand()) PacCurveCommand()(*this, 1);
        return;
    }
    if (m_setup.PointCount == 0) {
        ShowError(37);
        return;
    }
    // A simulation that took the place of the measured data would only be fitted to itself.
    if (m_data.SourceSimulation && !m_data.SourceExperiment && GetPathName().empty()) {
        ShowMessage(CvFitText::kSimulatedData, CvFitText::kCaptionError, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CCvFitEngine& fit = *m_cvFit;
    fit.SetFitting(0, m_cvFitResults.fitting);
    m_fitResult = 0;
    fit.m_bStopRequest = 0;
    fit.m_bFitRequest = 1;
    // The view's next paint runs the fit (CV data only).
    UpdateAllViews();
    PumpMessages();
    // Later paints must not fit again.
    fit.m_bStopRequest = 1;
    fit.m_bFitRequest = 0;
    fit.SetFitting(0, m_cvFitResults.fitting);
}

void RegisterCvFitSteps() {
    DataFileDoc::CommitSteps().showFitResults = [](CEcDoc& doc) { doc.PublishCvFitResults(); };
}

void CEcDoc::PublishCvFitResults() {
    CvFitResults& r = m_cvFitResults;
    m_bCvFitResult = m_fitResult != 0;
    m_fCvFitError = m_fitResult ? m_fitError : 1e38f;
    r.reactionCount = m_fitResult ? std::clamp(m_nSimMechCount2, 0, 13) : 0;
    for (int j = 1; j <= 14; ++j) {
        CvFitReaction& q = r.reactions[j - 1];
        q = CvFitReaction{};
        if (j > r.reactionCount) continue;
        q.kind = IsElectronTransferLine(m_nSimMatrix, j) ? 1 : 3;
        q.rate = m_fitKfKo[j - 1];
        q.second = m_fitKbEo[j - 1];
        q.alpha = m_fitAlpha[j - 1];
    }
    r.capacitance = m_fitCapacitance;
    r.capacitanceFixed = 0;
    r.capacitanceOff = m_bSimDimensionless;
    // A fit of this session left its window in the engine; a loaded fit shows the scan range.
    CCvFitEngine& fit = *m_cvFit;
    if (m_fitResult && fit.m_fFitLimitLow == 0 && fit.m_fFitLimitHigh == 0) {
        fit.m_fFitLimitLow = m_data.LowE;
        fit.m_fFitLimitHigh = m_data.HighE;
    }
}
