#include "platform/DebugLog.h"

#include <cstdio>
#include <cstdlib>

namespace {
const char* LogPath() {
    const char* path = std::getenv("QEL_DEBUG_LOG");
    return path && *path ? path : nullptr;
}
}  // namespace

bool DebugLogEnabled() {
    return LogPath() != nullptr;
}

void AppendDebugLog(const std::string& text) {
    const char* path = LogPath();
    if (!path) return;
    // Opened per line: the log is complete whenever the program stops.
    if (std::FILE* f = std::fopen(path, "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}
