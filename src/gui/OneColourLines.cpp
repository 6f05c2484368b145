// Lines of one colour held and drawn together.
#include "gui/OneColourLines.h"

namespace {

constexpr int kOffset = 32768;  // a device coordinate of [-32768, 32767] as 16 bits

}  // namespace

void OneColourLines::Reset(int columns) {
    m_columns.assign(size_t(columns > 0 ? columns : 0), Column{});
    m_usedColumns.clear();
    m_slots.clear();
    m_keys = 0;
    m_unpacked.clear();
    m_held = 0;
}

bool OneColourLines::Pack(const Line& l, uint64_t& key) {
    key = 0;
    for (int v : {l.x0, l.y0, l.x1, l.y1}) {
        const long u = long(v) + kOffset;
        if (u < 0 || u > 0xFFFF) return false;
        key = key << 16 | uint64_t(u);
    }
    return key != kEmpty;
}

OneColourLines::Line OneColourLines::Unpack(uint64_t key) {
    auto at = [key](int shift) { return int((key >> shift) & 0xFFFF) - kOffset; };
    return {at(48), at(32), at(16), at(0)};
}

void OneColourLines::Grow() {
    std::vector<uint64_t> old;
    old.swap(m_slots);
    // A power of two (the mask), no larger than asked for.
    size_t size = old.empty() ? 4096 : old.size() * 2;
    while (size > 16 && size > m_maxSlots) size /= 2;
    m_slots.assign(size, kEmpty);
    const size_t mask = m_slots.size() - 1;
    for (uint64_t key : old) {
        if (key == kEmpty) continue;
        size_t at = Home(key, mask);
        while (m_slots[at] != kEmpty) at = (at + 1) & mask;
        m_slots[at] = key;
    }
}
