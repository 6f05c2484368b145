#pragma once
#include <string>

// Where the program keeps its files. The program folder is the executable's folder when
// writable, else $XDG_DATA_HOME/qel (default ~/.local/share/qel); QEL_HOME overrides both.
// Nothing the program writes is relative to the working directory.
namespace Locations {
std::string ExecutablePath();   // from /proc/self/exe
std::string ExecutableName();   // file name without its extension ("qel")
std::string ProgramFolder();    // created when missing, no trailing slash
std::string ProgramStem();      // ProgramFolder() + "/" + ExecutableName()
std::string InFolder(const std::string& fileName);  // ProgramFolder() + "/" + fileName
bool FileExists(const std::string& path);
// Tests: forget the cached folder so a changed QEL_HOME takes effect.
void ResetForTests();
}  // namespace Locations
