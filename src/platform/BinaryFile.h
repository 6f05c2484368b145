#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

// Little-endian binary reading and writing. The reader checks every count and length
// against the bytes actually there before allocating, so a short or corrupt file fails
// cleanly (ok() turns false and stays false; reads then return zeros).
// A reader opened on a file reads it as it goes (a small window for fields, straight into
// the destination for Bytes and Floats), so a large data array is not held twice.
class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::vector<uint8_t> bytes)
        : m_data(std::move(bytes)), m_size(m_data.size()) {}
    BinaryReader(const BinaryReader& other);
    BinaryReader& operator=(const BinaryReader& other);
    BinaryReader(BinaryReader&& other) noexcept;
    BinaryReader& operator=(BinaryReader&& other) noexcept;
    ~BinaryReader();
    // Opens a regular file of at most maxBytes for reading (RegularFile's rule); returns 0
    // when it cannot be read, OpenStatus() and OpenError() then say why.
    int Open(const std::string& path, uint64_t maxBytes = UINT64_MAX);
    FileOpenStatus OpenStatus() const { return m_openStatus; }
    int OpenError() const { return m_openError; }

    bool ok() const { return m_ok; }
    size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }
    size_t Position() const { return m_pos; }
    size_t Size() const { return m_size; }
    bool Seek(size_t pos);
    bool Skip(size_t n);

    uint8_t U8();
    int16_t I16();
    uint16_t U16();
    int32_t I32();
    uint32_t U32();
    float F32();
    double F64();
    // Reads n bytes into out; fails (and leaves out untouched) when fewer remain.
    bool Bytes(void* out, size_t n);
    // Reads count floats; fails before allocating when fewer remain.
    bool Floats(std::vector<float>& out, size_t count);
    bool Floats(float* out, size_t count);
    // Reads a UTF-16LE string of byteCount bytes into UTF-8.
    bool Utf16String(std::string& out, size_t byteCount);

    void Fail() { m_ok = false; }

private:
    bool Need(size_t n);
    const uint8_t* Fetch(size_t n);       // n bytes at the position (after Need)
    bool CopyOut(uint8_t* out, size_t n);  // n bytes at the position into out (after Need)
    void CloseFile();
    // In memory: every byte. On a file: the window of bytes starting at m_winPos.
    std::vector<uint8_t> m_data;
    size_t m_size = 0;
    size_t m_pos = 0;
    bool m_ok = true;
    int m_fd = -1;
    size_t m_winPos = 0;
    FileOpenStatus m_openStatus = FileOpenStatus::Ok;
    int m_openError = 0;
};

class BinaryWriter {
public:
    void U8(uint8_t v) { m_data.push_back(v); }
    void I16(int16_t v);
    void U16(uint16_t v);
    void I32(int32_t v);
    void U32(uint32_t v);
    void F32(float v);
    void F64(double v);
    void Bytes(const void* p, size_t n);
    void Floats(const float* p, size_t n);
    // Writes the UTF-16LE code units of a UTF-8 string (no terminator, no count).
    void Utf16String(const std::string& utf8);

    const std::vector<uint8_t>& Data() const { return m_data; }
    std::vector<uint8_t>& Data() { return m_data; }
    size_t Size() const { return m_data.size(); }
    void Reserve(size_t n);
    // Writes a temporary file beside path (path + ".part" when that name is free) and renames
    // it into place; the previous file survives any failure. Returns 1 on success.
    int Save(const std::string& path) const;

private:
    std::vector<uint8_t> m_data;
};

// Writes bytes to a temporary name and renames it into place; 1 on success. Only nothing or
// a plain file is replaced: a link, folder, pipe or device at `path` gives 0 with errno
// ELOOP, EISDIR or EINVAL (NotPlainAt) and is left as it was.
int WriteFileAtomically(const std::string& path, const void* data, size_t n);
// Creates a new file for writing, exclusively and never through a link: `name` when nothing
// is there, else (something, perhaps a planted link, holds the name) `name` with a random
// ending; whatever held the name is left as it was. Returns the descriptor and the name in
// `created`, or -1 (errno set) when the folder takes no new file.
int CreateExclusiveFile(const std::string& name, std::string& created, unsigned mode = 0644);
// The temporary name a writer of `target` creates beside it: the target's name with ".part",
// shortened where need be so that it, and the random ending CreateExclusiveFile may add, stay
// within the folder's longest name (a target of any legal length can be written).
std::string TempNameBeside(const std::string& target);
// Whether a file's name has the shape TempNameBeside (and CreateExclusiveFile after it) gives.
bool IsTempName(const std::string& path);
// Reads a whole regular file of at most maxBytes (RegularFile's rule); returns 0 when it
// cannot be read.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                  uint64_t maxBytes = kSettingsFileLimit);
