/*
 * Stores typed values as INI entries under one current section, which CreateKey or Open selects
 * and the later calls use. Integers and strings go to the profile directly; DWORDs and rectangles
 * are first laid out as little-endian bytes and pass through the binary overloads, which apply the
 * size limit. Results are 1 for success and 0 for failure.
 */
#include "app/SettingsStore_QEL.h"

#include <cstring>

#include "platform/Profile.h"

namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
}

}  // namespace

std::string EncodeProfileBinary(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // The low nibble comes first, so 0x3C becomes 'M' (12) then 'D' (3); the letters run from
        // A to P.
        text.push_back(char('A' + (b & 0x0F)));
        text.push_back(char('A' + (b >> 4)));
    }
    return text;
}

CSettingsStore_QEL::CSettingsStore_QEL(bool, bool) {}

int CSettingsStore_QEL::CreateKey(const std::string& path) {
    m_strPath = path.empty() ? "Default" : path;
    // A null value removes the marker entry and writes nothing else.
    return Profile::WriteProfileString(m_strPath, kCreateKeyEntry, nullptr) ? 1 : 0;
}

int CSettingsStore_QEL::Open(const std::string& path) {
    m_strPath = path.empty() ? "Default" : path;
    return 1;
}

// The answer comes from a real profile call, not a stored flag. It also reselects the section, so
// a store with no path yet moves to "Default".
int CSettingsStore_QEL::IsReadOnly() { return CreateKey(m_strPath) ? 0 : 1; }

int CSettingsStore_QEL::Write(const std::string& name, int value) {
    return Profile::WriteProfileInt(m_strPath, name, value) ? 1 : 0;
}

int CSettingsStore_QEL::Write(const std::string& name, const std::string& value) {
    return Profile::WriteProfileString(m_strPath, name, value) ? 1 : 0;
}

int CSettingsStore_QEL::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (bytes.size() > kMaxBinaryBytes) return 0;
    return Profile::WriteProfileString(m_strPath, name, EncodeProfileBinary(bytes)) ? 1 : 0;
}

int CSettingsStore_QEL::WriteDword(const std::string& name, uint32_t value) {
    std::vector<uint8_t> bytes;
    PutLe32(bytes, value);
    return Write(name, bytes);
}

int CSettingsStore_QEL::Write(const std::string& name, const RECT& rc) {
    if (IsReadOnly()) return 0;
    std::vector<uint8_t> bytes;
    // The cast keeps the bit pattern, so a negative coordinate such as -1 is stored as 0xFFFFFFFF
    // and the int cast in Read brings it back.
    PutLe32(bytes, uint32_t(rc.left));
    PutLe32(bytes, uint32_t(rc.top));
    PutLe32(bytes, uint32_t(rc.right));
    PutLe32(bytes, uint32_t(rc.bottom));
    return Write(name, bytes);
}

int CSettingsStore_QEL::Read(const std::string& name, int& value) {
    // Two sentinel reads tell a stored sentinel apart from a missing entry.
    int v = Profile::GetProfileInt(m_strPath, name, kMissingProbe1);
    // A stored -30359 looks missing to this first probe, but the second one defaults to -30360 and
    // so recognises it. Only a missing entry echoes both defaults, and value then stays as it was.
    if (v != kMissingProbe1) {
        value = v;
        return 1;
    }
    v = Profile::GetProfileInt(m_strPath, name, kMissingProbe2);
    if (v != kMissingProbe2) {
        value = v;
        return 1;
    }
    return 0;
}

int CSettingsStore_QEL::Read(const std::string& name, std::string& value) {
    value = Profile::GetProfileString(m_strPath, name, "");
    if (!value.empty()) return 1;
    // An entry stored empty still reads empty here, while a missing one returns the default text.
    // Either way value has already been overwritten.
    return Profile::GetProfileString(m_strPath, name, "nonempty").empty() ? 1 : 0;
}

int CSettingsStore_QEL::Read(const std::string& name, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    if (!Profile::GetProfileBinary(m_strPath, name, out) || out.empty()) return 0;
    if (out.size() > kMaxBinaryBytes) return 0;
    // Moved only after the checks, so a failed read leaves the caller's bytes alone.
    bytes = std::move(out);
    return 1;
}

int CSettingsStore_QEL::ReadDword(const std::string& name, uint32_t& value) {
    std::vector<uint8_t> bytes;
    if (!Read(name, bytes) || bytes.size() != 4) return 0;
    value = GetLe32(bytes.data());
    return 1;
}

int CSettingsStore_QEL::Read(const std::string& name, RECT& rc) {
    std::vector<uint8_t> bytes;
    // Sixteen bytes are the four coordinates; longer data is accepted and its tail ignored, unlike
    // ReadDword, which wants exactly four.
    if (!Read(name, bytes) || bytes.size() < 16) return 0;
    rc.left = int(GetLe32(&bytes[0]));
    rc.top = int(GetLe32(&bytes[4]));
    rc.right = int(GetLe32(&bytes[8]));
    rc.bottom = int(GetLe32(&bytes[12]));
    return 1;
}
