#pragma once

class CEcDoc;
class CLineDialog;

// Copies the points into the document's data arrays as an analysis plot; shows document
// error 14 or 15 and changes nothing when all X or all Y values are equal.
bool CopyAnalysisPoints(CEcDoc& doc, const float* x, const float* y, int count);
// Header and axis texts from the dialog, the point count, the displayed range, the plot-mode
// flags (X-Y plot and the analysis's own `modeFlag`), and the views' update.
void FinishAnalysisPlot(CEcDoc& doc, const CLineDialog& dlg, int& modeFlag);
