/*
 * Tries up to 99 names in turn and returns the first that is absent or already holds this run's
 * data; it creates no file, so writing is left to the caller.
 */
#include "macro/MacroKeptCopy.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

std::string KeptCopyName(const std::string& base, bool& keptBefore,
                         const std::function<bool(const std::string&)>& holdsThisRun) {
    // Drops a four-character extension: "run.bin" gives "run_2.bin" at k = 2.
    const std::string stem = base.substr(0, base.size() - std::min<size_t>(base.size(), 4));
    for (int k = 1; k <= 99; ++k) {
        const std::string name = k == 1 ? base : stem + "_" + std::to_string(k) + ".bin";
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) {
            // Only ENOENT shows that the name is free; after another error the next is tried.
            if (errno != ENOENT) continue;
            keptBefore = false;
            return name;
        }
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && holdsThisRun(name)) {
            keptBefore = true;
            return name;
        }
    }
    return {};
}
