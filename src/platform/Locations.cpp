/*
 * Works out the per-user folders for program data and settings from the environment, makes them,
 * and builds file paths inside them. Both folder getters go through CachedFolder, which fills a
 * shared cache on the first call under one mutex; the stem and file-name helpers build on those
 * getters. Later changes to the environment go unseen until ResetForTests empties both caches.
 */
#include "platform/Locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
std::string g_folder;          // cached program folder, empty until first asked
std::string g_settingsFolder;  // cached settings folder, likewise

std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p
bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    // Each prefix ending before a slash is made in turn, then the whole path: "/a/b" gives "/a" at
    // pos 2 and "/a/b" at pos 4. Starting at 1 skips the root slash.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos < path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST was passed over above, and a plain file in the way gives it too, so the result is
    // checked here.
    return IsDirectory(path);
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// $<xdgVariable>/qel when it names an absolute folder, else ~/<fallback>/qel.
std::string UserFolder(const char* xdgVariable, const char* fallback) {
    std::string xdg = Env(xdgVariable);
    if (!xdg.empty() && xdg[0] == '/') return WithoutTrailingSlash(xdg) + "/qel";
    std::string home = Env("HOME");
    if (home.empty()) {
        // Without HOME the password database is asked; its entry is static storage, so the folder
        // is copied out at once.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) home = "/tmp";
    return WithoutTrailingSlash(home) + "/" + fallback + "/qel";
}

// The cached folder, else QEL_HOME, else the per-user folder; created when missing.
std::string CachedFolder(std::string& cache, const char* xdgVariable, const char* fallback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!cache.empty()) return cache;
    std::string home = Env("QEL_HOME");
    std::string folder = home.empty() ? UserFolder(xdgVariable, fallback) : WithoutTrailingSlash(home);
    MakeFolders(folder);
    cache = folder;
    return cache;
}

std::string Joined(const std::string& folder, const std::string& name) {
    // The root folder already ends in a slash: "/" and "f" give "/f", not "//f".
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

}  // namespace

namespace Locations {

std::string ExecutablePath() {
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length comes from n.
    return std::string(buf, size_t(n));
}

// Only the executable's own extension is stripped: a '.' in a folder name never counts.
std::string ExecutableName() {
    std::string path = ExecutablePath();
    std::string name = path.substr(path.rfind('/') + 1);
    size_t dot = name.rfind('.');
    // A leading dot stays: ".tool" is kept whole, while "a.b.c" becomes "a.b".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::string("qel") : name;
}

std::string ProgramFolder() { return CachedFolder(g_folder, "XDG_DATA_HOME", ".local/share"); }

std::string ProgramStem() { return Joined(ProgramFolder(), ExecutableName()); }

std::string InFolder(const std::string& fileName) { return Joined(ProgramFolder(), fileName); }

std::string SettingsFolder() { return CachedFolder(g_settingsFolder, "XDG_CONFIG_HOME", ".config"); }

std::string SettingsStem() { return Joined(SettingsFolder(), ExecutableName()); }

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder.clear();
    g_settingsFolder.clear();
}

}  // namespace Locations
