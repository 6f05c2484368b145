#pragma once
#include <string>

class CEcDoc;

// How the document's last run ended before its time, as the status bar said it; empty after
// a run that went to its end (a macro that ran it says why it stopped).
const std::string& RunEndText(const CEcDoc& doc);
void ForgetRunEnd(const CEcDoc& doc);
