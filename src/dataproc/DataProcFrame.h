#pragma once
// What every DataProc command shares: the guard, the signal blocks by technique, the X step,
// the work object's allocation check and the closing steps.
#include <functional>
#include <utility>
#include <vector>

class CEcDoc;
class CDataProc;
struct EcParamBlock;

namespace DataProcFrame {

using Blocks = std::vector<std::pair<int, int>>;

// A run or the circuit editor holds the data: the command does nothing.
bool Blocked(const CEcDoc& doc);
// Stored Y signals of a technique (3 for ids 8 to 10, 2 for 12, 14, 17, 28, else 1).
int StoredSignals(int techniqueId);
// The first second-signal flag of the setup set.
bool SecondSignal(const CEcDoc& doc);
// Any of the three second-signal flags.
bool AnySecondSignal(const CEcDoc& doc);
// The X step of the derivative, integral and semi-integral: a time step for the sweeps.
float CommandStep(const CEcDoc& doc);
// The blocks that the derivative and integral (semi = false) or the semi-integral process;
// every block lies inside the document's capacity.
Blocks ProcessingBlocks(CEcDoc& doc, bool semi);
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
void DeriveUnstored(CEcDoc& doc, const std::function<void()>& bringIn,
                    const std::function<void()>& derive = {});
// The same for a result held in the display arrays over the ranges `x` and `y`, at the
// indices of the stored values.
void DeriveUnstored(CEcDoc& doc, const Range& x, const Range& y);
// Steps 5 to 7 of a command: result markers, the override step (title, history flags in
// both sets, display derived again) or, without it, the display derived from the result in
// the display arrays (ranges `x` and `y`), then error 37 or the redraw.
void Finish(CEcDoc& doc, bool override, const char* title,
            const std::function<void(EcParamBlock&)>& setHistory, const Range& x = kNoRange,
            const Range& y = kWholeArray);
// The displayed range is empty: error 37. Otherwise the arrow cursor and a redraw.
void ShowResult(CEcDoc& doc);
// Marks the data as processed and unsaved under `title`.
void MarkUnsaved(CEcDoc& doc, const char* title);

}  // namespace DataProcFrame
