#pragma once
#include <string>

// After start-up has read its settings: when some values were damaged (ProfileKeys.h), a copy
// of the INI file as it stands is kept beside it under ".bad" before anything writes it, and
// the returned notice names the file, the keys and the copy. Empty when nothing was damaged.
std::string KeepDamagedProfile();
