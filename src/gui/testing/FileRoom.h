#pragma once

#include <sys/resource.h>

#include <csignal>

// Room for `bytes` more bytes in any file the process writes, as on a disk that fills: a write
// past it fails (and raises no signal) until the room is given back.
class FileRoom {
public:
    explicit FileRoom(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit room = m_before;
        room.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &room);
    }
    ~FileRoom() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileRoom(const FileRoom&) = delete;
    FileRoom& operator=(const FileRoom&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};
