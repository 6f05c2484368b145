#pragma once
#include <string>
#include <vector>

// The most recently opened files, newest first, kept in the INI section "Recent File List"
// under the keys "File1" ... "FileN".
class CRecentFileList {
public:
    explicit CRecentFileList(int size = 8, std::string section = "Recent File List")
        : m_nSize(size), m_strSection(std::move(section)) {}

    int GetSize() const { return m_nSize; }
    int GetCount() const { return int(m_files.size()); }
    // Empty for an index without entry.
    std::string Get(int index) const;
    // Puts the path first; an entry already present moves up; the oldest falls off.
    void Add(const std::string& path);
    void Remove(int index);
    void ReadList();
    void WriteList() const;

private:
    int m_nSize;
    std::string m_strSection;
    std::vector<std::string> m_files;
};
