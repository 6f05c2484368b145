/*
 * Reads and writes data files through a handle that works on a path or on bytes in memory. Writing
 * to a path goes to a temporary file beside the target: Open creates it, Write fills it, and Close
 * syncs it and renames it into place, while Abort removes it. A failed write is remembered, so
 * Close then discards the temporary file and the target keeps its old contents. SerializeBin
 * passes the handle to the format's writer or reader and turns the reader's status into a result
 * and a message.
 */
#include "app/DisplayFields.h"
#include "datafile/DataFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "datafile/DataFileFormat.h"
#include "platform/BinaryFile.h"
#include "platform/OwnFile.h"
#include "platform/PendingFiles.h"
#include "platform/Ui.h"

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A negative `at` writes at the descriptor's own position. pwrite leaves that position alone, so
// patching an earlier field does not disturb later appends. Short writes go on from where they
// stopped: 100 bytes of which 60 were taken leave 40 for the next turn.
bool WriteAllAt(int fd, const uint8_t* p, size_t n, long long at) {
    while (n) {
        const ssize_t w = at >= 0 ? pwrite(fd, p, n, off_t(at)) : write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = ENOSPC;  // a write that takes nothing: the disk is full
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
        if (at >= 0) at += w;
    }
    return true;
}

}  // namespace

int DataFileHandle::Open(const std::string& path, Mode mode) {
    // An unfinished write on this handle is dropped first, with its temporary file.
    Abort();
    m_path = path;
    m_failed = false;
    m_error = 0;
    m_bytes.clear();
    m_hasBytes = false;
    if (mode == kRead) {
        struct stat st {};
        // Reading holds no descriptor: this only checks that a regular file is there, and
        // SerializeBin opens the path itself.
        if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
        m_mode = kRead;
        return 1;
    }
    if (mode != kWrite) return 0;
    m_mode = kWrite;
    if (path.empty()) {  // memory
        m_hasBytes = true;
        return 1;
    }
    // The rename into place would put a plain file where a link, folder, pipe or device
    // stands, or replace a file the user may not write.
    if (const int planted = NotWritableAt(path)) {
        m_error = planted;
        // m_error keeps the exact reason, while errno gets EACCES for the two codes that are not
        // system error numbers.
        errno = planted == kReadOnlyThere || planted == kNotYoursThere ? EACCES : planted;
        m_mode = kNone;
        return 0;
    }
    // A new name beside the target, created exclusively, so the rename stays in one folder
    // and never follows someone else's file.
    m_fd = CreateExclusiveFile(TempNameBeside(path), m_temp);
    if (m_fd < 0) {
        m_error = errno;
        m_temp.clear();
        m_mode = kNone;
        return 0;
    }
    m_ticket = NotePendingFile(m_temp);
    return 1;
}

void DataFileHandle::OpenBytes(std::vector<uint8_t> bytes) {
    Abort();
    m_mode = kRead;
    m_bytes = std::move(bytes);
    m_hasBytes = true;
}

int DataFileHandle::Write(const void* data, size_t n, long long at) {
    if (m_mode != kWrite || m_failed) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (m_hasBytes) {
        if (at >= 0) {
            // With 10 bytes held, 4 bytes written at 8 grow the buffer to 12; a gap left before
            // `at` is filled with zeros.
            if (size_t(at) + n > m_bytes.size()) m_bytes.resize(size_t(at) + n);
            std::memcpy(m_bytes.data() + at, p, n);
        } else {
            m_bytes.insert(m_bytes.end(), p, p + n);
        }
        return 1;
    }
    if (!m_failed && !WriteAllAt(m_fd, p, n, at)) {
        m_failed = true;
        m_error = errno ? errno : EIO;
    }
    return m_failed ? 0 : 1;
}

int DataFileHandle::Close() {
    // Bytes written to memory stay in m_bytes after closing, and there is nothing to rename.
    if (m_mode != kWrite || m_hasBytes) {
        m_mode = kNone;
        return 1;
    }
    // This must come before the rename, while the old file still stands at m_path and m_fd is
    // open.
    TakeAttributesOf(m_path, m_fd);
    auto step = [this](bool done) {
        // The first error is the one kept; later steps do not overwrite it.
        if (!done && !m_error) m_error = errno ? errno : EIO;
        return done;
    };
    // The data is synced before the rename, so the final name does not come to stand for contents
    // still unwritten after a crash.
    bool ok = !m_failed && step(fsync(m_fd) == 0);
    // step(close) stands first in the expression so that the descriptor is closed even when an
    // earlier step failed.
    ok = step(close(m_fd) == 0) && ok;
    m_fd = -1;
    ok = ok && step(rename(m_temp.c_str(), m_path.c_str()) == 0);
    if (!ok) unlink(m_temp.c_str());
    m_temp.clear();
    ForgetPendingFile(m_ticket);
    m_ticket = -1;
    if (!ok) {
        m_mode = kNone;
        return 0;
    }
    m_mode = kNone;
    // The new name reaches the disk with the folder.
    const int dir = open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the call, as the file is already in
    // place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

void DataFileHandle::Abort() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
    ForgetPendingFile(m_ticket);
    m_ticket = -1;
    if (m_mode == kWrite) m_mode = kNone;
}

int CDataFile::SerializeBin() {
    if (!m_bLoading) return WriteDataFile(*this, m_file);
    DataReadOptions opt;
    opt.capacity = m_nCapacity;
    opt.signature = m_nSignature;
    if (m_nCapacity > 0) opt.into = m_pInto;
    std::string why;
    opt.why = &why;
    // This status stands when the handle is not open for reading or the path cannot be opened.
    DataFileStatus s = DataFileStatus::Unreadable;
    if (m_file.GetMode() == DataFileHandle::kRead) {
        BinaryReader in;
        if (m_file.HasBytes()) {
            in = BinaryReader(m_file.Bytes());
            s = ReadDataFile(in, *this, opt);
        } else if (in.Open(m_file.GetFilePath(), DataFileLayout::kMaxFileBytes)) {
            s = ReadDataFile(in, *this, opt);
        }
    }
    if (s == DataFileStatus::Ok) return 1;
    // A stored file is shown whole, without the segments its sweep values cannot tell.
    const bool shown = s == DataFileStatus::PointsPastTheSweep;
    if (shown) Disp::ScanReversed(m_data) = 1;
    if (m_bShowErrors) {
        MessageBeep(0);
        ShowMessage(DataFileStatusText(s, m_nFileVersion, m_file.GetFilePath(), why),
                    shown ? DataFileTexts::kCaptionWarning : DataFileTexts::kCaptionError,
                    MB_OK | MB_ICONWARNING);
    }
    return shown ? 1 : 0;
}
