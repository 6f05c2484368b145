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
// A register run over n zero bytes is a linear map of the register: four tables of 256
// entries, one per byte of it, made from the 32 columns of that map.
struct Shift {
    uint32_t t[4][256];
    explicit Shift(size_t n) {
        const Table& tb = Tab();
        uint32_t column[32];
        for (int i = 0; i < 32; ++i) {
            uint32_t c = 1u << i;
            for (size_t k = 0; k < n; ++k) c = (c >> 8) ^ tb.t[0][c & 0xFF];
            column[i] = c;
        }
        for (int k = 0; k < 4; ++k)
            for (uint32_t b = 0; b < 256; ++b) {
                uint32_t v = 0;
                for (int j = 0; j < 8; ++j)
                    if (b & (1u << j)) v ^= column[8 * k + j];
                t[k][b] = v;
            }
    }
    uint32_t operator()(uint32_t c) const {
        return t[0][c & 0xFF] ^ t[1][(c >> 8) & 0xFF] ^ t[2][(c >> 16) & 0xFF] ^ t[3][c >> 24];
    }
};

// The instruction takes three cycles to give its result and can start one a cycle: one running
// register leaves two thirds of it idle. Three streams over neighbouring thirds of a stride run
// side by side, and the registers of the second and third are joined to the first by shifting
// it over what followed (a register over A then B is the register over A run over |B| zeros,
// xor the register over B from zero).
constexpr size_t kLong = 8192, kShort = 256;  // bytes per stream of a stride

const Shift& LongShift() {
    static const Shift s(kLong);
    return s;
}
const Shift& ShortShift() {
    static const Shift s(kShort);
    return s;
}

__attribute__((target("sse4.2"))) inline uint64_t Load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

__attribute__((target("sse4.2"))) uint32_t Strides(uint32_t c, const uint8_t*& p, size_t& n,
                                                   size_t len, const Shift& shift) {
    while (n >= 3 * len) {
        uint64_t c0 = c, c1 = 0, c2 = 0;
        for (const uint8_t* end = p + len; p < end; p += 8) {
            c0 = _mm_crc32_u64(c0, Load(p));
            c1 = _mm_crc32_u64(c1, Load(p + len));
            c2 = _mm_crc32_u64(c2, Load(p + 2 * len));
        }
        c = shift(shift(uint32_t(c0)) ^ uint32_t(c1)) ^ uint32_t(c2);
        p += 2 * len;
        n -= 3 * len;
    }
    return c;
}

__attribute__((target("sse4.2"))) uint32_t HwUpdate(uint32_t c, const uint8_t* p, size_t n) {
    // Eight-byte loads from whole words.
    for (; n > 0 && (reinterpret_cast<uintptr_t>(p) & 7) != 0; --n) c = _mm_crc32_u8(c, *p++);
    if (n >= 3 * kLong) c = Strides(c, p, n, kLong, LongShift());
    if (n >= 3 * kShort) c = Strides(c, p, n, kShort, ShortShift());
    uint64_t c64 = c;
    for (; n >= 8; n -= 8, p += 8) c64 = _mm_crc32_u64(c64, Load(p));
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
