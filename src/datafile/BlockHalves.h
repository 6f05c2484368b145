#pragma once
#include <cstddef>

#include "datafile/DataFile.h"
#include "platform/FreshMemory.h"

// A file's X and Y values read into one block of two equal halves, X first, written through
// the system's file calls (pages made whole as written, none cleared or faulted in): the
// arrays made from it become views of the block.
class BlockHalves : public ValueSink {
public:
    explicit BlockHalves(size_t halfBytes) : m_half(halfBytes), m_block(2 * halfBytes) {}
    bool ok() const { return m_block.ok(); }
    // The reader's values, at most a half's bytes of each array.
    bool Take(int which, const float* values, size_t count) override;
    // A view of half `which` (0: X, 1: Y) reading its first `count` values, given back with
    // ReleaseView(view, HalfBytes()); null when the system gives no view.
    float* ViewHalf(int which, size_t count) const;
    // The first `bytes` bytes of half `which` copied to `to`.
    bool ReadHalf(int which, void* to, size_t bytes) const;
    size_t HalfBytes() const { return m_half; }

protected:
    size_t m_half;
    size_t m_taken[2] = {0, 0};  // bytes of each half written so far
    SharedValues m_block;
};
