#include "link/RunMark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "link/LinkTexts.h"
#include "platform/Locations.h"
#include "platform/OwnFile.h"

std::string RunMarkPath(const std::string& device) {
    // Every byte that is not a letter, digit, '.' or '-' is written as %XX: no two devices
    // share a name, and a device path never reaches outside the folder.
    std::string name = LinkText::kRunMarkPrefix;
    for (unsigned char c : device) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (plain) {
            name.push_back(char(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            name += hex;
        }
    }
    return Locations::InFolder(name);
}

void MarkRunOn(const std::string& device) {
    if (device.empty()) return;
    // Never through a link or into a pipe planted at the name.
    const int fd = OpenOwnFile(RunMarkPath(device), OwnFileMode::Truncate);
    if (fd < 0) return;
    const std::string text = device + "\n";
    WriteAllBytes(fd, text.data(), text.size());
    ::close(fd);
}

void UnmarkRunOn(const std::string& device) {
    if (!device.empty()) ::unlink(RunMarkPath(device).c_str());
}

bool RunMarkedOn(const std::string& device) {
    if (device.empty()) return false;
    struct stat st {};
    return ::lstat(RunMarkPath(device).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

RunOnLine::RunOnLine(std::string device) : m_device(std::move(device)) {
    MarkRunOn(m_device);
}

RunOnLine::~RunOnLine() {
    UnmarkRunOn(m_device);
}
