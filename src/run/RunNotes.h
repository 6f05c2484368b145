#pragma once
#include <string>

class CEcDoc;

// What a run made of a value the user set, said when the run starts and again with its data
// (the status bar; the log of an unattended start).

// Why Init P/N is `runPN` though `setPN` was set: the window leaves the first sweep or step
// one way only when Init E lies at or beyond a limit. Empty when the two agree.
std::string PolarityNote(float initE, float highE, float lowE, float setPN, float runPN);

// A word for the document's next run from the checks its values passed before it (a macro's
// "run"); the run says it with its own.
void AddRunNote(const CEcDoc& doc, const std::string& note);
