/*
 * Turns error and warning codes into message boxes and puts a document's plot flags back to their
 * plain state. Each reporting method first checks whether it may speak, so a call can end with
 * nothing shown.
 */
#include "app/AppTexts.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/ActivityFlags.h"
#include "platform/Ui.h"

void DocRunState::ShowError(unsigned code) {
    CEcDoc& doc = DocOf(*this);
    using namespace AppTexts;
    if (!m_bShowErrors) return;
    // Port failures of the start-up scan stay quiet until start-up is complete.
    if (!CurrentDocHost().IsStartupComplete() &&
        (code == kErrComPort || code == kErrCom1InUse || code == kErrSetupComm ||
         code == kErrSetCommState))
        return;
    std::string text;
    // For these two codes the work file name goes in front of the table text.
    if (code == kErrWorkFileType || code == kErrWorkFileLength)
        text = doc.m_strWorkFileName + kErrors[code];
    else if (code < unsigned(kErrorCount))
        text = kErrors[code];
    MessageBeep(0);
    ShowMessage(text, kCaptionError, MB_OK | MB_ICONWARNING);
}

void CEcDoc::ShowPiezoVoltageWarning(int code) {
    using namespace AppTexts;
    if (Modes().Is(Mode::Macro)) return;
    // Codes count from 1 and the table from 0: code 10 reads entry 9, code 11 gives an empty text.
    const std::string text = code >= 1 && code <= 10 ? kPiezoWarnings[code - 1] : "";
    MessageBeep(0);
    ShowMessage(text, kCaptionWarning, MB_OK | MB_ICONWARNING);
}

void DocPlotState::ClearResultMarkers() {
    m_bZoomed = 0;
    m_nMarkState1 = m_nMarkState2 = m_nManualResultsMode = m_bPointModifying = 0;
    m_bManualResults = 0;
    m_bAutoRange = 1;
    m_bXYPlot = m_bCalibrationShown = m_bStdAdditionShown = m_bTimeDependenceShown = 0;
    m_bPeakParamPlot = m_bSemilogPlot = m_bSpecialPlot = m_bSpecialAnalysis = 0;
    m_nDisplayMode = 0;
}
