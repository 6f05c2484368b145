#pragma once
// Fuzzing support: the readers that take a path are handed the input as a file. One file in
// memory serves every run of the process; its path names it through /proc.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string FuzzInputFile(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("qel-fuzz", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0) return "";
    for (size_t done = 0; done < size;) {
        const ssize_t w = pwrite(fd, data + done, size - done, off_t(done));
        if (w <= 0) return "";
        done += size_t(w);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}
