#pragma once
#include <string>

class CEcDoc;
struct DocDataSet;
struct DocFileNames;
struct DocPlotState;
struct DocRunState;
struct DocViews;

// The Analysis and derived-plot values: the zero-current potential, peak parameters,
// calibration and standard addition results, the corrosion inputs and results, and the last
// X-Y, peak parameter, semilog and polarization windows.
struct DocAnalysis {
    // The Analysis commands and the derived plots (dataproc/, plot/interact/): each draws
    // into the data set's display arrays, sets the plot's mode, reports errors and redraws;
    // those that read files or name the plot after one take the file names too.
    void OnGraphicsSemilogplot(DocDataSet& set, DocPlotState& plotState, DocRunState& run,
                               DocViews& views);
    void OnGraphicsSpecialplots(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                DocViews& views);
    void OnAnalysisCalibrationcurve(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                    DocViews& views, const DocFileNames& names);
    void OnAnalysisStandardaddition(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                    DocViews& views, const DocFileNames& names);
    void OnAnalysisDatafilereport(const DocRunState& run);
    void OnAnalysisTimedependence(DocDataSet& set, DocPlotState& plotState,
                                  const DocRunState& run, DocViews& views,
                                  const DocFileNames& names);
    void OnGraphicsPeakparameterplot(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                     DocViews& views, DocFileNames& names);
    // The next file of the selection read and its peak between `from` and `to` measured.
    void MeasurePeakInFile(float from, float to, DocFileNames& names, const DocPlotState& plot);
    void OnGraphicsXyplot(DocDataSet& set, DocPlotState& plotState, DocRunState& run,
                          DocViews& views, DocFileNames& names);
    void OnAnalysisSpecialanalysis(DocDataSet& set, DocPlotState& plot, const DocRunState& run,
                                   DocViews& views);

    float m_fZeroCurrentE = 0.0f;  // the zero-current potential of the LSV window
    float m_fStdAddExtent = 0.0f;  // the standard addition plot's extent the auto-range reads
    // Analysis results the plot texts list. Peak Parameters Plot settings ("Intercept = 0",
    // "Report Parameter", the parameter to report and the five known values), the last
    // Calibration Curve / Standard Addition results, and the corrosion results of Analysis/
    // Special Analysis (all 0 until a calculation stores them).
    int m_bPeakParamZeroIntercept = 0, m_bPeakParamReport = 0, m_iPeakParamReportParam = 4;
    float m_fPeakParamConcentration = 0.001f, m_fPeakParamDiameter = 4.0f,
          m_fPeakParamViscosity = 0.01f, m_fPeakParamElectrons = 1.0f,
          m_fPeakParamDiffusion = 5e-6f;
    float m_fConcentrationResult = 0.0f;
    float m_fStdAddSlope = 0.0f, m_fStdAddIntercept = 0.0f, m_fStdAddCorrelation = 0.0f;
    float m_fCathodicTafelSlope = 0, m_fAnodicTafelSlope = 0, m_fLinearPolarizationR = 0,
          m_fCorrosionCurrent = 0, m_fCorrRateMilYear = 0, m_fCorrRateAngsMin = 0,
          m_fCorrRateGramHour = 0;

    // Corrosion results of the Tafel analysis: indices into the acquisition arrays (two
    // cathodic range ends, two anodic range ends, the corrosion potential), intercepts (log i)
    // and line gradients (log i per volt).
    int m_bCorrosionResults = 0;
    int m_nCorrIndex[5] = {};
    float m_fCathodicIntercept = 0, m_fAnodicIntercept = 0;
    float m_fCathodicGradient = 0, m_fAnodicGradient = 0;
    // Corrosion inputs the Special Analysis dialog keeps: the metal, the equilibrium
    // potential, the two Tafel ranges, their default width, the fix flags, the segment.
    float m_fCorrDensity = 0, m_fCorrFormulaWeight = 0, m_fCorrElectrons = 0, m_fCorrEeq = 0;
    float m_fCorrAnodicHigh = 0, m_fCorrCathodicHigh = 0, m_fCorrAnodicLow = 0,
          m_fCorrCathodicLow = 0, m_fCorrTafelRange = 0.06f;
    int m_bCorrFixAnodic = 0, m_bCorrFixCathodic = 0, m_nCorrSegment = 0;
    // X-Y Plot: the dialog's last texts, its fit flag and the ".xy" file last read or written.
    std::string m_strXYData, m_strXYXTitle, m_strXYXUnit, m_strXYYTitle, m_strXYYUnit,
        m_strXYHeader, m_strXYNote, m_strXYFileName;
    int m_bXYFit = 0;
    // Peak Parameters Plot: the potential window and the two-potential option; what the file
    // read last gave (technique, scan rate V/s, rotation rate rpm, peak potential and current).
    float m_fPeakParamEFrom = 0, m_fPeakParamETo = 0;
    int m_bTwoPotentialCurrent = 0;
    int m_iFileTechnique = 0;
    float m_fFileScanRate = 0, m_fFileRotationRate = 0;
    float m_fFoundPeakPotential = 0, m_fFoundPeakCurrent = 0;
    // Semilog window and the polarization resistance window (centre and width, V).
    float m_fSemilogEFrom = 0, m_fSemilogETo = 0;
    float m_fPolarE0 = 0, m_fPolarWindow = 0.03f;
};

DocAnalysis& AnalysisOf(CEcDoc& doc);
const DocAnalysis& AnalysisOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocAnalysis& part);
const CEcDoc& DocOf(const DocAnalysis& part);
