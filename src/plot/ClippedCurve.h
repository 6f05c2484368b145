#pragma once
// A curve's line cut at the plot frame: a segment that leaves the frame is drawn up to its
// edge instead of being left out, as the drawer leaves out a segment with an end off the plot.

class CGraphDraw;
class DrawContext;

// The part of the segment (x0, y0)-(x1, y1) inside [xMin, xMax] x [yMin, yMax], written back
// into the four ends; false (the ends unchanged) when no part of it lies inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double xMax,
                 double yMin, double yMax);

// The points first, first + step, ... below end of X and Y (as ForEachDrawnPoint visits them)
// in the drawer's selected curve style: a line is cut at the drawer's axis ranges, a symbol
// style plots the points on the plot. A value that is not a number ends the line there.
void DrawClippedCurve(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long first,
                      long end, long step);
