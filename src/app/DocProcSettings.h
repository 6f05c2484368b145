#pragma once

class CEcDoc;
struct DocDataSet;
struct DocFileNames;
struct DocPlotState;
struct DocRunState;
struct DocViews;

// The smoothing and Data Processing dialogs' last values and each command's override option.
struct DocProcSettings {
    // The Data Processing commands that work on the data set in place (dataproc/): they
    // change the data set, clear the plot's marks, report errors and redraw the views.
    void OnDataprocLinearbaselinecorrection(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                            DocViews& views);
    void OnDataprocDatapointremoving(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                     DocViews& views);
    void OnDataprocDatapointmodifying(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                      DocViews& views);
    void OnDataprocBackgroundsubtraction(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                         DocViews& views);
    // Signal Averaging also takes the files to average from the multi-file selection.
    void OnDataprocSignalaveraging(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                   DocViews& views, DocFileNames& names);
    void OnDataprocMathematicaloperation(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                         DocViews& views);
    void OnDataprocFourierspectrum(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                   DocViews& views);

    // Smoothing settings of the Smoothing dialog (the result derivation reads them).
    int m_nSmoothMethod = 0, m_nSmoothPoints = 7, m_bSmoothOverride = 1;
    float m_fSmoothCutoff = 30.0f;
    // DataProc settings: the dialogs' last values and each command's override option.
    int m_nDerivOrder = 1, m_nDerivPoints = 7, m_bDerivOverride = 1;
    int m_bIntegOverride = 1, m_nSemiMode = 0, m_bSemiOverride = 1;
    int m_nInterpFactor = 2, m_bInterpOverride = 1;
    float m_fBaselineWindow[10] = {};  // five (From, To) pairs; (0, 0) unused
    int m_nBaselineOrder = 6, m_nBaselineAction = 0, m_nBaselineAlgorithm = 0;
    int m_bBaselineOverride = 1, m_bRemoveOverride = 1, m_bModifyOverride = 1;
    int m_nModifyChoice = 1, m_bBkgndOverride = 1, m_bAverageOverride = 1;
    int m_bMathOverride = 1, m_nMathOperation = 0, m_nMathData = 1;
    float m_fMathOperand = 1.0f;
    int m_bFourierOverride = 1, m_nFourierXScale = 0, m_nFourierYScale = 0,
        m_nFourierExpression = 0;
    int m_nBaselineFitMode = 0;  // the baseline fitting mode
};

DocProcSettings& ProcSettingsOf(CEcDoc& doc);
const DocProcSettings& ProcSettingsOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocProcSettings& part);
const CEcDoc& DocOf(const DocProcSettings& part);
