#pragma once
#include <cstddef>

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
    // The block, writable, for filling. A write after a view was written is not seen in that
    // view's page; fill first, then hand out the views.
    void* Fill() const { return m_fill; }
    // A view of [offset, offset + bytes), offset a whole number of pages; null when refused.
    // Only the first `from` bytes are read from the block; the rest is cleared memory of the
    // view's own, which costs nothing until written (the block's pages would be made even
    // to be read). Give it back with ReleaseView(view, bytes).
    void* View(size_t offset, size_t bytes, size_t from) const;
    // Filling is over: the writable mapping goes (the views keep the block).
    void EndFill();

private:
    int m_fd = -1;
    void* m_fill = nullptr;
    size_t m_bytes = 0;
};
void ReleaseView(void* view, size_t bytes);
