#include "platform/TracePoints.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/FreshMemory.h"

namespace {

const char* TracePath() {
    const char* path = std::getenv("QEL_TRACE");
    return path && *path ? path : nullptr;
}

long long Nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}
long long Now() { return Nanoseconds(CLOCK_MONOTONIC); }
long long CpuNow() { return Nanoseconds(CLOCK_PROCESS_CPUTIME_ID); }

void Append(const char* path, const std::string& line) {
    // Opened per line: the trace is complete whenever the program stops.
    if (std::FILE* f = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

// The file's bytes read with plain read() calls into one fresh block; the bytes read.
long long PlainRead(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const off_t size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    long long got = -1;
    if (size > 0) {
        if (char* block = static_cast<char*>(std::malloc(size_t(size)))) {
            MakePagesPresent(block, size_t(size));
            got = 0;
            while (got < size) {
                const ssize_t r = read(fd, block + got, size_t(size - got));
                if (r <= 0) break;
                got += r;
            }
            std::free(block);
        }
    }
    close(fd);
    return got;
}

std::string g_openedFile;  // the open waiting for its first page
// The baseline read is repeated: one read alone is now and then slowed by the machine, which
// would pass for an open that is fast.
constexpr int kPlainReads = 3;

}  // namespace

void TracePoint(const char* name, const std::string& detail) {
    const char* path = TracePath();
    if (!path) return;
    const std::string point = name;
    Append(path, point + " " + std::to_string(Now()) + " " + std::to_string(CpuNow()) + " " + detail + "\n");
    if (point == "open") {
        g_openedFile = detail;
    } else if (point == "page" && !g_openedFile.empty()) {
        const std::string file = g_openedFile;
        g_openedFile.clear();
        // Warm: read once untimed, so that every timed read finds the file in the page cache
        // and times the copy into fresh memory, not the disk.
        PlainRead(file);
        for (int k = 0; k < kPlainReads; ++k) {
            const long long start = Now(), cpuStart = CpuNow();
            const long long bytes = PlainRead(file);
            const long long end = Now(), cpuEnd = CpuNow();
            Append(path, "read " + std::to_string(start) + " " + std::to_string(end) + " " +
                             std::to_string(bytes) + " " + std::to_string(cpuStart) + " " +
                             std::to_string(cpuEnd) + "\n");
        }
    }
}
