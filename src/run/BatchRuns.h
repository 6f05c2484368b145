#pragma once
#include <string>
#include <vector>

class CEcDoc;

// The steps a batch of runs shares, whichever dialog started it.

// The base-name questions: 1 to go on; `saving` is 0 without a base name.
int ConfirmBatchFiles(const std::string& base, const std::vector<int>& numbers, int& saving);

// One run of a batch on the ordinary road; 1 when it ran to the end. A run that was never
// armed (override warning cancelled, Stop since the last run) or never started (no view
// drew it: said in a box) counts as failed.
int BatchRun(CEcDoc& doc);

// Saves the run just made as `name`.bin (and `name`.txt when text is saved too); 1 when the
// data file was written.
int SaveBatchRun(CEcDoc& doc, const std::string& name);

// Shows the last run of the batch as the document's data, named by the file it was saved to
// (`saved`) or as an unsaved run.
void EndOfBatchRuns(CEcDoc& doc, bool saved);
