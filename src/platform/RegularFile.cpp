/*
 * Opens a file for reading only once it has proved to be regular and within a size limit, then
 * reads it without passing the size found at that time. Open checks the name, opens it, checks the
 * descriptor and fills in the members last, so a failed Open leaves the object closed with its
 * status and error set. Read moves m_pos along while ReadAt takes an offset of its own, and both
 * leave the descriptor's own offset alone. ReadRegularFile joins these steps for callers who want
 * the whole content.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(other.m_fd), m_size(other.m_size), m_pos(other.m_pos), m_mtime(other.m_mtime),
      m_status(other.m_status), m_error(other.m_error) {
    // The descriptor has one owner; without this both destructors would close it.
    other.m_fd = -1;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    // Moving an object onto itself would otherwise close the very descriptor it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_size = other.m_size;
        m_pos = other.m_pos;
        m_mtime = other.m_mtime;
        m_status = other.m_status;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

// May be called again at no cost. Status, error and modification time stay readable afterwards.
void RegularFile::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_size = m_pos = 0;
}

namespace {
FileOpenStatus Refusal(const struct stat& st, int& error) {
    if (S_ISREG(st.st_mode)) return FileOpenStatus::Ok;
    error = S_ISDIR(st.st_mode) ? EISDIR : 0;
    return FileOpenStatus::NotRegular;
}
}  // namespace

FileOpenStatus RegularFile::Open(const std::string& path, uint64_t maxBytes) {
    Close();
    m_error = 0;
    m_mtime = 0;
    struct stat st {};
    // Looked at by name first: a device is never opened (opening one can have effects).
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // For an empty path no system call was made, so errno would hold something unrelated.
        m_error = path.empty() ? ENOENT : errno;
        return m_status = FileOpenStatus::CannotOpen;
    }
    if ((m_status = Refusal(st, m_error)) != FileOpenStatus::Ok) return m_status;
    // If the name became a pipe since the first look, O_NONBLOCK keeps open from waiting for a
    // writer. O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return m_status = FileOpenStatus::CannotOpen;
    }
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may change errno.
        m_error = errno;
        close(fd);
        return m_status = FileOpenStatus::CannotOpen;
    }
    if ((m_status = Refusal(st, m_error)) != FileOpenStatus::Ok) {
        close(fd);
        return m_status;
    }
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        m_error = EFBIG;
        close(fd);
        return m_status = FileOpenStatus::TooLarge;
    }
    // Reads of a regular file never wait; the flag goes so the descriptor behaves plainly.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_size = uint64_t(st.st_size);
    m_pos = 0;
    m_mtime = st.st_mtime;
    return m_status = FileOpenStatus::Ok;
}

ssize_t RegularFile::Read(void* buf, size_t n) {
    if (m_fd < 0) return -1;
    // m_pos never passes m_size, so the difference cannot wrap below zero.
    n = size_t(std::min<uint64_t>(n, m_size - m_pos));
    n = std::min<size_t>(n, size_t(1) << 30);
    if (n == 0) return 0;
    for (;;) {
        // May return fewer bytes than asked, so callers loop until 0.
        const ssize_t r = ::pread(m_fd, buf, n, off_t(m_pos));
        if (r < 0 && errno == EINTR) continue;
        if (r > 0) m_pos += uint64_t(r);
        return r;
    }
}

bool RegularFile::ReadAt(void* buf, size_t n, uint64_t offset) const {
    // Compared as a difference because offset + n could wrap; the test before it keeps m_size -
    // offset from doing so. With size 6, 3 bytes at 3 pass and 7 at 0 fail.
    if (m_fd < 0 || offset > m_size || n > m_size - offset) return false;
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        const ssize_t r = ::pread(m_fd, p, std::min<size_t>(n, size_t(1) << 30), off_t(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;  // an error, or the file shrank under us
        p += r;
        n -= size_t(r);
        offset += uint64_t(r);
    }
    return true;
}

bool RegularFile::Rewind() {
    if (m_fd < 0) return false;
    m_pos = 0;
    return true;
}

int ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out,
                    FileOpenStatus* why, int* error) {
    RegularFile file;
    FileOpenStatus status = file.Open(path, maxBytes);
    int err = file.Error();
    // Filled apart from out, so the caller's vector is replaced only on success. An empty file
    // succeeds and leaves it empty.
    std::vector<uint8_t> bytes;
    if (status == FileOpenStatus::Ok) {
        try {
            bytes.resize(size_t(file.Size()));
        } catch (const std::bad_alloc&) {
            status = FileOpenStatus::TooLarge;
            err = ENOMEM;
        }
        if (status == FileOpenStatus::Ok && !file.ReadAt(bytes.data(), bytes.size(), 0)) {
            status = FileOpenStatus::CannotOpen;
            err = EIO;
        }
    }
    if (why) *why = status;
    if (error) *error = err;
    if (status != FileOpenStatus::Ok) return 0;
    out = std::move(bytes);
    return 1;
}
