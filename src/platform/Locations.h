#pragma once
#include <string>

// Where the program keeps its files: always per user, never beside the executable (a writable
// build folder would collect every user's settings). Settings (the INI and configuration files)
// live in $XDG_CONFIG_HOME/qel (default ~/.config/qel); the run log, automatic saves and the
// zero-correction table in the program folder $XDG_DATA_HOME/qel (default ~/.local/share/qel).
// QEL_HOME overrides both. Nothing the program writes is relative to the working directory.
namespace Locations {
std::string ExecutablePath();   // from /proc/self/exe
std::string ExecutableName();   // file name without its extension ("qel")
std::string ProgramFolder();    // created when missing, no trailing slash
std::string ProgramStem();      // ProgramFolder() + "/" + ExecutableName()
std::string InFolder(const std::string& fileName);  // ProgramFolder() + "/" + fileName
std::string SettingsFolder();   // created when missing, no trailing slash
std::string SettingsStem();     // SettingsFolder() + "/" + ExecutableName()
bool FileExists(const std::string& path);
// Tests: forget the cached folders so a changed QEL_HOME takes effect.
void ResetForTests();
}  // namespace Locations
