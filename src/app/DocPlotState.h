#pragma once
#include <cstdint>
#include <string>

#include "app/ProbeDataSet.h"
#include "app/ZplotSource.h"

class CEcDoc;
class CommandState;
struct DocAnalysis;
struct DocDataSet;
struct DocRunState;
struct DocViews;

// What the plot shows and how: the display mode, zoom and marks, the derived and special plots
// on screen, axis directions, graph words, the CV fit's result panel, the 3-D plot's sources
// and the all-channels plot. The view and the plot commands read and set it.
struct DocPlotState {
    // The plot's markers and derived plots cleared; the axes fitted to points first..end; the
    // Graphics/Peak Definition command.
    void ClearResultMarkers();
    void OnGraphicsPeakdefinition(DocDataSet& set, const DocRunState& run, DocViews& views);
    void AutoRangeAxes(int first, int end, DocDataSet& set, const DocAnalysis& analysis);
    void AutoRangeAuxAxes(int first, int end, DocDataSet& set);
    // The plot's modes over the data set shown; errors and the redraw.
    void OnGraphicsZoomin(const DocDataSet& set, DocRunState& run, DocViews& views);
    void OnGraphicsManualresults(DocDataSet& set, DocRunState& run, DocViews& views);
    void OnGraphicsCopytoclipboard(DocRunState& run, DocViews& views);
    // 3-D plots (plot/3d/ZplotDoc.cpp), built from the data set's impedance data. The build
    // shows a message and answers 0 while sources stand or for an unknown m_iVtkZplotType;
    // its callers set m_bVtkSourceMade from the answer. The release touches no flag.
    int vtk_makeSource_Zplot(const DocDataSet& set);
    int MakeZplotSource(const DocDataSet& set) { return vtk_makeSource_Zplot(set); }
    void ReleaseZplotSource();
    void OnGraphicsTestvtk();
    void OnUpdateGraphicsTestvtk(CommandState& s);

    // The plot waits for a gesture of the mouse: a manual measurement, or the line of a
    // baseline correction.
    bool WaitsForMouse() const { return m_nManualResultsMode != 0 || m_nMarkState1 != 0; }

    int m_nDisplayMode = 0, m_bAutoRange = 0;
    int m_bZoomMode = 0, m_bZoomed = 0, m_nMarkState1 = 0, m_nMarkState2 = 0;
    int m_nManualResultsMode = 0, m_bManualResults = 0;
    int m_bXYPlot = 0, m_bCalibrationShown = 0, m_bStdAdditionShown = 0;
    int m_bTimeDependenceShown = 0, m_bPeakParamPlot = 0, m_bSemilogPlot = 0;
    int m_bSpecialPlot = 0, m_bSpecialAnalysis = 0;
    int m_nSimToolbarMode = 0;
    int m_b3DPlot = 0;  // A.C. impedance shown as a 3-D plot
    int m_nSecmGridStyle = 2, m_nSecmColorBar = 0, m_nSecmPlotSetting = 1;
    ProbeDataSet m_probe;  // the probe image shown as a surface
    int m_nGraphWordA = 0, m_nGraphWordB = 0, m_nGraphWordC = 0, m_nGraphWordD = 0,
        m_nGraphWordE = 0;
    // Graph Options' settings of this window that neither its parameter block nor the
    // program's GraphPrefs() holds: each lives here and nowhere else.
    struct GraphView {
        int xReversed = 0, yReversed = 0, auxReversed = 0;  // axes drawn reversed
        int dataSelect2 = -1;                               // the Data 2 selection, -1 none
        float overlayDelay = 0;                             // the probe overlay delay (ms)
    };
    GraphView m_graphView;
    int m_iPeakView = 0;  // the kind a special plot was made for
    int m_iPeakParamPlotType = 1;
    int m_iPeakParamPlotShown = 1;  // the kind the peak parameter plot on screen was made as

    // CV fit constants (the CV fitting stores them; present with m_bCvFitResult). A second
    // constant of 1e-8 is one the fit has not decided yet.
    struct CvFitReaction {
        int kind = 0;  // below 3 electron transfer (Ko, Eo, alpha), else chemical (Kf, Kb)
        float rate = 0, second = 0, alpha = 0;
        int rateFixed = 0, secondFixed = 0, alphaFixed = 0;
        bool operator==(const CvFitReaction&) const = default;
    };
    struct CvFitResults {
        int reactionCount = 0;
        CvFitReaction reactions[14];
        float capacitance = 0;  // uF
        int capacitanceFixed = 0;
        int capacitanceOff = 1;
        int fitting = 0;  // a CV fit is running
        bool operator==(const CvFitResults&) const = default;
    };
    CvFitResults m_cvFitResults;
    uint32_t m_crFitNormal = 0x00000000, m_crFitFixed = 0x000000FF;  // fit text colours

    // Plot state the view reads.
    int m_nCurveInterval[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // Color Selection "Interval"
    int m_bSimStarted = 0;         // the paint that runs a live CV simulation has begun it
    int m_bShowInsertedTexts = 1;  // inserted texts drawn with the plot
    int m_bXYPlotFit = 0, m_bSemilogFit = 1, m_bPeakParamLinearFit = 1;
    int m_bPointModifying = 0;  // hides the panels: cleared with m_nMarkState2 wherever the mode is left
    int m_bCvFitResult = 0;
    float m_fCvFitError = 1e38f;
    // What the plot shows of a CV fit: whatever must know when it changes (the status text of
    // a data set) compares it whole. A fit field the plot gains is added here.
    struct FitShown {
        int cvFitResult = 0;
        float cvFitError = 0;
        CvFitResults results;
        bool operator==(const FitShown&) const = default;
    };
    FitShown CurrentFitShown() const { return {m_bCvFitResult, m_fCvFitError, m_cvFitResults}; }

    // Print Multiple Files: set while a record prints; the name shown on its page.
    int m_bBatchPrint = 0;
    std::string m_batchFileName;

    // The 3-D plot's sources, built from the impedance data for m_iVtkZplotType.
    ZplotSource m_zplotSource;
    int m_bVtkSourceMade = 0;      // the 3-D plot sources are made
    int m_iVtkZplotTypeMade = 0;   // the plot type the view's pipeline was last made for

    // The all-channels plot: the channels shown (0 is the data set itself, 1..7 the stored
    // channels), the instrument's channel count that sizes the panel grid, and the layout
    // (0 a panel per channel, 1 all channels in one frame).
    int m_bChannelShown[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int m_nChannelCount = 8;
    int m_nChannelLayout = 0;
};

DocPlotState& PlotStateOf(CEcDoc& doc);
const DocPlotState& PlotStateOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocPlotState& part);
const CEcDoc& DocOf(const DocPlotState& part);
