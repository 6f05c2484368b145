/*
 * Opens, writes, checks and sets aside files at names where something unexpected may already
 * stand. OpenOwnFile inspects what it has opened before cutting it, while NotPlainAt and
 * NotWritableAt look at a name without opening it. Errors travel as errno values plus two codes of
 * the program's own, which OwnFileError turns into words. MoveAside and CopyAside try up to a
 * hundred numbered names, stepping on when one is taken.
 */
#include "platform/OwnFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int OpenOwnFile(const std::string& path, OwnFileMode mode, unsigned perms) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // No O_TRUNC here: what holds the name is looked at before anything of it is cut.
    // O_NONBLOCK keeps a pipe without a reader from holding the open.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (mode == OwnFileMode::Append) flags |= O_APPEND;
    const int fd = ::open(path.c_str(), flags, mode_t(perms));
    if (fd < 0) return -1;
    // fstat asks about the opened descriptor, so the answers hold for the file that will be
    // written even if the name changes hands meanwhile.
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (st.st_nlink > 1)
        error = EMLINK;
    else if (mode == OwnFileMode::Truncate && st.st_size > 0 && ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        // close may set errno itself, so the reason is put back after it.
        errno = error;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool WriteAllBytes(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        // A write may take part of the bytes: of 10, 4 taken leaves p 4 further on and n at 6.
        // Zero counts as failure, or the loop could spin.
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

int NotPlainAt(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return 0;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : EINVAL;
}

int NotWritableAt(const std::string& path) {
    if (const int planted = NotPlainAt(path)) return planted;
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return 0;
    // 0444 & 0222 is 0, so refused; 0644 leaves 0200. This comes before access, which would let
    // root through.
    if ((st.st_mode & 0222) == 0) return kReadOnlyThere;
    // The permissions of this user (root passes), as a write in place would meet them.
    if (::access(path.c_str(), W_OK) != 0 && errno == EACCES) return kNotYoursThere;
    return 0;
}

void TakeAttributesOf(const std::string& path, int fd) {
    struct stat old {}, now {};
    if (fd < 0 || ::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    if (::fstat(fd, &now) != 0) return;
    if (old.st_uid != now.st_uid || old.st_gid != now.st_gid) {
        // Giving a file to another owner usually needs privilege; when that fails, the group alone
        // is tried, with uid_t(-1) leaving the owner as it is.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, uid_t(-1), old.st_gid);
    }
    (void)::fchmod(fd, old.st_mode & 0777);  // no set-id bit comes with a save
}

std::string OwnFileError(int error) {
    switch (error) {
    case kReadOnlyThere: return "the file there is read-only";
    case kNotYoursThere: return "you have no permission to write the file there";
    case ELOOP: return "a link stands at its name";
    case EINVAL:
    case ENXIO: return "something other than a file stands at its name";
    case EISDIR: return "a folder stands at its name";
    case EMLINK: return "the file there has other names too";
    default: return std::strerror(error);
    }
}

int MoveAside(const std::string& path, const std::string& suffix, std::string& movedTo) {
    movedTo.clear();
    for (int k = 1; k <= 100; ++k) {
        const std::string to = path + suffix + (k == 1 ? "" : std::to_string(k));
        int r = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: look first.
            struct stat st {};
            if (::lstat(to.c_str(), &st) == 0) {
                // Set by hand so that the check below moves on to the next name.
                errno = EEXIST;
            } else {
                r = ::rename(path.c_str(), to.c_str());
            }
        }
        if (r == 0) {
            movedTo = to;
            return 0;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) return errno;
    }
    return EEXIST;
}

int CopyAside(const std::string& path, const std::string& suffix, const std::string& bytes,
              std::string& copiedTo) {
    copiedTo.clear();
    for (int k = 1; k <= 100; ++k) {
        const std::string to = path + suffix + (k == 1 ? "" : std::to_string(k));
        // O_EXCL makes the open fail with EEXIST on any existing name, a link included, which
        // leads to the next number.
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const bool written = WriteAllBytes(fd, bytes.data(), bytes.size());
        const int error = errno;
        // close stands first so that it runs even after a failed write; its own failure also
        // counts, as a late write error may show up there. The partial copy is then removed.
        if (::close(fd) != 0 || !written) {
            ::unlink(to.c_str());
            return written ? EIO : error;
        }
        copiedTo = to;
        return 0;
    }
    return EEXIST;
}
