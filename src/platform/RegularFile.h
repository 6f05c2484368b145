#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The one way every reader opens a user's file. A named pipe would hold the program in
// open() or read() until a writer comes, and a device such as /dev/zero never ends, so only
// a regular file is taken: it is looked at before it is opened (a device is never opened),
// opened without blocking, looked at again through the descriptor (the name may have been
// swapped in between), and its size is known before a byte is read. Each format names the
// largest file it takes.
enum class FileOpenStatus {
    Ok,
    CannotOpen,  // missing, no permission, ...: Error() holds the system's reason
    NotRegular,  // a folder, pipe, socket or device (Error() is EISDIR for a folder)
    TooLarge,    // larger than the format's limit
};

class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    ~RegularFile() { Close(); }

    FileOpenStatus Open(const std::string& path, uint64_t maxBytes);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    int Fd() const { return m_fd; }
    uint64_t Size() const { return m_size; }
    time_t ModifiedTime() const { return m_mtime; }
    FileOpenStatus Status() const { return m_status; }
    // errno of the failed step (0 when there is none, as for a pipe).
    int Error() const { return m_error; }

    // Sequential reads from the start; never past the size found at opening, so a file that
    // grows while it is read still ends. Returns the bytes read, 0 at the end, -1 on an error.
    ssize_t Read(void* buf, size_t n);
    // Reads n bytes at offset; false when fewer are there.
    bool ReadAt(void* buf, size_t n, uint64_t offset) const;
    bool Rewind();
    uint64_t Position() const { return m_pos; }

private:
    int m_fd = -1;
    uint64_t m_size = 0, m_pos = 0;
    time_t m_mtime = 0;
    FileOpenStatus m_status = FileOpenStatus::CannotOpen;
    int m_error = 0;
};

// Largest files of the settings-sized formats (configuration, INI, circuits, X-Y files...).
inline constexpr uint64_t kSettingsFileLimit = 64ull << 20;

// Reads a whole regular file of at most maxBytes. 0 when it cannot be read; `why` (when
// given) tells which rule refused it and `error` the system's reason.
int ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out,
                    FileOpenStatus* why = nullptr, int* error = nullptr);
