#include "platform/PendingFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// A few writers at a time at most: a data file, its text copy, the settings.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = 4096;

enum : int { kFree = 0, kFilling = 1, kNoted = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

Slot g_slots[kSlots];

}  // namespace

int NotePendingFile(const std::string& path) {
    if (path.empty() || path.size() >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kNoted);
        return i;
    }
    return -1;
}

void ForgetPendingFile(int ticket) {
    if (ticket < 0 || ticket >= kSlots) return;
    g_slots[ticket].state.store(kFree);
}

void RemovePendingFiles() {
    for (Slot& s : g_slots) {
        int expected = kNoted;
        if (s.state.compare_exchange_strong(expected, kFilling)) ::unlink(s.path);
    }
}
