#pragma once
#include <string>

// Tells on the status bar what the mouse does next while a mouse mode waits for a gesture;
// an empty text clears it once the gesture is made or the mode is left.
void ShowMouseHint(const std::string& text);

struct EcParamBlock;
// What the manual-results mode waits for on the plot of data set `d` (or why the locked
// cursor keeps it waiting).
const char* ManualResultsHint(const EcParamBlock& d);
