#pragma once
#include <functional>
#include <string>

// The name a kept copy of data nobody else saved takes: `base`, or base_2.bin, base_3.bin ...
// when something other than a copy kept before stands there. A plain file of this user's at
// the name that reads back as the same data is that copy (`keptBefore`); a link (never
// followed), a pipe, a folder, another user's file or a file that holds something else is not,
// and the copy goes to the next free name instead. Empty when none is free.
std::string KeptCopyName(const std::string& base, bool& keptBefore,
                         const std::function<bool(const std::string&)>& holdsThisRun);
