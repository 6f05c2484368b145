#pragma once
// The actions of the keyword rows, and what they share.
#include <string>

#include "macro/MacroKeywords.h"

struct MacroState;

// Flow (MacroFlowKeywords.cpp).
int MacroFor(CEcDoc& doc, const MacroLine& line, int slot);
int MacroNext(CEcDoc& doc, const MacroLine& line, int slot);
int MacroCall(CEcDoc& doc, const MacroLine& line, int);
int MacroSub(CEcDoc& doc, const MacroLine& line, int);
int MacroRet(CEcDoc& doc, const MacroLine& line, int);

// Display and files (MacroFileKeywords.cpp).
int MacroDisp(CEcDoc& doc, const MacroLine& line, int);
int MacroNote(CEcDoc& doc, const MacroLine& line, int);
int MacroHeader(CEcDoc& doc, const MacroLine& line, int);
int MacroRdvers(CEcDoc& doc, const MacroLine& line, int);
int MacroFolder(CEcDoc& doc, const MacroLine& line, int);
int MacroSave(CEcDoc& doc, const MacroLine& line, int extension);
int MacroFileNo(CEcDoc& doc, const MacroLine& line, int slot);
int MacroMbox(CEcDoc& doc, const MacroLine& line, int);
int MacroWbox(CEcDoc& doc, const MacroLine& line, int);

// The loop suffix of the active loops, J first and the unlettered loop last; for file names
// each pass number is raised by its loop's file-number offset.
std::string MacroLoopSuffix(const MacroState& m, bool withOffsets);
// "folder"'s normalisation: blanks dropped at both ends, then one trailing separator.
std::string NormaliseMacroFolder(const std::string& argument);
// The name a save keyword writes, before its loop suffix and extension: the argument, less a
// data-file extension (".bin", ".txt", ".csv", any case) that the user typed; any other dot is
// part of the name ("rev_v0.05" stays whole).
std::string MacroSaveBase(const std::string& argument);
// A folder or name as given, or resolved against `base` when relative; an empty base means
// the program folder (nothing is written relative to the working directory).
std::string ResolveMacroPath(const std::string& path, const std::string& base);
// Stop, Exit or a termination asked the macro to end (or a stopped run did).
bool MacroStopRequested(const CEcDoc& doc);
// Beep, then a "Macro Error" box with the exclamation icon.
void ShowMacroError(const std::string& text);
