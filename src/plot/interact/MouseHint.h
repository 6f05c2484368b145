#pragma once
#include <string>

struct EcParamBlock;
// What the manual-results mode waits for on the plot of data set `d` (or why the locked
// cursor keeps it waiting).
const char* ManualResultsHint(const EcParamBlock& d);

struct DocDataSet;
// The status text of a baseline command that corrected the shown range [first, end) of the
// data set: the points, and the segment of a sweep; `stored` false when the plot alone took
// the correction.
std::string CorrectedPointsText(const char* command, const DocDataSet& set, long first, long end,
                                bool stored);

struct DocPlotState;
// A CV fit is computed from the stored data as they were: once an edit or a processing step
// changes a CV's data, the fit is neither shown nor saved with them.
void ForgetCvFit(DocDataSet& set, DocPlotState& plot);
