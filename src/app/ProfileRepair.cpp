#include "app/ProfileRepair.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/AppTexts.h"
#include "app/ProfileKeys.h"
#include "platform/BinaryFile.h"
#include "platform/OwnFile.h"
#include "platform/Profile.h"
#include "platform/TextFormat.h"

std::string KeepDamagedProfile() {
    const std::vector<ProfileKeys::DamagedKey> damaged = ProfileKeys::DamagedKeys();
    const std::vector<std::string> keys = ProfileKeys::TakeDamaged();
    if (keys.empty()) return {};
    std::string names;
    for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + key;
    const std::string& path = Profile::File();
    std::vector<uint8_t> bytes;
    std::string kept;
    int error = ReadWholeFile(path, bytes) ? 0 : EIO;
    if (!error) error = CopyAside(path, ".bad", std::string(bytes.begin(), bytes.end()), kept);
    if (error)
        return Format(AppTexts::kSettingsDamagedKept, path.c_str(), names.c_str(),
                      std::strerror(error));
    // With the copy kept, the damaged values go now: a program that ends without its exit (a
    // macro's forcequit, a crash) writes no settings, and every later start would otherwise
    // find them again and keep another copy.
    bool repaired = true;
    for (const ProfileKeys::DamagedKey& d : damaged)
        if (!Profile::WriteProfileString(d.section, d.key.c_str(), nullptr)) repaired = false;
    return Format(repaired ? AppTexts::kSettingsRepaired : AppTexts::kSettingsDamaged, path.c_str(),
                  names.c_str(), kept.c_str());
}
