#pragma once
#include <string>
#include <vector>

// The plot kinds each technique offers, by the display forms of its catalogue row: the rows of
// the Graph Options "Data" lists and the highest kind the margin double click steps to. A kind
// is the zero-based row index.
struct PlotKindInputs {
    int technique = 0;
    int auxCurrent = 0, auxVoltage = 0, auxSignalOn = 0, auxResistance = 0, cpCurrent = 0;
    int probeMode = 0, ocMode = 0, cdSegments = 0;
};

// Rows of the "Data" list (the probe dialog's "D&ata:" list for technique 23); empty when
// the dialog has none.
std::vector<std::string> DataListRows(const PlotKindInputs& in);
// Rows of the "Data 2" list.
std::vector<std::string> Data2ListRows(const PlotKindInputs& in);
// The probe dialog's "&Plot:" list.
std::vector<std::string> ProbeViewRows();
// The highest kind a double click may step to; 0 = nothing to step.
int LastPlotKind(const PlotKindInputs& in);
// Lists whose stored kind above 2 is set back to 0 when the dialog opens.
bool ResetsKindAboveTwo(const PlotKindInputs& in);
