#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32C (Castagnoli), as in iSCSI and ext4: reflected polynomial 0x82F63B78, initial
// value and final xor 0xFFFFFFFF. Crc32cUpdate continues a running value: start with 0,
// pass the previous result.
uint32_t Crc32cUpdate(uint32_t crc, const void* data, size_t n);
inline uint32_t Crc32c(const void* data, size_t n) {
    return Crc32cUpdate(0, data, n);
}
// Tests: force the table path even where the processor has the instruction.
void Crc32cUseTableForTests(bool on);
