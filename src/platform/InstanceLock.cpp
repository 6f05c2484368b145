#include "platform/InstanceLock.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/OwnFile.h"

InstanceLock::Result InstanceLock::Take(const std::vector<std::string>& folders,
                                        const std::string& name) {
    Release();
    std::vector<std::string> seen;
    Result result = Result::Taken;
    for (const std::string& folder : folders) {
        if (folder.empty() || std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
        seen.push_back(folder);
        const std::string path = folder + "/" + name;
        // Append: the holder's process number is never cut by someone who only asks.
        const int fd = OpenOwnFile(path, OwnFileMode::Append);
        if (fd < 0) {
            result = Result::NoLock;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            ::close(fd);
            if (error != EWOULDBLOCK) {
                result = Result::NoLock;
                continue;
            }
            m_holderFolder = folder;
            m_holderPid = n > 0 ? pid_t(std::atol(buf)) : 0;
            Release();
            return Result::Held;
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
