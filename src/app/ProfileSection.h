#pragma once
#include <string>

// One section of the program's INI profile. The application keeps "CEcApp"; the technique
// dialog's "CM2360" and the macro dialog's "CMacro" are process-wide objects.
class CProfileSection {
public:
    explicit CProfileSection(std::string section) : m_strSection(std::move(section)) {}

    const std::string& Name() const { return m_strSection; }
    int GetInt(const std::string& key, int def) const;
    int WriteInt(const std::string& key, int value) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int WriteString(const std::string& key, const std::string& value) const;

private:
    std::string m_strSection;
};
