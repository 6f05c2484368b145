#pragma once
#include <string>

// The macro log of unattended starts (CEcApp::LogMacroMessage writes its messages).

// The line that opens a start's lines in the log: the lines after it, up to the next such
// line, are that start's.
void LogMacroStart(const std::string& macroPath);
// The line that closes them: how the macro ended, under `caption`. The log's own line, like
// the start's: the debug output and the status bar stay the macro's.
void LogMacroEnd(const std::string& text, const std::string& caption);
// A macro started with the program is under way: its messages go to the macro log.
bool IsUnattendedStart();
// The latest message of the unattended start (what its status bar shows); empty when none.
std::string LastUnattendedMessage();
