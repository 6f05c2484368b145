#include "platform/FreshMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it and nothing happens
#endif

void MakePagesPresent(void* p, size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!p || pageSize <= 0) return;
    const uintptr_t page = uintptr_t(pageSize);
    const uintptr_t begin = (uintptr_t(p) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(p) + bytes) & ~(page - 1);
    if (end <= begin) return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

namespace {

// Where each view reads its block: the views given out and not yet given back, by address.
struct ViewPlace {
    uint64_t blockSerial;  // the views outlive the block object; its serial names it
    size_t offset;         // of the view's start in the block
    size_t from;           // bytes read from the block; the rest is the view's own
};
std::mutex g_viewsLock;
std::map<uintptr_t, ViewPlace>& Views() {
    static std::map<uintptr_t, ViewPlace> views;
    return views;
}
uint64_t g_nextSerial = 1;

// The place of the block that p reads, with the bytes left of the block's part of the view
// from p on; false when p is in no view's block part.
bool PlaceOf(uintptr_t p, uint64_t& serial, size_t& at, size_t& left) {
    const auto& views = Views();
    auto it = views.upper_bound(p);
    if (it == views.begin()) return false;
    --it;
    if (p - it->first >= it->second.from) return false;
    serial = it->second.blockSerial;
    at = it->second.offset + (p - it->first);
    left = it->second.from - (p - it->first);
    return true;
}

// Whether every page of [p, p + bytes), a private view of a block, still reads the block: a
// page written since holds a private copy, which the system's page map shows as present and
// not a file page (or swapped out); a page not present reads the block when it is next read.
bool PagesReadTheBlock(int pagemap, uintptr_t p, size_t bytes, size_t page) {
    constexpr uint64_t kPresent = 1ull << 63, kSwapped = 1ull << 62, kFilePage = 1ull << 61;
    uint64_t entries[512];
    uintptr_t first = p / page;
    const uintptr_t end = (p + bytes + page - 1) / page;
    while (first < end) {
        const size_t count = std::min<size_t>(std::size(entries), end - first);
        const ssize_t got = pread(pagemap, entries, count * sizeof(uint64_t), off_t(first * sizeof(uint64_t)));
        if (got != ssize_t(count * sizeof(uint64_t))) return false;
        for (size_t i = 0; i < count; ++i) {
            const uint64_t e = entries[i];
            if ((e & kSwapped) || ((e & kPresent) && !(e & kFilePage))) return false;
        }
        first += count;
    }
    return true;
}

// The page map of this process (-1 when it cannot be read): a child made by fork has its own
// pages, and the map its parent opened would answer for the parent's. Asked under g_viewsLock.
int PageMap() {
    static int pagemap = -1;
    static pid_t owner = 0;
    if (owner != getpid()) {
        if (pagemap >= 0) close(pagemap);
        pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
        owner = getpid();
    }
    return pagemap;
}

// Whether any byte of [p, p + bytes) reads a block through a view (there a page not yet made
// reads the block, not zeros).
bool ReadsABlock(uintptr_t p, size_t bytes) {
    const auto& views = Views();
    auto it = views.upper_bound(p);
    if (it != views.begin()) --it;
    for (; it != views.end() && it->first < p + bytes; ++it)
        if (it->first + it->second.from > p) return true;
    return false;
}

}  // namespace

bool SameUnwrittenViews(const void* a, const void* b, size_t bytes) {
    if (bytes == 0) return true;
    uint64_t serialA = 0, serialB = 0;
    size_t atA = 0, atB = 0, leftA = 0, leftB = 0;
    std::lock_guard<std::mutex> hold(g_viewsLock);
    if (!PlaceOf(uintptr_t(a), serialA, atA, leftA) || !PlaceOf(uintptr_t(b), serialB, atB, leftB))
        return false;
    if (serialA != serialB || atA != atB || bytes > leftA || bytes > leftB) return false;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return false;
    const int pagemap = PageMap();
    return pagemap >= 0 && PagesReadTheBlock(pagemap, uintptr_t(a), bytes, size_t(pageSize)) &&
           PagesReadTheBlock(pagemap, uintptr_t(b), bytes, size_t(pageSize));
}

namespace {

// Copies where the bytes differ, compared a stretch at a time: a page that already holds the
// same bytes is not written.
void CopyDiffering(char* to, const char* from, size_t bytes) {
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < bytes; at += kPiece) {
        const size_t n = std::min(kPiece, bytes - at);
        if (std::memcmp(to + at, from + at, n) != 0) std::memcpy(to + at, from + at, n);
    }
}

bool AllZero(const char* p, size_t bytes) {
    static const char zeros[4096] = {};
    for (size_t at = 0; at < bytes; at += sizeof zeros) {
        const size_t n = std::min(sizeof zeros, bytes - at);
        if (std::memcmp(p + at, zeros, n) != 0) return false;
    }
    return true;
}

// The page map's entries of the pages [first, first + count), page numbers; false when they
// could not be read.
bool ReadEntries(int pagemap, uintptr_t first, size_t count, uint64_t* entries) {
    const ssize_t want = ssize_t(count * sizeof(uint64_t));
    return pread(pagemap, entries, size_t(want), off_t(first * sizeof(uint64_t))) == want;
}

// A page never made (nor swapped out): in private memory that reads no block it reads zeros.
bool Fresh(uint64_t entry) {
    constexpr uint64_t kPresent = 1ull << 63, kSwapped = 1ull << 62;
    return (entry & (kPresent | kSwapped)) == 0;
}

}  // namespace

void CopyValues(void* to, const void* from, size_t bytes) {
    auto* d = static_cast<char*>(to);
    const auto* s = static_cast<const char*>(from);
    if (bytes == 0 || d == s) return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return CopyDiffering(d, s, bytes);
    const uintptr_t page = uintptr_t(pageSize);
    constexpr size_t kStretch = 512;  // pages of `to` asked about at a time
    uint64_t dstMap[kStretch], srcMap[kStretch + 1];
    const uintptr_t end = uintptr_t(d) + bytes;
    // Stretches of whole pages of `to` (the first and last may be partly outside the range).
    for (uintptr_t at = uintptr_t(d); at < end;) {
        const uintptr_t stretchEnd = std::min(end, (at / page + kStretch) * page);
        const size_t n = stretchEnd - at;
        char* dp = reinterpret_cast<char*>(at);
        const char* sp = s + (at - uintptr_t(d));
        at = stretchEnd;
        if (SameUnwrittenViews(dp, sp, n)) continue;
        const uintptr_t d0 = uintptr_t(dp) / page, d1 = (uintptr_t(dp) + n + page - 1) / page;
        const uintptr_t s0 = uintptr_t(sp) / page, s1 = (uintptr_t(sp) + n + page - 1) / page;
        bool mapped = false;
        {
            std::lock_guard<std::mutex> hold(g_viewsLock);
            const int pagemap = PageMap();
            mapped = pagemap >= 0 && !ReadsABlock(uintptr_t(dp), n) &&
                     !ReadsABlock(uintptr_t(sp), n) && ReadEntries(pagemap, d0, d1 - d0, dstMap) &&
                     ReadEntries(pagemap, s0, s1 - s0, srcMap);
        }
        if (!mapped) {
            CopyDiffering(dp, sp, n);
            continue;
        }
        // Page by page of `to`; pages to give back are gathered into runs.
        uintptr_t runFrom = 0, runTo = 0;
        auto giveBack = [&]() {
            if (runTo > runFrom)
                madvise(reinterpret_cast<void*>(runFrom), runTo - runFrom, MADV_DONTNEED);
            runFrom = runTo = 0;
        };
        for (uintptr_t k = d0; k < d1; ++k) {
            const uintptr_t a = std::max(k * page, uintptr_t(dp));
            const uintptr_t b = std::min((k + 1) * page, uintptr_t(dp) + n);
            const uintptr_t sa = uintptr_t(sp) + (a - uintptr_t(dp));
            const uintptr_t sb = sa + (b - a);
            bool srcFresh = true;
            for (uintptr_t q = sa / page; q <= (sb - 1) / page; ++q)
                srcFresh = srcFresh && Fresh(srcMap[q - s0]);
            const bool dstFresh = Fresh(dstMap[k - d0]);
            const bool whole = a == k * page && b == (k + 1) * page;
            if (srcFresh && dstFresh) continue;
            if (srcFresh && whole) {
                // Reads zeros once given back; cheaper than clearing, and stays fresh.
                if (runTo != a) giveBack(), runFrom = a;
                runTo = b;
                continue;
            }
            char* dpage = reinterpret_cast<char*>(a);
            if (srcFresh) {
                if (!AllZero(dpage, b - a)) std::memset(dpage, 0, b - a);
            } else {
                CopyDiffering(dpage, reinterpret_cast<const char*>(sa), b - a);
            }
        }
        giveBack();
    }
}

SharedValues::SharedValues(size_t bytes) {
    if (bytes == 0) return;
    m_fd = int(memfd_create("qel-values", MFD_CLOEXEC));
    if (m_fd < 0) return;
    if (ftruncate(m_fd, off_t(bytes)) != 0) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    m_bytes = bytes;
    std::lock_guard<std::mutex> hold(g_viewsLock);
    m_serial = g_nextSerial++;
}

SharedValues::~SharedValues() {
    if (m_fd >= 0) close(m_fd);
}

bool SharedValues::Write(size_t offset, const void* p, size_t n) const {
    if (!ok() || offset > m_bytes || n > m_bytes - offset) return false;
    const auto* b = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = pwrite(m_fd, b, n, off_t(offset));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        b += w;
        n -= size_t(w);
        offset += size_t(w);
    }
    return true;
}

bool SharedValues::Read(size_t offset, void* p, size_t n) const {
    if (!ok() || offset > m_bytes || n > m_bytes - offset) return false;
    auto* b = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t r = pread(m_fd, b, n, off_t(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        b += r;
        n -= size_t(r);
        offset += size_t(r);
    }
    return true;
}

void* SharedValues::View(size_t offset, size_t bytes, size_t from) const {
    if (!ok() || bytes == 0 || offset > m_bytes || bytes > m_bytes - offset) return nullptr;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    from = std::min((std::min(from, bytes) + page - 1) / page * page, bytes);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (from > 0 && mmap(p, from, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, m_fd,
                         off_t(offset)) == MAP_FAILED) {
        munmap(p, bytes);
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(g_viewsLock);
    Views()[uintptr_t(p)] = ViewPlace{m_serial, offset, from};
    return p;
}

void ReleaseView(void* view, size_t bytes) {
    if (!view) return;
    {
        std::lock_guard<std::mutex> hold(g_viewsLock);
        Views().erase(uintptr_t(view));
    }
    munmap(view, bytes);
}
