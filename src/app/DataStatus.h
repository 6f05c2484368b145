#pragma once
#include <string>

class CEcDoc;

// Status pane 0 of the main frame with a text about the data a document shows (how its last
// run ended, why a macro stopped after it). The text describes those data only: it goes
// when the document shows others (a later run's, a simulation's, a fit's, a file's).
void ShowDataStatus(const CEcDoc& doc, const std::string& text);
// Another text took pane 0: nothing is left there to take away.
void ForgetDataStatus();
// The idle pass of the front document: pane 0 back to its prompt when the text was about
// data this document no longer shows, or about another document's.
void ClearStaleDataStatus(const CEcDoc& doc);
