#include "datafile/Crc32c.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <nmmintrin.h>
#define QEL_CRC_HW 1
#endif

namespace {

struct Table {
    uint32_t t[8][256];
    Table() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};

const Table& Tab() {
    static const Table table;
    return table;
}

// Slicing-by-8 over the reflected register (the value before the final xor).
uint32_t TableUpdate(uint32_t c, const uint8_t* p, size_t n) {
    const Table& tb = Tab();
    while (n >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c;
        c = tb.t[7][lo & 0xFF] ^ tb.t[6][(lo >> 8) & 0xFF] ^ tb.t[5][(lo >> 16) & 0xFF] ^
            tb.t[4][lo >> 24] ^ tb.t[3][hi & 0xFF] ^ tb.t[2][(hi >> 8) & 0xFF] ^
            tb.t[1][(hi >> 16) & 0xFF] ^ tb.t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) c = (c >> 8) ^ tb.t[0][(c ^ *p++) & 0xFF];
    return c;
}

#ifdef QEL_CRC_HW
__attribute__((target("sse4.2"))) uint32_t HwUpdate(uint32_t c, const uint8_t* p, size_t n) {
    uint64_t c64 = c;
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        c64 = _mm_crc32_u64(c64, v);
        p += 8;
        n -= 8;
    }
    c = uint32_t(c64);
    while (n--) c = _mm_crc32_u8(c, *p++);
    return c;
}

bool HaveHw() {
    static const bool have = __builtin_cpu_supports("sse4.2");
    return have;
}
#endif

bool g_forceTable = false;

}  // namespace

void Crc32cUseTableForTests(bool on) {
    g_forceTable = on;
}

uint32_t Crc32cUpdate(uint32_t crc, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~crc;
#ifdef QEL_CRC_HW
    if (!g_forceTable && HaveHw()) return ~HwUpdate(c, p, n);
#endif
    return ~TableUpdate(c, p, n);
}
