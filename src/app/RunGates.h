#pragma once

#include <vector>

class CEcDoc;

// What a run on the instrument leaves offered, in its own window and in the others. One
// instrument serves every window: while one of them runs (Modes().Is(Mode::Busy)), a command that would
// talk to the instrument, or start work of its own inside the run's loop, is greyed in every
// window; the run's own window keeps its data as they are until the run is over. Laid over
// the commands' own rules once every folder has filled the table.
void GateCommandsDuringRuns(CEcDoc& doc);

// Whether the instrument is taken by a run (or a batch between its runs), a CV simulation or
// a fit, in any window.
bool InstrumentBusy();
// Every document that exists, in the order made: Stop pressed in another window finds the
// run on the instrument among them.
std::vector<CEcDoc*>& LiveDocuments();
