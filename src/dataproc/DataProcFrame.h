#pragma once
// What every DataProc command shares: the guard, the signal blocks by technique, the X step,
// the work object's allocation check and the closing steps.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/DocDataSet.h"

class CDataProc;
struct DocPlotState;
struct DocRunState;
struct DocViews;
struct EcParamBlock;

namespace DataProcFrame {

// The document's parts a DataProc command changes and shows: the data set, the plot's marks,
// the error messages and the views. The document gives its own (its commands pass *this).
struct Parts {
    DocDataSet& set;
    DocPlotState& plot;
    DocRunState& run;
    DocViews& views;
    Parts(DocDataSet& s, DocPlotState& p, DocRunState& r, DocViews& v)
        : set(s), plot(p), run(r), views(v) {}
    template <class Doc>
    Parts(Doc& doc) : Parts(doc, doc, doc, doc) {}
};

using Blocks = std::vector<std::pair<int, int>>;

// Stored Y signals of a technique (3 for ids 8 to 10, 2 for 12, 14, 17, 28, else 1).
int StoredSignals(int techniqueId);
// The first second-signal flag of the setup set.
bool SecondSignal(const DocDataSet& set);
// Any of the three second-signal flags.
bool AnySecondSignal(const DocDataSet& set);
// The X step of the derivative, integral and semi-integral: a time step for the sweeps, the
// interval between an impedance-time series' points, the potential step of an
// impedance-potential series.
float CommandStep(const DocDataSet& set);
// The blocks that the derivative and integral (semi = false) or the semi-integral process;
// every block lies inside the document's capacity.
Blocks ProcessingBlocks(const DocDataSet& set, bool semi);
// False (after "Not enough memory for data.") when the work object has no arrays.
bool Ready(const CDataProc& proc);
void WaitCursor();
// A half-open index range of an array; kWholeArray reaches to the document's capacity.
using Range = std::pair<long, long>;
inline constexpr Range kNoRange{0, 0};
inline constexpr Range kWholeArray{0, 1L << 40};

// A result kept out of the stored data is shown the way the stored data are shown (current
// density, display form, segments): `bringIn` puts it in place of the stored data, the display
// is derived (by `derive`, else PrepareDisplayData), and the stored data and setup set are
// put back.
void DeriveUnstored(DocDataSet& set,
                    const std::function<void(const DocDataSet::StoredValues&)>& bringIn,
                    const std::function<void()>& derive = {});
// The same for a result held in the display arrays over the ranges `x` and `y`, at the
// indices of the stored values.
void DeriveUnstored(DocDataSet& set, const Range& x, const Range& y);
// Steps 5 to 7 of a command: result markers, the override step (title, history flags in
// both sets, display derived again) or, without it, the display derived from the result in
// the display arrays (ranges `x` and `y`) and the history flags in the data set alone, then
// error 37 or the redraw.
// True when the file's data set holds the quantity of the present data (the chain of
// processing steps and the per-area state); otherwise says so, naming both, and gives false.
bool SameQuantityOrSay(const char* command, const std::string& path, const EcParamBlock& file,
                       const EcParamBlock& present);

void Finish(const Parts& doc, bool override, const char* title,
            const std::function<void(EcParamBlock&)>& setHistory, const Range& x = kNoRange,
            const Range& y = kWholeArray);
// The displayed range is empty: error 37. Otherwise the arrow cursor and a redraw.
void ShowResult(const Parts& doc);
// Marks the data as processed and unsaved under `title`; a CV fit of the data before goes.
void MarkUnsaved(const Parts& doc, const char* title);

}  // namespace DataProcFrame
