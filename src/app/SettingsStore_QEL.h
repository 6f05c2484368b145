#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawContext.h"  // RECT

// The bar layout's settings store: every value goes to the INI profile, one section per
// store path. Binary values are letter pairs ('A' + low nibble, 'A' + high nibble).
class CSettingsStore_QEL {
public:
    // Both flags are accepted for the factory's sake and ignored.
    explicit CSettingsStore_QEL(bool adminScope = false, bool readOnly = false);

    static constexpr const char* kCreateKeyEntry = "CSettingsStore_QEL::CreateKey";
    static constexpr int kMissingProbe1 = -30359;
    static constexpr int kMissingProbe2 = -30360;
    static constexpr size_t kMaxBinaryBytes = 204800;

    // Selects the section and touches the profile (removing a stray marker entry).
    int CreateKey(const std::string& path);
    // Selects the section without touching the profile.
    int Open(const std::string& path);
    int IsReadOnly();
    const std::string& Path() const { return m_strPath; }

    int Write(const std::string& name, int value);
    int Write(const std::string& name, const std::string& value);
    int Write(const std::string& name, const std::vector<uint8_t>& bytes);
    int WriteDword(const std::string& name, uint32_t value);
    int Write(const std::string& name, const RECT& rect);

    int Read(const std::string& name, int& value);
    int Read(const std::string& name, std::string& value);
    int Read(const std::string& name, std::vector<uint8_t>& bytes);
    int ReadDword(const std::string& name, uint32_t& value);
    int Read(const std::string& name, RECT& rect);

private:
    std::string m_strPath;
};

// Letter-pair encoding of the profile's binary values.
std::string EncodeProfileBinary(const std::vector<uint8_t>& bytes);
