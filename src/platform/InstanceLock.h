#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// One program at a time on one set of settings: a second one would write the same INI and
// configuration files at its exit over the first's, and its runs would empty the first's
// run log. Each folder the program writes is locked twice: the folder itself, which nothing
// planted in it can take away, and a small file in it that names the holder's process. The
// locks are advisory; the system lets them go when the process ends however it ends, so
// nothing stale is left.
class InstanceLock {
public:
    enum class Result {
        Taken,   // this process holds every folder
        Held,    // another process holds one of them: HolderFolder() and HolderPid() say which
        NoLock,  // a folder could be locked neither way (see Problems()): going on without
    };
    // A lock file that could not be made or locked, and the system's reason.
    struct Problem {
        std::string folder;
        std::string path;
        int error = 0;
    };

    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { Release(); }

    // Locks each folder and <folder>/<name> in it (a folder named twice is locked once).
    Result Take(const std::vector<std::string>& folders, const std::string& name);
    void Release();

    const std::string& HolderFolder() const { return m_holderFolder; }
    pid_t HolderPid() const { return m_holderPid; }
    // The lock files that could not be used in the last Take (a link, a pipe, a folder or a
    // second name of another file at the name, a folder that takes no new file...).
    const std::vector<Problem>& Problems() const { return m_problems; }

private:
    Result Held(const std::string& folder, const std::string& path);

    std::vector<int> m_fds;
    std::string m_holderFolder;
    pid_t m_holderPid = 0;
    std::vector<Problem> m_problems;
};
