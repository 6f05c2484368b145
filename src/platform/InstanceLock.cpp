#include "platform/InstanceLock.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/OwnFile.h"
#include "platform/RegularFile.h"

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
            ::close(fd);
            if (error != EWOULDBLOCK) {
                result = Result::NoLock;
                continue;
            }
            std::vector<uint8_t> bytes;
            m_holderFolder = folder;
            m_holderPid = ReadRegularFile(path, 64, bytes)
                              ? pid_t(std::atol(std::string(bytes.begin(), bytes.end()).c_str()))
                              : 0;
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
