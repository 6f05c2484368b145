/*
 * Reads and writes little-endian binary data and replaces files on disk as a whole. A reader works
 * either on bytes held in memory or on an open file, of which it keeps one window at a time; its
 * reads check the remaining size, fetch the bytes, decode them and then advance the position. A
 * failed check or file read clears a flag that makes later reads fail too, so a caller can read a
 * run of values and test once. A writer collects its bytes in memory, and saving hands them to the
 * atomic write: a temporary file beside the target, synced, then renamed over it.
 */
#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/OwnFile.h"
#include "platform/PendingFiles.h"
#include "platform/TextFormat.h"

namespace {

constexpr bool kLittle = std::endian::native == std::endian::little;

// Goes through memcpy because p can point at an odd offset in the buffer, where a direct typed
// read would be undefined. On a big-endian machine the bytes are reversed first, so the bytes 01
// 02 read as uint16_t give 0x0201 on either kind.
template <typename T>
T LoadLE(const uint8_t* p) {
    T v;
    if constexpr (kLittle) {
        std::memcpy(&v, p, sizeof v);
    } else {
        uint8_t tmp[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) tmp[i] = p[sizeof(T) - 1 - i];
        std::memcpy(&v, tmp, sizeof v);
    }
    return v;
}

template <typename T>
void StoreLE(std::vector<uint8_t>& out, T v) {
    uint8_t tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof v);
    if constexpr (!kLittle)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(tmp[i], tmp[sizeof(T) - 1 - i]);
    out.insert(out.end(), tmp, tmp + sizeof(T));
}

// Loops because write may take fewer bytes than asked for. Requests are capped at 1 GiB, below the
// most that Linux transfers in one call. A signal that interrupts the call before any byte went
// out leads to a retry, not a failure.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n > (1u << 30) ? (1u << 30) : n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

// Smallest amount asked of the file when the window is refilled, unless less is left, so a run of
// small reads costs one system call per 64 KiB.
constexpr size_t kWindow = 64 * 1024;

// Takes an explicit offset and leaves the descriptor's own offset alone. Copied readers depend on
// this: their duplicated descriptors share that offset, yet each reads at its own position.
static bool PreadAll(int fd, uint8_t* p, size_t n, size_t offset) {
    while (n > 0) {
        ssize_t r = pread(fd, p, n > (1u << 30) ? (1u << 30) : n, off_t(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;  // an error, or the file shrank under us
        p += r;
        n -= size_t(r);
        offset += size_t(r);
    }
    return true;
}

BinaryReader::BinaryReader(const BinaryReader& other)
    : m_data(other.m_data), m_size(other.m_size), m_pos(other.m_pos), m_ok(other.m_ok),
      m_fd(other.m_fd >= 0 ? fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0) : -1),
      m_winPos(other.m_winPos), m_openStatus(other.m_openStatus), m_openError(other.m_openError) {
    // When the descriptor can't be duplicated the copy is marked failed. Without this, m_fd of -1
    // would make Fetch take the copied window for the whole content.
    if (other.m_fd >= 0 && m_fd < 0) m_ok = false;
}

BinaryReader& BinaryReader::operator=(const BinaryReader& other) {
    // Copies first and then moves, so the old descriptor is closed in one place, the move
    // assignment.
    if (this != &other) {
        BinaryReader copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BinaryReader::BinaryReader(BinaryReader&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(other.m_size), m_pos(other.m_pos),
      m_ok(other.m_ok), m_fd(other.m_fd), m_winPos(other.m_winPos),
      m_openStatus(other.m_openStatus), m_openError(other.m_openError) {
    // The descriptor now has one owner; left in place, the destructor of the moved-from reader
    // would close it under the new one. The sizes go to zero so that Need refuses further reads
    // there.
    other.m_fd = -1;
    other.m_size = other.m_pos = other.m_winPos = 0;
    other.m_data.clear();
}

BinaryReader& BinaryReader::operator=(BinaryReader&& other) noexcept {
    if (this != &other) {
        CloseFile();
        m_data = std::move(other.m_data);
        m_size = other.m_size;
        m_pos = other.m_pos;
        m_ok = other.m_ok;
        m_fd = other.m_fd;
        m_winPos = other.m_winPos;
        m_openStatus = other.m_openStatus;
        m_openError = other.m_openError;
        other.m_fd = -1;
        other.m_size = other.m_pos = other.m_winPos = 0;
        other.m_data.clear();
    }
    return *this;
}

BinaryReader::~BinaryReader() { CloseFile(); }

void BinaryReader::CloseFile() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

// Returns 1 on success and 0 on failure, with the reason kept in m_openStatus and m_openError. The
// old state is dropped first, so a failed open leaves an empty reader whose reads fail. The limit
// is capped at SIZE_MAX so that the accepted size fits m_size.
int BinaryReader::Open(const std::string& path, uint64_t maxBytes) {
    CloseFile();
    m_data.clear();
    m_size = m_pos = m_winPos = 0;
    m_ok = false;
    RegularFile file;
    m_openStatus = file.Open(path, std::min<uint64_t>(maxBytes, SIZE_MAX));
    m_openError = file.Error();
    if (m_openStatus != FileOpenStatus::Ok) return 0;
    // The reader keeps a duplicate, so its descriptor doesn't depend on how long the local file
    // object lives.
    m_fd = fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0) {
        m_openStatus = FileOpenStatus::CannotOpen;
        m_openError = errno;
        return 0;
    }
    m_size = size_t(file.Size());
    m_ok = true;
    return 1;
}

// Relies on m_pos never exceeding m_size, so the subtraction can't wrap, while m_pos + n could
// overflow for a huge n. With 10 bytes and position 8, n = 2 passes and n = 3 fails. A failure
// sticks.
bool BinaryReader::Need(size_t n) {
    if (!m_ok || n > m_size - m_pos) {
        m_ok = false;
        return false;
    }
    return true;
}

// Returns a pointer to n bytes at m_pos without advancing; the caller must have passed Need for n.
// The pointer holds until the next Fetch, which may refill or move the buffer.
const uint8_t* BinaryReader::Fetch(size_t n) {
    if (m_fd < 0) return m_data.data() + m_pos;
    // A hit needs all n bytes inside the window. With a window of 65536 bytes starting at 1000, a
    // 4-byte read at 66532 is the last that fits; at 66533 the window is reloaded from there.
    // Testing n against the size first keeps the subtraction from wrapping.
    if (m_pos >= m_winPos && n <= m_data.size() && m_pos - m_winPos <= m_data.size() - n)
        return m_data.data() + (m_pos - m_winPos);
    size_t want = std::min(std::max(n, kWindow), m_size - m_pos);
    m_data.resize(want);
    if (!PreadAll(m_fd, m_data.data(), want, m_pos)) {
        // The buffer may be partly overwritten, so it is emptied to keep a later Fetch from
        // matching it.
        m_data.clear();
        m_ok = false;
        return nullptr;
    }
    m_winPos = m_pos;
    return m_data.data();
}

bool BinaryReader::CopyOut(uint8_t* out, size_t n) {
    // An empty read ends here, before an empty buffer's null pointer could be taken for a failure.
    if (n == 0) return true;
    if (m_fd < 0 || n <= kWindow) {
        const uint8_t* p = Fetch(n);
        if (!p) return false;
        std::memcpy(out, p, n);
        return true;
    }
    // Large reads go straight from the file into the destination.
    if (!PreadAll(m_fd, out, n, m_pos)) {
        m_ok = false;
        return false;
    }
    return true;
}

// The end itself is a valid position, though a read of one byte or more there fails. The window is
// kept, so going back inside it costs no file access.
bool BinaryReader::Seek(size_t pos) {
    if (!m_ok || pos > m_size) {
        m_ok = false;
        return false;
    }
    m_pos = pos;
    return true;
}

bool BinaryReader::Skip(size_t n) {
    if (!Need(n)) return false;
    m_pos += n;
    return true;
}

uint8_t BinaryReader::U8() {
    if (!Need(1)) return 0;
    const uint8_t* p = Fetch(1);
    if (!p) return 0;
    ++m_pos;
    return *p;
}

// The position moves after a successful fetch, so a failed read returns 0 and stays where it was.
// Since 0 is also a valid value, the failure shows in m_ok.
#define QEL_READ_LE(Name, Type)                         \
    Type BinaryReader::Name() {                         \
        if (!Need(sizeof(Type))) return 0;              \
        const uint8_t* p = Fetch(sizeof(Type));         \
        if (!p) return 0;                               \
        Type v = LoadLE<Type>(p);                       \
        m_pos += sizeof(Type);                          \
        return v;                                       \
    }
QEL_READ_LE(I16, int16_t)
QEL_READ_LE(U16, uint16_t)
QEL_READ_LE(I32, int32_t)
QEL_READ_LE(U32, uint32_t)
QEL_READ_LE(F32, float)
QEL_READ_LE(F64, double)
#undef QEL_READ_LE

bool BinaryReader::Bytes(void* out, size_t n) {
    if (!Need(n)) return false;
    if (!CopyOut(static_cast<uint8_t*>(out), n)) return false;
    m_pos += n;
    return true;
}

bool BinaryReader::Floats(float* out, size_t count) {
    // Divides the bytes left instead of multiplying count, which could overflow. With 10 bytes
    // left, 10 / 4 allows 2 floats and refuses 3.
    if (!m_ok || count > (m_size - m_pos) / sizeof(float)) {
        m_ok = false;
        return false;
    }
    size_t n = count * sizeof(float);
    if constexpr (kLittle) {
        if (!CopyOut(reinterpret_cast<uint8_t*>(out), n)) return false;
    } else {
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = Fetch(4);
            if (!p) return false;
            out[i] = LoadLE<float>(p);
            m_pos += 4;
        }
        return true;
    }
    m_pos += n;
    return true;
}

bool BinaryReader::Floats(std::vector<float>& out, size_t count) {
    // Checked before resizing, so a corrupt count never allocates.
    if (!m_ok || count > (m_size - m_pos) / sizeof(float)) {
        m_ok = false;
        return false;
    }
    out.resize(count);
    return Floats(out.data(), count);
}

// byteCount is in bytes, not characters. An odd count such as 5 gives two code units, and the
// position still moves by 5. The whole string must lie in one fetch, so the window grows past 64
// KiB if needed.
bool BinaryReader::Utf16String(std::string& out, size_t byteCount) {
    if (!Need(byteCount)) return false;
    const uint8_t* p = byteCount ? Fetch(byteCount) : nullptr;
    if (byteCount && !p) return false;
    std::u16string u(byteCount / 2, u'\0');
    for (size_t i = 0; i < u.size(); ++i) u[i] = LoadLE<uint16_t>(p + 2 * i);
    m_pos += byteCount;
    out = Utf16ToUtf8(u);
    return true;
}

void BinaryWriter::I16(int16_t v) { StoreLE(m_data, v); }
void BinaryWriter::U16(uint16_t v) { StoreLE(m_data, v); }
void BinaryWriter::I32(int32_t v) { StoreLE(m_data, v); }
void BinaryWriter::U32(uint32_t v) { StoreLE(m_data, v); }
void BinaryWriter::F32(float v) { StoreLE(m_data, v); }
void BinaryWriter::F64(double v) { StoreLE(m_data, v); }

void BinaryWriter::Bytes(const void* p, size_t n) {
    if (!n) return;
    const auto* b = static_cast<const uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
}

void BinaryWriter::Floats(const float* p, size_t n) {
    if (!n) return;
    if constexpr (kLittle) {
        // A range insert copies without first zero-filling the new bytes.
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        // Growing to at least double the capacity keeps repeated appends from copying the buffer
        // each time, and going through Reserve lets a large buffer get its huge pages.
        if (m_data.capacity() - m_data.size() < n * sizeof(float))
            Reserve(std::max(m_data.size() + n * sizeof(float), m_data.capacity() * 2));
        m_data.insert(m_data.end(), b, b + n * sizeof(float));
    } else {
        for (size_t i = 0; i < n; ++i) F32(p[i]);
    }
}

void BinaryWriter::Utf16String(const std::string& utf8) {
    std::u16string u = Utf8ToUtf16(utf8);
    m_data.reserve(m_data.size() + u.size() * 2);
    for (char16_t c : u) StoreLE(m_data, uint16_t(c));
}

void BinaryWriter::Reserve(size_t n) {
    if (n <= m_data.capacity()) return;
    m_data.reserve(n);
    // A whole data array: ask for huge pages, so filling it is not thousands of page faults.
    constexpr size_t kHuge = 2u << 20;
    // Applies from 8 MiB of capacity. The start is rounded up and the end down to 2 MiB
    // boundaries, so the advice stays within the buffer: one spanning 3 to 11 MiB is advised from
    // 4 to 10. The result is ignored because this is only a hint.
    if (m_data.capacity() >= 4 * kHuge) {
        uintptr_t begin = (reinterpret_cast<uintptr_t>(m_data.data()) + kHuge - 1) & ~(kHuge - 1);
        uintptr_t end = (reinterpret_cast<uintptr_t>(m_data.data()) + m_data.capacity()) & ~(kHuge - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

int BinaryWriter::Save(const std::string& path) const {
    return WriteFileAtomically(path, m_data.data(), m_data.size());
}

namespace {
constexpr size_t kLongestName = 255;  // NAME_MAX of the file systems the program writes to
constexpr char kTempEnding[] = ".part";
constexpr size_t kRandomEnding = 9;  // "." and eight characters
}  // namespace

// Leaves room for the ending and a later random suffix within the name limit: 255 - 9 - 5 = 241
// bytes of the leaf are kept. The folder part is untouched, so the temporary file lies in the
// target's folder, where a rename needs no copy between file systems.
std::string TempNameBeside(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const size_t leafAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t room = kLongestName - kRandomEnding - (sizeof kTempEnding - 1);
    size_t keep = target.size() - leafAt;
    if (keep > room) {
        keep = room;
        // Never half a character: back off to the start of a UTF-8 sequence.
        while (keep > 0 && (static_cast<unsigned char>(target[leafAt + keep]) & 0xC0) == 0x80) --keep;
    }
    return target.substr(0, leafAt + keep) + kTempEnding;
}

// Recognises the names built by TempNameBeside and CreateExclusiveFile: "a.part" ends right after
// the ending, and "a.part.0k3x9z2b" has 9 characters more. A bare ".part" is refused, as nothing
// precedes the ending.
bool IsTempName(const std::string& path) {
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    const size_t at = leaf.rfind(kTempEnding);
    if (at == std::string::npos || at == 0) return false;
    const size_t after = at + sizeof kTempEnding - 1;
    return after == leaf.size() || leaf.size() - after == kRandomEnding;
}

// Tries the plain name first, then up to 99 names with a random suffix. Only an existing name is
// worth another try; other errors end the loop. On success created holds the name in use, on
// failure it is empty and the result is -1.
int CreateExclusiveFile(const std::string& name, std::string& created, unsigned mode) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    created = name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0) {
            created = name + ".";
            uint64_t r = rng();
            // Peels off eight base-36 digits, lowest first: r = 37 gives "11000000".
            for (int k = 0; k < 8; ++k, r /= 36) created += kDigits[r % 36];
        }
        // O_EXCL fails on any name that exists, a link included, so nothing is followed or
        // truncated; O_NOFOLLOW says the same once more.
        const int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode_t(mode));
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    created.clear();
    return -1;
}

int WriteFileAtomically(const std::string& path, const void* data, size_t n) {
    if (path.empty()) return 0;
    // The rename would put a plain file where the link, folder, pipe or device stood, or
    // replace a file the user may not write.
    if (const int planted = NotWritableAt(path)) {
        // The two special codes are no errno values, so both are reported as EACCES; other results
        // are passed on as errno.
        errno = planted == kReadOnlyThere || planted == kNotYoursThere ? EACCES : planted;
        return 0;
    }
    std::string tmp;
    int fd = CreateExclusiveFile(TempNameBeside(path), tmp);
    if (fd < 0) return 0;
    // Noted as soon as the file exists, so that RemovePendingFiles can delete it if the program is
    // ended midway. The ticket is given back after the rename or unlink, when no temporary file
    // should be left.
    const int ticket = NotePendingFile(tmp);
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), n);
    TakeAttributesOf(path, fd);
    // The data reaches the disk before the new name replaces the old file.
    ok = ok && fdatasync(fd) == 0;
    // close stands before ok so that it runs even after a failed write; its own error also
    // prevents the rename, and the old file then stays as it was.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    ForgetPendingFile(ticket);
    return ok ? 1 : 0;
}

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    return ReadRegularFile(path, maxBytes, out);
}
