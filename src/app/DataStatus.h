#pragma once
#include <string>

class CEcDoc;
struct DocPlotState;

// Status pane 0 of the main frame with a text about the data a document shows (how its last
// run ended, why a macro stopped after it). The text describes those data only: it goes
// when the document shows others (a later run's, a simulation's, a fit's, a file's).
void ShowDataStatus(const CEcDoc& doc, const std::string& text);
// Another text took pane 0: nothing is left there to take away.
void ForgetDataStatus();
// The idle pass of the front document: pane 0 back to its prompt when the text was about
// data this document no longer shows, or about another document's, or was the hint of a
// mouse mode this document has left.
void ClearStaleDataStatus(const CEcDoc& doc);

// Pane 0 with what the mouse does next while `plot` waits in a mouse mode (a measurement, a
// baseline to draw). An empty text: the gesture is made or the mode left, and the prompt comes
// back. The hint also goes once the plot no longer waits (whatever ended the mode), another
// document comes to the front, or its document closes.
void ShowModeHint(const DocPlotState& plot, const std::string& text);
// The document closes: pane 0 back to its prompt when its text was about this document.
void ForgetDocumentStatus(const CEcDoc& doc);
