#pragma once
#include <string>

// The macro log of unattended starts (CEcApp::LogMacroMessage writes its messages).

// The line that opens a start's lines in the log: the lines after it, up to the next such
// line, are that start's.
void LogMacroStart(const std::string& macroPath);
// A macro started with the program is under way: its messages go to the macro log.
bool IsUnattendedStart();
// The latest message of the unattended start (what its status bar shows); empty when none.
std::string LastUnattendedMessage();
