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

}  // namespace

void CopyValues(void* to, const void* from, size_t bytes) {
    auto* d = static_cast<char*>(to);
    const auto* s = static_cast<const char*>(from);
    if (bytes == 0 || d == s) return;
    // Asking whether two stretches share a block's pages costs two reads of the page map:
    // below a few pages comparing the bytes is cheaper.
    constexpr size_t kAsked = 64 << 10, kStretch = 2 << 20;
    for (size_t at = 0; at < bytes; at += kStretch) {
        const size_t n = std::min(kStretch, bytes - at);
        if (n >= kAsked && SameUnwrittenViews(d + at, s + at, n)) continue;
        CopyDiffering(d + at, s + at, n);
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
