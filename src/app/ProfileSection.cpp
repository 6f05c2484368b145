#include "app/ProfileSection.h"

#include "app/ProfileKeys.h"
#include "platform/Profile.h"

// Every profile access goes to the INI file the application selected at start-up; what is
// read is checked against the table of keys.
int CProfileSection::GetInt(const std::string& key, int def) const {
    return ProfileKeys::GetInt(m_strSection, key, def);
}

int CProfileSection::WriteInt(const std::string& key, int value) const {
    return Profile::WriteProfileInt(m_strSection, key, value);
}

std::string CProfileSection::GetString(const std::string& key, const std::string& def) const {
    return ProfileKeys::GetString(m_strSection, key, def);
}

int CProfileSection::WriteString(const std::string& key, const std::string& value) const {
    return Profile::WriteProfileString(m_strSection, key, value);
}
