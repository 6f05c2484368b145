#pragma once
#include <cstddef>
#include <cstdint>

// Makes the pages of [p, p + bytes) present for writing in one call, contents unchanged.
// Memory fresh from the system is otherwise made page by page as it is first written, one
// fault each (16,384 faults for 64 MiB); a loader about to fill a large block asks for it
// whole. Only the whole pages inside the range are touched; where the system cannot do it,
// nothing happens and the pages come as they are written.
void MakePagesPresent(void* p, size_t bytes);

// One block of values written once and read through views that each behave as an array of
// their own: a view reads the block's pages until it is written, and a write gives the view
// a private copy of that page only (copy on write). Arrays that start out holding the same
// values then cost the memory of one, and none of them is copied up front.
class SharedValues {
public:
    // A cleared block of `bytes` bytes; !ok() when the system cannot make one.
    explicit SharedValues(size_t bytes);
    ~SharedValues();  // the block lives on as long as a view of it does
    SharedValues(const SharedValues&) = delete;
    SharedValues& operator=(const SharedValues&) = delete;

    bool ok() const { return m_fd >= 0 && m_bytes > 0; }
    // Fills [offset, offset + n) of the block; false when the system cannot keep the bytes.
    // The block is written through the system's file calls, not a mapping: its pages are
    // then made as whole pages written, without a fault or a clearing each. A write after a
    // view was written is not seen in that view's page; fill first, then hand out the views.
    bool Write(size_t offset, const void* p, size_t n) const;
    // Copies [offset, offset + n) of the block into p; false when it cannot.
    bool Read(size_t offset, void* p, size_t n) const;
    // A view of [offset, offset + bytes), offset a whole number of pages; null when refused.
    // Only the first `from` bytes are read from the block; the rest is cleared memory of the
    // view's own, which costs nothing until written (the block's pages would be made even
    // to be read). Give it back with ReleaseView(view, bytes).
    void* View(size_t offset, size_t bytes, size_t from) const;

private:
    int m_fd = -1;
    size_t m_bytes = 0;
    uint64_t m_serial = 0;  // names the block for the views made of it
};
void ReleaseView(void* view, size_t bytes);

// True when [a, a + bytes) and [b, b + bytes) are views of the same place of one block's
// filled values and neither has been written there: they hold the same values, and neither
// needs to be read to know it (reading a view's page maps it there, and the resident count
// then takes the block's page once more). False whenever that cannot be told.
bool SameUnwrittenViews(const void* a, const void* b, size_t bytes);

// Makes [to, to + bytes) read what [from, from + bytes) reads, writing only where the two
// differ: a page that already holds the same bytes stays as it is, and views of one place of a
// block that neither has written are left alone (they go on sharing the block's pages). The
// ranges do not overlap.
void CopyValues(void* to, const void* from, size_t bytes);
