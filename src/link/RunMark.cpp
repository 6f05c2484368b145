#include "link/RunMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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

namespace {

// The line of the run in progress, marked.
std::string& RunLine() {
    static std::string line;
    return line;
}

int64_t WallMs() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The mark's text: the device, then the pace line when the run streams.
constexpr const char* kPaceKey = "pace ";

int WriteMark(const std::string& device, const std::string& pace) {
    // Never through a link or into a pipe planted at the name.
    const int fd = OpenOwnFile(RunMarkPath(device), OwnFileMode::Truncate);
    if (fd < 0) return errno;
    const std::string text = device + "\n" + pace;
    // The mark is its name: a disk too full for its text still holds it.
    WriteAllBytes(fd, text.data(), text.size());
    ::close(fd);
    return 0;
}

}  // namespace

void MarkRunPace(double firstDueMs, double periodMs) {
    if (RunLine().empty() || !(firstDueMs >= 0) || !(periodMs > 0) || firstDueMs > 1e9 || periodMs > 1e9) {
        MarkRunWithoutPace();
        return;
    }
    char pace[96];
    std::snprintf(pace, sizeof pace, "%s%lld %.0f\n", kPaceKey, static_cast<long long>(WallMs() + int64_t(firstDueMs)),
                  std::ceil(periodMs));
    WriteMark(RunLine(), pace);
}

void MarkRunWithoutPace() {
    if (!RunLine().empty()) WriteMark(RunLine(), "");
}

int64_t MarkedRunNextByteWithinMs(const std::string& device) {
    if (!RunMarkedOn(device)) return -1;
    // A plain file only (RunMarkedOn): never through a link, never waiting on a pipe.
    const int fd = ::open(RunMarkPath(device).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return -1;
    buf[n] = 0;
    const char* at = std::strstr(buf, kPaceKey);
    long long due = 0;
    double period = 0;
    if (!at || std::sscanf(at + std::strlen(kPaceKey), "%lld %lf", &due, &period) != 2 || !(period > 0) ||
        period > 1e9)
        return -1;
    // Before the first reading is due the line may be silent until then; after it, a period.
    const int64_t now = WallMs();
    return std::max<int64_t>(int64_t(due) - now, 0) + int64_t(period);
}

int MarkRunOn(const std::string& device) {
    if (device.empty()) return 0;
    return WriteMark(device, "");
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
    RunLine().clear();
    // Without the mark a run left by a killed program is found only when it streams fast
    // enough to show itself: the user learns it at the run's start, once for each cause.
    // Whatever stood at the name instead is left there.
    if (const int error = MarkRunOn(m_device)) {
        const std::string path = RunMarkPath(m_device);
        const std::string why = OwnFileError(error);
        m_device.clear();
        ShowWarningOnce("run mark " + path + ": " + why, Format(LinkText::kRunMarkNotWritten, path.c_str(), why.c_str()));
    }
    RunLine() = m_device;
}

RunOnLine::~RunOnLine() {
    if (RunLine() == m_device) RunLine().clear();
    UnmarkRunOn(m_device);
}
