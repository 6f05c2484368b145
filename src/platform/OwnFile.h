#pragma once
#include <string>

// Files the program writes at names of its own (the run log, the macro log, the lock files):
// someone else may have put a link, a pipe or a second name of another file there. Such a
// file is opened for writing only when nothing or one plain regular file holds the name: a
// link is never followed, a pipe never waited on, a device never opened for writing, and a
// file with more names than one (a hard link to something else) never cut or appended to.
// Files the user names (data, text, reports) are written to a fresh name and renamed into
// place instead (BinaryFile.h), which follows nothing either.
enum class OwnFileMode {
    Truncate,  // created, or emptied when it is there
    Append,    // created, or written at its end
};

// The descriptor (close-on-exec), or -1 with errno set: ELOOP for a link, EISDIR for a
// folder, ENXIO or EINVAL for a pipe or device, EMLINK for a file of several names, or the
// system's reason.
int OpenOwnFile(const std::string& path, OwnFileMode mode, unsigned perms = 0644);

// Writes all of the bytes; false on an error.
bool WriteAllBytes(int fd, const void* data, size_t n);

// What stands at a name the user or the program gave, before a file is renamed over it:
// 0 when nothing or a plain regular file does, else ELOOP (a link, never followed), EISDIR
// (a folder) or EINVAL (a pipe, a device, a socket). Only a plain file is ever replaced.
int NotPlainAt(const std::string& path);

// What stands at a name the user gave, before a file the user writes is renamed over it:
// NotPlainAt's reasons, or for a plain file one the user could not write in place, which a
// rename would replace all the same: kReadOnlyThere when its mode lets nobody write it (even
// an administrator's save respects that), kNotYoursThere when this user may not write it
// (another user's file, say). 0 when nothing, or a file the user may write, stands there.
int NotWritableAt(const std::string& path);
inline constexpr int kReadOnlyThere = 1 << 16, kNotYoursThere = (1 << 16) + 1;  // never errno

// A new file written beside `path`, about to replace the file there, takes that file's
// permissions and (where the system lets it) its owner and group: a save changes what a file
// holds, never who may read it.
void TakeAttributesOf(const std::string& path, int fd);

// Why an own file could not be opened, in words for a message.
std::string OwnFileError(int error);

// Renames whatever is at `path` (a file, a folder, a pipe, a link itself) to path + suffix,
// or path + suffix + "2", "3" ... when that is taken: nothing already there is replaced.
// Returns 0 and the new name, or the system's reason.
int MoveAside(const std::string& path, const std::string& suffix, std::string& movedTo);

// Writes a copy of `bytes` to path + suffix, or path + suffix + "2", "3" ... when that is
// taken, for a file that stays in use at `path`: nothing already there is replaced and no
// link is followed. Returns 0 and the name, or the system's reason.
int CopyAside(const std::string& path, const std::string& suffix, const std::string& bytes,
              std::string& copiedTo);
