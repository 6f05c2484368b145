#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/OwnFile.h"
#include "platform/RegularFile.h"

namespace {
// 1 when taken, 0 when another open file holds it, -1 when it cannot be locked (errno set).
int TryLock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
    return errno == EWOULDBLOCK ? 0 : -1;
}
}  // namespace

InstanceLock::Result InstanceLock::Held(const std::string& folder, const std::string& path) {
    std::vector<uint8_t> bytes;
    m_holderFolder = folder;
    // Only a plain file is read: whatever else stands at the name names nobody.
    m_holderPid = ReadRegularFile(path, 64, bytes)
                      ? pid_t(std::atol(std::string(bytes.begin(), bytes.end()).c_str()))
                      : 0;
    Release();
    return Result::Held;
}

InstanceLock::Result InstanceLock::Take(const std::vector<std::string>& folders,
                                        const std::string& name) {
    Release();
    m_problems.clear();
    m_holderFolder.clear();
    m_holderPid = 0;
    std::vector<std::string> seen;
    Result result = Result::Taken;
    for (const std::string& folder : folders) {
        if (folder.empty() || std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
        seen.push_back(folder);
        const std::string path = folder + "/" + name;

        // The folder itself: a read-only folder takes the lock as well.
        bool folderLocked = false;
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            const int taken = TryLock(dirFd);
            if (taken == 0) {
                ::close(dirFd);
                return Held(folder, path);
            }
            if (taken > 0) {
                m_fds.push_back(dirFd);
                folderLocked = true;
            } else {
                ::close(dirFd);
            }
        }

        // Append: the holder's process number is never cut by someone who only asks.
        const int fd = OpenOwnFile(path, OwnFileMode::Append);
        const int taken = fd >= 0 ? TryLock(fd) : -1;
        const int error = errno;
        if (taken == 0) {
            ::close(fd);
            return Held(folder, path);
        }
        if (taken < 0) {
            if (fd >= 0) ::close(fd);
            m_problems.push_back({folder, path, error});
            if (!folderLocked) result = Result::NoLock;
            continue;
        }
        // Held now: the file says by whom.
        if (::ftruncate(fd, 0) == 0) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            (void)WriteAllBytes(fd, pid.data(), pid.size());
        }
        m_fds.push_back(fd);
    }
    return result;
}

void InstanceLock::Release() {
    for (int fd : m_fds) ::close(fd);
    m_fds.clear();
}
