#pragma once

class CEcDoc;

// DataProc/Baseline Fitting & Subtraction.
void OnDataprocBaselinefittingsubtraction(CEcDoc& doc);
// Proposes the exclusion windows from the peak feet found in the stored values: 1 when the
// search completed, 0 when it gave up.
int FindPeakBoundaries(CEcDoc& doc);
