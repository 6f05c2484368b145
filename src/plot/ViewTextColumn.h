#pragma once
// Steps the result notes and the result panel share (private to the view's text files).
#include <string>
#include <vector>

#include "plot/EcView.h"
#include "results/PerArea.h"

// The right-hand text column of one pass: lines at x = 8000 from the top of the page down,
// by the view's line index and line height.
struct TextColumn {
    TextColumn(CEcView& view, DrawContext& dc);
    // The line height from the selected font.
    void MeasureLine();
    // Logical y of the next line.
    int Y() const;
    // Draws a line and moves the index on by `advance`.
    void Note(const std::string& text, float advance = 1.0f);
    // Less than `lines` line heights are left above the page bottom.
    bool Full(float lines) const;
    // A stored line pair drawn from its end to its start when both its y values are set.
    void DrawPair(int k);
    // The view's current straight line between the smallest and largest of a, b and c,
    // inverted on the plot.
    void DrawFittedLine(float a, float b, float c);

    CEcView& view;
    DrawContext& dc;
};

// The results pen (solid black, width 1) and the results font scaled by the font scale,
// selected for the life of the object.
struct ResultTools {
    ResultTools(CEcView& view, DrawContext& dc);
    ~ResultTools();
    ResultTools(const ResultTools&) = delete;
    ResultTools& operator=(const ResultTools&) = delete;
    DrawContext& dc;
    LogPen penBefore;
    LogFont fontBefore;
};

// The first neighbouring pair of points whose Y changes sign or touches 0: the X of the
// point nearer zero (the first on a tie). 0 when there is none.
int ZeroCrossing(const float* x, const float* y, long n, float& e);
// The zero-current potential, the polarisation resistance of the view's line (its slope
// becomes the resistance) and the correlation. `density`: the line's currents are per cm^2.
void PolarisationNotes(CEcView& view, TextColumn& col, const float* x, const float* y, long n,
                       bool density);
// Whether the polarisation-resistance window of the document's data shows its currents per
// cm^2: the window converts as the document's setup set shows (results/PerArea).
bool PolarisationPerArea(const CEcDoc& doc);

// ---- the result panel -------------------------------------------------------------------------
class CDataProc;
class CEcDoc;
struct EcParamBlock;

// One call of the result panel: the drawn data set with its display and acquisition arrays,
// the work object, the text column and the per-step line results.
struct PanelPass {
    CEcView& view;
    DrawContext& dc;
    const CEcDoc& doc;
    const EcParamBlock& d;  // the drawn data set, or the panel's own derivation of it
    const float* x;         // display arrays, or the work arrays where a pass derives its own
    const float* y;
    long stored;      // points each display array holds
    const float* acqY;  // acquisition Y of the drawn set (charge and current of a BE run)
    long acqStored;
    CDataProc& proc;
    TextColumn col;
    long N = 0;
    long first = 0, end = 0;  // the range analysed in this pass
    int pass = 0;
    int segment = 0;
    int steps = 0;  // CA / CC: steps fitted
    float stepSlope[2] = {}, stepIntercept[2] = {}, stepCorrelation[2] = {};
    bool printing = false;  // a record of File/Print Multiple Files is drawn
    AreaShown area = {};    // how the drawn values stand to the electrode area
    float flatBand = 0;     // Mott-Schottky: where the line crosses zero
    bool flatBandShown = false;
    // The points the run marked as bad readings (NoteMarks::BadPoints): the work copies
    // leave them out.
    const std::vector<long>* marked = nullptr;
    // A sweep drawn against time is searched on its potentials (`x` then holds them): the
    // drawn times, where the positions found are put.
    const float* times = nullptr;
    // The view's plot viewport (markers) and full viewport (texts).
    void MarkerMapping();
    void TextMapping();
    // Copies display points [a, b) into the work arrays (unless they are the work arrays), the
    // marked points left out.
    void CopyToWork(long a, long b);
};

// Technique blocks (CorrosionSolar.cpp, StepResults.cpp).
void CorrosionBlock(PanelPass& p);
// LSV "Linear Pol Res" (1), "Solar Plot" (2), "Power - E" (3); 1 when the panel ends.
int LsvBlock(PanelPass& p, int choice);
// The Cottrell or Anson form of the pass's data in the work arrays, which the pass reads from
// then on: the document's own derived by its rules into `stepSet` (the pass's parameter set),
// a printed set's put into that form from its shown values when it shows them plain.
void StepForm(PanelPass& p, EcParamBlock& stepSet);
void StepMarkers(PanelPass& p);
void StepTexts(PanelPass& p);
void ChargeTexts(PanelPass& p);
void MottSchottkyMarkers(PanelPass& p);
void MottSchottkyTexts(PanelPass& p);
void NoiseBlock(PanelPass& p);
void CvFitConstants(PanelPass& p);
