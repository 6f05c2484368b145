#include "app/RecentFileList.h"

#include <algorithm>

#include "app/ProfileKeys.h"
#include "platform/Profile.h"

std::string CRecentFileList::Get(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_files[size_t(index)];
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_nSize <= 0) return;
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (GetCount() > m_nSize) m_files.resize(size_t(m_nSize));
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList() {
    m_files.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        std::string path = ProfileKeys::GetString(m_strSection, ProfileKeys::kRecentPrefix + std::to_string(i), "");
        // An entry edited by hand may repeat another or leave a gap; keep each path once.
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

void CRecentFileList::WriteList() const {
    // The section is rewritten whole, so entries beyond the current list disappear.
    Profile::WriteProfileString(m_strSection, nullptr, nullptr);
    for (int i = 0; i < GetCount(); ++i)
        Profile::WriteProfileString(m_strSection, ProfileKeys::kRecentPrefix + std::to_string(i + 1),
                                    m_files[size_t(i)]);
}
