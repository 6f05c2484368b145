#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The INI profile with the private-profile semantics the program relies on:
// case-insensitive sections and keys, trimmed values, the default only when the key is
// absent, a null value deleting a key, a null key deleting a section. Written as UTF-8
// through a temporary file renamed into place; UTF-16LE files (with or without BOM) are read.
// Unknown sections and lines survive a write.
namespace Profile {
// Selects the INI file every call below uses. Creates an empty file when missing;
// returns 0 when it can be neither read nor created.
int SetFile(const std::string& path);
const std::string& File();
// Why the selected file is never written: something other than a plain file stands at its
// name (ELOOP a link, EISDIR a folder, EINVAL a pipe, device or socket); 0 for a plain file
// or nothing. A write would replace it with a plain file, so every write then fails instead.
int NotPlainError();

int GetProfileInt(const std::string& section, const std::string& key, int def);
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def);
// Binary values are letter pairs: 'A' + low nibble, then 'A' + high nibble. An odd length
// ignores the last letter; a letter outside 'A'..'P' fails the read (returns 0).
int GetProfileBinary(const std::string& section, const std::string& key,
                     std::vector<uint8_t>& out);
bool HasKey(const std::string& section, const std::string& key);

int WriteProfileInt(const std::string& section, const std::string& key, int value);
// value == nullptr deletes the key; key == nullptr deletes the section.
int WriteProfileString(const std::string& section, const char* key, const char* value);
inline int WriteProfileString(const std::string& section, const std::string& key,
                              const std::string& value) {
    return WriteProfileString(section, key.c_str(), value.c_str());
}
int WriteProfileBinary(const std::string& section, const std::string& key,
                       const std::vector<uint8_t>& data);

// The bytes of an INI file as the reader takes them, written back as text, and the value of
// one key found in them (fuzzing: the parse without a file).
std::string ParsedText(const std::vector<uint8_t>& bytes);
std::string ValueIn(const std::vector<uint8_t>& bytes, const std::string& section,
                    const std::string& key, const std::string& def);
}  // namespace Profile
