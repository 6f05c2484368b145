#pragma once
// The plain baseline of the file-reading benchmarks: a file's bytes read with plain read()
// calls into fresh memory (malloc, nothing cleared first), one block per piece asked for.
// The read is timed warm: Warm() reads the file once before, outside the clock, so that the
// timed read finds it in the page cache as an open of a file just written or just read does,
// and measures the copy into fresh memory, not the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/FreshMemory.h"

class PlainRead {
public:
    PlainRead() = default;
    ~PlainRead() { Free(); }
    PlainRead(const PlainRead&) = delete;
    PlainRead& operator=(const PlainRead&) = delete;

    // Reads the file's first bytes into one fresh block per piece, in order: true when every
    // piece was filled. With `present`, each block's pages are made in one call before the
    // read, as the loader makes its arrays' pages. The blocks stay until Free().
    bool Read(const std::string& path, std::initializer_list<size_t> pieces, bool present = false) {
        Free();
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        bool ok = fd >= 0;
        for (size_t bytes : pieces) {
            char* block = static_cast<char*>(std::malloc(bytes));
            if (!block) {
                ok = false;
                break;
            }
            m_blocks.push_back(block);
            if (present) MakePagesPresent(block, bytes);
            size_t got = 0;
            while (ok && got < bytes) {
                const ssize_t r = read(fd, block + got, bytes - got);
                if (r <= 0) break;
                got += size_t(r);
            }
            ok = ok && got == bytes;
        }
        if (fd >= 0) close(fd);
        return ok;
    }
    // Reads the whole file once into a small block used again and again (nothing timed);
    // false when it cannot be read.
    static bool Warm(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        std::vector<char> block(size_t(1) << 20);
        ssize_t r = 0;
        while ((r = read(fd, block.data(), block.size())) > 0) {
        }
        close(fd);
        return r == 0;
    }
    const char* Block(size_t i) const { return i < m_blocks.size() ? m_blocks[i] : nullptr; }
    void Free() {
        for (char* b : m_blocks) std::free(b);
        m_blocks.clear();
    }

private:
    std::vector<char*> m_blocks;
};
