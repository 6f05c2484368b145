#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct EcParamBlock;
class CEcDoc;

// The configuration file: the process-wide settings (Globals.h) and a few document members
// in one fixed little-endian layout beside the program. Layout 42 is written; layout 41
// files are read too. A missing file is made; a file that cannot be read at all (a pipe, a
// folder, a link to nowhere, a foreign or huge file) is kept beside and said at start-up; a
// damaged one leaves the settings it could not supply at their current values. After the strings an
// extension block (the byte fields of the eight font records and the inserted-text display
// switch, 68 bytes) follows; a file that ends before it keeps those fields as they are.

inline constexpr int kCfgLayout = 42;        // written and read
inline constexpr int kCfgLegacyLayout = 41;  // read only
inline constexpr size_t kCfgFixedBytes = 1208;

// The document members kept in the file, by address (the document's, or a test's).
struct ConfigDocFields {
    int* m_bSimShowProfile = nullptr;
    int* m_bSimEquilibrium = nullptr;
    int* m_bSimDimensionless = nullptr;
    int* m_nCvSimMode = nullptr;
    int* m_nSimSystem = nullptr;
    int* m_nSimMechCount1 = nullptr;
    int* m_nSimMechCount2 = nullptr;
    float* m_fSimTemperature = nullptr;
    float* m_fSimResistance = nullptr;
    float* m_fSimCapacitance = nullptr;
    float* m_fSimTableA = nullptr;    // 14 entries
    float* m_fSimTableB = nullptr;    // 14
    float* m_fSimTableC = nullptr;    // 14
    float* m_fSimTableD = nullptr;    // 10
    float* m_fSimTableE = nullptr;    // 10
    int16_t* m_nSimCodes = nullptr;   // 10
    int16_t* m_nSimMatrix = nullptr;  // 112
    std::string* m_strMechanism = nullptr;
    EcParamBlock* m_setup = nullptr;  // intensity, electrode area, QCM clock rate
};
ConfigDocFields ConfigFieldsOf(CEcDoc& doc);

// Program folder + "/" + executable name + ".cfg".
std::string ConfigFilePath();

// Loads the file into the settings as the layout has them. Returns 1 when the whole file
// was read, kCfgDamaged when the header matched but the file ends early, has a damaged count
// or holds bytes past its end (the fields before the damage were taken), 0 when the file is
// missing, unreadable or of another kind or layout.
inline constexpr int kCfgDamaged = 2;
// `why` (when given) says in words why a file gave nothing.
int ReadConfigFile(const std::string& path, const ConfigDocFields& doc, std::string* why = nullptr);
// `damage` (when given) says in words what damage a file of kCfgDamaged holds, when it is more
// than an early end or bytes past it.
int ReadConfigBytes(std::vector<uint8_t> bytes, const ConfigDocFields& doc,
                    std::string* damage = nullptr);
// ReadConfigFile, then every setting range-checked (ConfigRepair.h): the names of those that
// became their defaults go to `repaired`.
int LoadConfigFile(const std::string& path, const ConfigDocFields& doc, std::vector<std::string>& repaired,
                   std::string* why = nullptr);
// Anything at all at the name: a file, a folder, a pipe, a link (even one to nowhere).
bool SomethingAt(const std::string& path);
// A configuration file that gave nothing is moved aside to <path>.bad (or .bad2 ... when
// those are taken) rather than written over, and a notice for start-up says so
// (ConfigRepair.h). Returns the name it now has, empty when it could not be moved.
std::string SetAsideUnreadableConfig(const std::string& path, const std::string& why);
// A damaged file (kCfgDamaged) is moved aside the same way, with a notice of its own.
std::string SetAsideDamagedConfig(const std::string& path, const std::string& why);
// Writes every setting (atomically); 1 on success.
int WriteConfigFile(const std::string& path, const ConfigDocFields& doc);
std::vector<uint8_t> ConfigBytes(const ConfigDocFields& doc);

// The document's start-up step: read the file when it exists (setting an unreadable one
// aside), else create it from the current values. Returns the path now in use.
std::string LoadOrCreateConfigFile(const ConfigDocFields& doc);
