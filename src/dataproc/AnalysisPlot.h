#pragma once

class CLineDialog;
struct DocAnalysis;
struct DocDataSet;
struct DocFileNames;
struct DocPlotState;
struct DocRunState;
struct DocViews;

// Copies the points into the data set's arrays as an analysis plot; shows document error 14
// or 15 and changes nothing when all X or all Y values are equal.
bool CopyAnalysisPoints(DocDataSet& set, DocRunState& run, const float* x, const float* y,
                        int count);
// The parts an analysis plot changes: the data name it replaces is kept in the analysis
// values, the texts and range go to the data set, the plot mode to the plot state.
struct AnalysisPlotParts {
    DocAnalysis& analysis;
    const DocFileNames& names;
    DocDataSet& set;
    DocPlotState& plot;
    DocViews& views;
};
// Header and axis texts from the dialog, the point count, the displayed range, the plot-mode
// flags (X-Y plot and the analysis's own `modeFlag`), and the views' update.
void FinishAnalysisPlot(const AnalysisPlotParts& doc, const CLineDialog& dlg, int& modeFlag);
