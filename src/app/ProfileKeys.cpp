/*
 * Checks values read from the profile against a table of rules before callers get them. GetInt and
 * GetString look up the row for a section and key, test the stored text with Fits, then return the
 * profile's value or note the key as damaged and return a fallback. Allowed runs the same test on
 * a given value and notes nothing. The notes sit in two lists behind one mutex; TakeDamaged
 * empties both, so DamagedKeys has to be called first if its list is wanted.
 */
#include "app/ProfileKeys.h"
#include "app/ProfileRepair.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <utility>

#include "platform/Profile.h"
#include "platform/TextFormat.h"
#include "catalogue/TechniqueCatalogue.h"

namespace ProfileKeys {
namespace {

enum class Kind {
    Int,           // a decimal integer from min to max
    Technique,     // the id of an offered technique
    CategoryList,  // category keys, each followed by the separator
    Path,          // a file name: no control bytes, no longer than a path can be
};

// Fits uses min and max for Kind::Int alone, and only GetInt returns def; GetString falls back to
// an empty string whatever the row holds.
struct Rule {
    const char* section;
    const char* key;
    bool prefix;  // the row covers every key that starts with `key`
    Kind kind;
    int min, max, def;
};

// As the bounds of a row these admit the whole int range, so only text that is no number or does
// not fit an int is refused.
constexpr int kAny = INT_MIN, kAll = INT_MAX;

// clang-format off
constexpr Rule kRules[] = {
    {kAppSection,       kProgramVersion,     false, Kind::Int,          kAny, kAll, 0},
    {kAppSection,       kUseOldHelp,         false, Kind::Int,          0,    1,    0},
    {kAppSection,       kAutoscanDisabled,   false, Kind::Int,          0,    1,    0},
    {kAppSection,       kInstrumentModel,    false, Kind::Int,          kAny, kAll, 0},
    {kAppSection,       kInstrumentModelExt, false, Kind::Int,          kAny, kAll, 0},
    {kAppSection,       kHideWin8PinTip,     false, Kind::Int,          0,    1,    0},
    {kTechniqueSection, kAlwaysShowParams,   false, Kind::Int,          0,    1,    0},
    {kTechniqueSection, kDefaultTechnique,   false, Kind::Technique,    0,    0,    0},
    {kTechniqueSection, kRunNow,             false, Kind::Int,          0,    1,    0},
    {kTechniqueSection, kShowOnNewDocument,  false, Kind::Int,          0,    1,    0},
    {kTechniqueSection, kShowOnStartup,      false, Kind::Int,          0,    1,    0},
    {kTechniqueSection, kViewAsTree,         false, Kind::Int,          0,    1,    0},
    {kTechniqueSection, kCategories,         false, Kind::CategoryList, 0,    0,    0},
    {kTechniqueSection, kExpandPrefix,       true,  Kind::Int,          0,    1,    0},
    {kMacroSection,     kRunOnOk,            false, Kind::Int,          0,    1,    0},
    {kRecentSection,    kRecentPrefix,       true,  Kind::Path,         0,    0,    0},
};
// clang-format on

// The tree's category texts with their blanks removed: the names "Categories" may list.
constexpr const char* kCategoryKeys[] = {
    "Specialty",
    "PotentialSweep",
    "PotentialStep/Pulse",
    "Galvanostatic(controlledcurrent)",
    "Time-Based",
    "AlternatingCurrent(AC)",
    "Other",
};

// The first matching row wins, ignoring case; null means the key has no rule and its value goes
// unchecked.
const Rule* RuleOf(const std::string& section, const std::string& key) {
    for (const Rule& r : kRules) {
        if (!EqualsNoCase(section, r.section)) continue;
        // For a prefix row the key is cut to the prefix's length: "ExpandCategoryOther" becomes
        // "ExpandCategory" and matches. A key shorter than the prefix stays whole and does not
        // match.
        const std::string name = r.prefix ? key.substr(0, std::string(r.key).size()) : key;
        if (EqualsNoCase(name, r.key)) return &r;
    }
    return nullptr;
}

// The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 file names, do not turn
// negative and count as control bytes.
bool HasControlBytes(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// An optional sign and up to ten digits, nothing else, read as the profile reads it.
bool ParseInt(const std::string& s, long long& out) {
    size_t i = s.empty() || (s[0] != '-' && s[0] != '+') ? 0 : 1;
    // Refuses empty text and a lone sign. The ten-digit limit keeps n at 9999999999 or less, so
    // the sum below cannot overflow; fitting an int is left to the caller.
    if (i == s.size() || s.size() - i > 10) return false;
    long long n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        n = n * 10 + (s[i] - '0');
    }
    out = s[0] == '-' ? -n : n;
    return true;
}

bool IsCategoryKey(const std::string& name) {
    for (const char* k : kCategoryKeys)
        if (name == k) return true;
    return false;
}

bool Fits(const Rule& r, const std::string& v) {
    long long n = 0;
    switch (r.kind) {
        case Kind::Int:
            return ParseInt(v, n) && n >= r.min && n <= r.max;
        case Kind::Technique:
            // The range test must come before the cast: 4294967324 passes ParseInt and would
            // typically narrow to 28, another technique's id.
            return ParseInt(v, n) && n >= INT_MIN && n <= INT_MAX &&
                   TechniqueCatalogue::IsOffered(int(n));
        case Kind::CategoryList: {
            // Each category once; text after the last separator is not read, but it is a
            // category key all the same.
            std::vector<std::string> seen;
            size_t start = 0;
            for (;;) {
                // For "Other|Specialty|" the bars are found at 5 and 15, then start is 16, the
                // text's length, and the empty rest ends the list as valid. An empty value ends
                // the same way on the first pass, while the empty name inside "Other||" has a bar
                // after it and is refused.
                const size_t bar = v.find(kCategorySeparator, start);
                const std::string name =
                    v.substr(start, bar == std::string::npos ? bar : bar - start);
                if (bar == std::string::npos && name.empty()) return true;
                if (!IsCategoryKey(name) || std::find(seen.begin(), seen.end(), name) != seen.end())
                    return false;
                if (bar == std::string::npos) return true;
                seen.push_back(name);
                start = bar + 1;
            }
        }
        case Kind::Path:
            // PATH_MAX counts the terminating null, hence less-than. An empty path passes.
            return v.size() < PATH_MAX && !HasControlBytes(v);
    }
    return false;
}

std::mutex g_mutex;
std::vector<std::string> g_damaged;
// Filled and cleared together with g_damaged under g_mutex, so equal indexes mean the same key.
std::vector<DamagedKey> g_damagedKeys;

// Repeated reads of a bad key add one note. The comparison is case-sensitive, and a key still bad
// after TakeDamaged is noted again at its next read.
void NoteDamaged(const std::string& section, const std::string& key) {
    const std::string note = key + " in [" + section + "]";
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::string& n : g_damaged)
        if (n == note) return;
    g_damaged.push_back(note);
    g_damagedKeys.push_back({section, key});
}

}  // namespace

bool Allowed(const std::string& section, const std::string& key, const std::string& value) {
    const Rule* r = RuleOf(section, key);
    return !r || Fits(*r, value);
}

int GetInt(const std::string& section, const std::string& key, int def) {
    const Rule* r = RuleOf(section, key);
    // Without the HasKey test an absent key would read as empty text, fail a number's rule and be
    // noted as damaged.
    if (!r || !Profile::HasKey(section, key)) return Profile::GetProfileInt(section, key, def);
    if (Fits(*r, Profile::GetProfileString(section, key, "")))
        return Profile::GetProfileInt(section, key, def);
    NoteDamaged(section, key);
    return r->def;
}

std::string GetString(const std::string& section, const std::string& key, const std::string& def) {
    const Rule* r = RuleOf(section, key);
    if (!r || !Profile::HasKey(section, key)) return Profile::GetProfileString(section, key, def);
    const std::string value = Profile::GetProfileString(section, key, "");
    if (Fits(*r, value)) return value;
    NoteDamaged(section, key);
    // The caller's def serves absent keys only; a damaged value yields an empty string.
    return {};
}

std::vector<std::string> TakeDamaged() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_damagedKeys.clear();
    return std::exchange(g_damaged, {});
}

std::vector<DamagedKey> DamagedKeys() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_damagedKeys;
}

}  // namespace ProfileKeys
