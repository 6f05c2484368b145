#pragma once
#include <string>

class CEcDoc;
class CommandState;

// The macro runner and interpreter on the document (MacroRunner.cpp, MacroInterpreter.cpp)
// and the registrar of the Control/Macro command.
void AddMacroCommands(CEcDoc& doc);
int RunMacroFile(CEcDoc& doc, const std::string& path);
void RunMacro(CEcDoc& doc);
void SplitMacroLine(CEcDoc& doc);
int ExecuteMacroLine(CEcDoc& doc);
void OnControlMacrocommand(CEcDoc& doc);
void OnUpdateControlMacrocommand(CEcDoc& doc, CommandState& s);
// The impedance band code of a sensitivity (the macro's band keywords): k + 2 for the
// decade 10^-(k+1) A/V the value snaps to.
int MacroSensitivityCode(const CEcDoc& doc, float value);
