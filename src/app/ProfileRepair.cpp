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
    const std::vector<std::string> keys = ProfileKeys::TakeDamaged();
    if (keys.empty()) return {};
    std::string names;
    for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + key;
    const std::string& path = Profile::File();
    std::vector<uint8_t> bytes;
    std::string kept;
    int error = ReadWholeFile(path, bytes) ? 0 : EIO;
    if (!error) error = CopyAside(path, ".bad", std::string(bytes.begin(), bytes.end()), kept);
    return error == 0
               ? Format(AppTexts::kSettingsDamaged, path.c_str(), names.c_str(), kept.c_str())
               : Format(AppTexts::kSettingsDamagedKept, path.c_str(), names.c_str(),
                        std::strerror(error));
}
