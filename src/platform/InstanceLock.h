#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// One program at a time on one set of settings: a second one would write the same INI and
// configuration files at its exit over the first's, and its runs would empty the first's
// run log. The lock is an advisory lock on a small file in each folder the program writes;
// the system lets it go when the process ends however it ends, so nothing stale is left.
class InstanceLock {
public:
    enum class Result {
        Taken,     // this process holds every folder
        Held,      // another process holds one of them: HolderFolder() and HolderPid() say which
        NoLock,    // a lock file could not be made (a read-only folder...): going on without
    };

    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { Release(); }

    // Locks <folder>/<name> in each folder (a folder named twice is locked once).
    Result Take(const std::vector<std::string>& folders, const std::string& name);
    void Release();

    const std::string& HolderFolder() const { return m_holderFolder; }
    pid_t HolderPid() const { return m_holderPid; }

private:
    std::vector<int> m_fds;
    std::string m_holderFolder;
    pid_t m_holderPid = 0;
};
