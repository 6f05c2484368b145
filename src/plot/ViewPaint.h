#pragma once
#include <functional>
#include <string>
#include <vector>

// What one paint of the view shares between its page set-up, plot modes and closing steps
// (private to the view's files).
#include "app/DocDataSet.h"
#include "app/EcParamBlock.h"
#include "plot/EcView.h"
#include "plot/GraphDraw.h"
#include "results/PerArea.h"

class CEcDoc;

// The data set a paint draws: the document's own, or a record handed to the paint.
struct DrawnData {
    const EcParamBlock* set = nullptr;
    const float* x = nullptr;
    const float* y = nullptr;
    long stored = 0;  // points each array holds
    AreaShown area;  // how its values stand to its electrode area (results/PerArea)
    // The sweep's own potentials where CV Time Display put times in `x` (the document's own
    // CV or LSV only): its results are worked out on them.
    const float* potentials = nullptr;
};

// The texts a page shows beside its data: a printed file's own, or the document's.
struct PageTexts {
    std::string header;
    std::string captions[5];  // X title, X unit, Y title, Y unit, reference electrode
    std::vector<DocDataSet::Annotation> annotations;  // the user's placed texts, at most 50
};

struct CEcView::Paint {
    Paint(DrawContext& d, const CEcDoc& c) : dc(d), doc(c) {}
    DrawContext& dc;
    const CEcDoc& doc;  // read only: what the paint derives lives in the view
    // The CV fit's channel to the view (null without a fit engine) and the fit a command
    // armed, which the page starts once its axes are drawn; both handed in by the pass.
    CvFitViewState* fit = nullptr;
    const std::function<void()>* runCvFit = nullptr;
    CGraphDraw g;
    LogFont headerFont, legendFont, fontBefore;
    DrawnData data;
    int step = 1;   // points advanced per drawn point of the data set
    int curve = 0;  // curve index of the present data plot
};

// The document's data set, or the record the view was handed.
DrawnData DrawnDataOf(const CEcDoc& doc, const DataRecord* record);
// The texts of the document's data set, or of the record the view was handed.
PageTexts PageTextsOf(const CEcDoc& doc, const DataRecord* record);
// The drawer's unit flags for a data set: its density titles, whether the shown values are
// per area, and the DataProc steps its values went through.
void SetDrawerUnits(CGraphDraw& g, const EcParamBlock& d, bool perArea);
// The analysis-plot flag: the data arrays hold the points of an X-Y, calibration, standard
// addition or time dependence plot.
bool IsAnalysisPlot(const CEcDoc& doc);
// The flags that keep the parameter and result panels off.
bool PanelsBlocked(const CEcDoc& doc);
// Whether the window shows the data a CV fit of the document describes: the CV's stored
// current, not a smoothing, derivative, integral or spectrum shown without storing it. Only
// then are the fit's curve, window labels, report and constants drawn.
bool ShowsCvFitData(const CEcDoc& doc);
// Fits [min, max] of x and y over [first, end) of the given arrays (finite values only; flat
// ranges widened), for data that are not the document's own.
void AutoRangeArrays(const float* x, const float* y, long stored, long first, long end,
                     float& xMin, float& xMax, float& yMin, float& yMax);
// The point step of a curve: the interval index's step, raised so that a shown range of n
// points draws at most about kMaxDrawnPoints (by the setup set's technique).
int PointStepFor(const EcParamBlock& setup, int intervalIndex, long n);
// The axis reversal rules for a given data set (the document's own or a record's).
int XAxisReversedFor(const CEcDoc& doc, const EcParamBlock& data);
int YAxisReversedFor(const CEcDoc& doc, const EcParamBlock& data);
