#include "platform/FreshMemory.h"

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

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

SharedValues::SharedValues(size_t bytes) {
    if (bytes == 0) return;
    m_fd = int(memfd_create("qel-values", MFD_CLOEXEC));
    if (m_fd < 0) return;
    if (ftruncate(m_fd, off_t(bytes)) != 0) return;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    m_fill = p;
    m_bytes = bytes;
}

SharedValues::~SharedValues() {
    if (m_fill) munmap(m_fill, m_bytes);
    if (m_fd >= 0) close(m_fd);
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
    return p;
}

void SharedValues::EndFill() {
    if (m_fill) munmap(m_fill, m_bytes);
    m_fill = nullptr;
}

void ReleaseView(void* view, size_t bytes) {
    if (view) munmap(view, bytes);
}
