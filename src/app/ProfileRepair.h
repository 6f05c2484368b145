#pragma once
#include <string>
#include <vector>

namespace ProfileKeys {
// A key read as damaged (ProfileKeys.h): its section and name as the file has them.
struct DamagedKey {
    std::string section, key;
};
// The keys of TakeDamaged() by section and name (the list it empties).
std::vector<DamagedKey> DamagedKeys();
}  // namespace ProfileKeys

// After start-up has read its settings: when some values were damaged (ProfileKeys.h), a copy
// of the INI file as it stands is kept beside it under ".bad" before anything writes it, the
// damaged values are taken out of the file, and the returned notice names the file, the keys
// and the copy. Empty when nothing was damaged.
std::string KeepDamagedProfile();
