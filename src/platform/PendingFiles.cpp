/*
 * Keeps a fixed table of the paths of temporary files being written, each doubled by a small note
 * on disk. NotePendingFile claims a slot and returns its index as the ticket, and
 * ForgetPendingFile gives the slot back. RemovePendingFiles walks the same table and unlinks what
 * is still noted. The notes outlive the process, so RemoveAbandonedFiles can work through those of
 * processes that no longer run. An atomic state per slot keeps claims apart without a lock.
 */
#include "platform/PendingFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/Locations.h"

namespace {

// A few writers at a time at most: a data file, its text copy, the settings.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = 4096;

// kFilling marks a slot as claimed: by a writer copying its path in, or by RemovePendingFiles,
// after which it stays claimed until ForgetPendingFile.
enum : int { kFree = 0, kFilling = 1, kNoted = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    // Fixed arrays let RemovePendingFiles use the paths without allocating.
    char path[kPathBytes];
    char note[kPathBytes];  // the note on disk, empty when none could be made
};

Slot g_slots[kSlots];

std::string NotesFolder() { return Locations::ProgramFolder() + "/pending"; }

// The note of slot `slot` of this process: a file named "<pid>-<slot>" holding the path.
void WriteNote(Slot& s, int slot, const std::string& path) {
    s.note[0] = '\0';
    const std::string folder = NotesFolder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    const std::string note = folder + "/" + std::to_string(getpid()) + "-" + std::to_string(slot);
    if (note.size() >= kPathBytes) return;
    const int fd = open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool whole = write(fd, path.data(), path.size()) == ssize_t(path.size());
    close(fd);
    // A note cut short would name a different path, so it is removed.
    if (!whole) {
        unlink(note.c_str());
        return;
    }
    std::memcpy(s.note, note.c_str(), note.size() + 1);
}

// A process that may still be writing: it runs, or is someone else's.
bool Running(long pid) { return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM); }

}  // namespace

int NotePendingFile(const std::string& path) {
    if (path.empty() || path.size() >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        WriteNote(g_slots[i], i, path);
        // Stored last, so RemovePendingFiles never takes a half-copied path.
        g_slots[i].state.store(kNoted);
        return i;
    }
    return -1;
}

void ForgetPendingFile(int ticket) {
    if (ticket < 0 || ticket >= kSlots) return;
    if (g_slots[ticket].note[0]) ::unlink(g_slots[ticket].note);
    g_slots[ticket].note[0] = '\0';
    // Freed last, because the next claimant overwrites the note at once.
    g_slots[ticket].state.store(kFree);
}

void RemovePendingFiles() {
    for (Slot& s : g_slots) {
        int expected = kNoted;
        if (!s.state.compare_exchange_strong(expected, kFilling)) continue;
        ::unlink(s.path);
        if (s.note[0]) ::unlink(s.note);
    }
}

int RemoveAbandonedFiles() {
    const std::string folder = NotesFolder();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> notes;
    while (const dirent* e = readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // For "412-3" strtol yields 412 and stops at the dash; names of another shape are skipped.
        if (end == e->d_name || *end != '-' || pid == long(getpid()) || Running(pid)) continue;
        notes.push_back(folder + "/" + e->d_name);
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& note : notes) {
        std::vector<uint8_t> bytes;
        if (ReadWholeFile(note, bytes, kPathBytes)) {
            const std::string path(bytes.begin(), bytes.end());
            struct stat st {};
            // lstat does not follow a link, so a symbolic link fails S_ISREG and stays, though its
            // note still goes.
            if (IsTempName(path) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == getuid() && ::unlink(path.c_str()) == 0)
                ++removed;
        }
        ::unlink(note.c_str());
    }
    return removed;
}
