#include "link/RunMark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "link/LinkTexts.h"
#include "platform/Locations.h"
#include "platform/OwnFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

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

int MarkRunOn(const std::string& device) {
    if (device.empty()) return 0;
    // Never through a link or into a pipe planted at the name.
    const int fd = OpenOwnFile(RunMarkPath(device), OwnFileMode::Truncate);
    if (fd < 0) return errno;
    const std::string text = device + "\n";
    // The mark is its name: a disk too full for its text still holds it.
    WriteAllBytes(fd, text.data(), text.size());
    ::close(fd);
    return 0;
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
    // Without the mark a run left by a killed program is found only when it streams fast
    // enough to show itself: the user learns it at the run's start, once for each cause.
    // Whatever stood at the name instead is left there.
    if (const int error = MarkRunOn(m_device)) {
        const std::string path = RunMarkPath(m_device);
        const std::string why = OwnFileError(error);
        m_device.clear();
        ShowWarningOnce("run mark " + path + ": " + why, Format(LinkText::kRunMarkNotWritten, path.c_str(), why.c_str()));
    }
}

RunOnLine::~RunOnLine() {
    UnmarkRunOn(m_device);
}
