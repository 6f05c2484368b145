#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An ".xy" file of the X-Y plot: the type code, the version (4-byte counts and lengths from
// version 13, 2-byte below), the X, Y float pairs, seven texts in Windows-1252 (editor text,
// X title, X unit, Y title, Y unit, header, note), the fit flag and reserved words.
struct XyContent {
    std::vector<float> x, y;
    std::string texts[7];  // UTF-8
    int fit = 0;
    int version = 100;
};

namespace XyFile {
inline constexpr int kMaxPoints = 1024;      // what the dialog's reader takes
inline constexpr size_t kMaxTextBytes = 4095;
// The largest file the reader opens: 1024 pairs and seven full texts fit many times over.
inline constexpr uint64_t kMaxFileBytes = 1 << 20;
// The file as the dialog writes it (version 100).
std::vector<uint8_t> Write(const XyContent& c, int typeCode);
// 1 when `bytes` hold an ".xy" file of `typeCode`; 0 (and `out` untouched) for a wrong type
// code, a count above 1024 or beyond the bytes, or a text longer than 4095 bytes or beyond
// the bytes.
int Read(const std::vector<uint8_t>& bytes, int typeCode, XyContent& out);
}  // namespace XyFile
