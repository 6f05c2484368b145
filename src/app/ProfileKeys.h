#pragma once
#include <string>
#include <vector>

// Every INI key the program reads, with the values it may hold (ProfileKeys.cpp, one row a
// key). A value the program never writes there (a number out of range, text that is no
// number, control bytes, a string longer than any it writes) is read as the key's default
// and noted: start-up names the damage and keeps a copy of the file, and the next write of
// the key replaces the value. Keys without a row are read as the profile has them.
namespace ProfileKeys {

inline constexpr const char* kAppSection = "CEcApp";
inline constexpr const char* kProgramVersion = "ProgramVersion";
inline constexpr const char* kUseOldHelp = "UseOldHelp";
inline constexpr const char* kAutoscanDisabled = "AutoscanDisabledOnStartup";
inline constexpr const char* kInstrumentModel = "InstrumentModel";
inline constexpr const char* kInstrumentModelExt = "InstrumentModelExt";
inline constexpr const char* kHideWin8PinTip = "HideWin8PinTipOnStartup";

inline constexpr const char* kTechniqueSection = "CM2360";
inline constexpr const char* kAlwaysShowParams = "AlwaysShowParams";
inline constexpr const char* kDefaultTechnique = "DefaultTechnique";
inline constexpr const char* kRunNow = "RunNow";
inline constexpr const char* kShowOnNewDocument = "ShowOnNewDocument";
inline constexpr const char* kShowOnStartup = "ShowOnStartup";
inline constexpr const char* kViewAsTree = "ViewAsTree";
inline constexpr const char* kCategories = "Categories";
inline constexpr const char* kExpandPrefix = "ExpandCategory";  // + a category key
inline constexpr const char* kCategorySeparator = "|";

inline constexpr const char* kMacroSection = "CMacro";
inline constexpr const char* kRunOnOk = "RunOnOK";

inline constexpr const char* kRecentSection = "Recent File List";
inline constexpr const char* kRecentPrefix = "File";  // + 1 ... 8

// The value of a key, checked against its row: the caller's default when the key is absent,
// the row's default (the damage noted) when the value is not one the key may hold.
int GetInt(const std::string& section, const std::string& key, int def);
std::string GetString(const std::string& section, const std::string& key, const std::string& def);

// Whether `value` (as the profile reads it, trimmed) is one the key may hold.
bool Allowed(const std::string& section, const std::string& key, const std::string& value);

// The keys read as damaged since the last call, as "key in [section]", each once.
std::vector<std::string> TakeDamaged();

}  // namespace ProfileKeys
