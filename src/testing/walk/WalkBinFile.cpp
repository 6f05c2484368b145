/*
 * Loads the whole file into memory and decodes it from fixed byte offsets, with every multi-byte
 * number little-endian. The size, header and end tag are checked before any field is taken; a
 * running position then walks the ten length-prefixed texts and the arrays, and each length is
 * checked before its bytes are read. A refusal returns at once with the reason in why and ok still
 * false, though fields read up to then stay filled in.
 */
#include "testing/walk/WalkBinFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Walk {

namespace {

// Offsets of the fixed part, as the format's page gives them.
constexpr size_t kFixed = 1668;
constexpr uint32_t kTypeCode = 62080, kVersion = 29, kTag = 0x46444345, kEndTag = 0xF280F280;
struct Field {
    const char* name;
    size_t offset;
};
// Group 3 (f32): the run parameters the walker's model keeps.
constexpr Field kReals[] = {{"InitE", 752},          {"FinalE", 764},     {"HighE", 768},
                            {"LowE", 772},           {"ScanRate", 780},   {"SampleInterval", 800},
                            {"Sensitivity", 812},    {"QuietTime", 848},  {"PulseWidth", 852}};
constexpr size_t kTechnique = 416, kPointCount = 520, kSegmentSelect = 584, kChannelDisplay = 612,
                 kFirstShown = 632, kLastShown = 636, kCurrentDensity = 404, kSweepSegments = 792,
                 kArea = 1060, kChain = 388, kSmoothed = 96;

class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> b) : m_b(std::move(b)) {}
    size_t size() const { return m_b.size(); }
    // Subtracting instead of adding at and n keeps a huge length from wrapping round. With 10
    // bytes, at 8 and n 4, it compares 4 with 2 and fails. The readers below do no check of their
    // own, so call this first.
    bool Has(size_t at, size_t n) const { return at <= m_b.size() && n <= m_b.size() - at; }
    uint32_t U32(size_t at) const {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | m_b[at + size_t(k)];
        return v;
    }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const {
        const uint32_t u = U32(at);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    uint16_t U16(size_t at) const { return uint16_t(m_b[at] | (m_b[at + 1] << 8)); }

private:
    std::vector<uint8_t> m_b;
};

// Appends one code point as one to four bytes, six bits in each trailing byte: 0xE9 gives 0xC3
// 0xA9.
void Utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

BinFile ReadBinFile(const std::string& path) {
    BinFile f;
    std::ifstream in(path, std::ios::binary);
    const std::istreambuf_iterator<char> from(in), end;
    const Bytes b(std::vector<uint8_t>(from, end));
    auto refuse = [&](const std::string& why) {
        f.why = path + ": " + why;
        return f;
    };
    // Covers every fixed offset read below, and keeps b.size() - 4 from wrapping on a tiny file.
    if (!b.Has(0, kFixed + 4)) return refuse("shorter than the fixed part");
    if (b.U32(0) != kTypeCode || b.U32(4) != kVersion || b.U32(8) != kTag || b.U32(12) != 64)
        return refuse("no data file header");
    // The stored size must equal the bytes read, so a file cut short or with something appended is
    // refused.
    if (b.U32(16) != b.size() || b.U32(20) != 0 || b.U32(b.size() - 4) != kEndTag)
        return refuse("the size or end tag is wrong");
    f.flags = b.U32(28);
    f.technique = b.I32(32), f.pointCount = b.I32(36);
    f.nx = b.U32(40), f.ny = b.U32(44), f.na = b.U32(48);
    if (f.technique != b.I32(kTechnique) || f.pointCount != b.I32(kPointCount))
        return refuse("the header's copies differ from their fields");
    f.currentDensity = b.I32(kCurrentDensity);
    f.smoothed = b.I32(kSmoothed);
    f.displayForm = b.I32(kSegmentSelect), f.dataChoice = b.I32(kChannelDisplay);
    f.segFrom = b.I32(kFirstShown), f.segTo = b.I32(kLastShown);
    f.segments = b.F32(kSweepSegments), f.area = b.F32(kArea);
    // The chain word: the net half-order plus 64 in its low seven bits, 0101 in bits 28-31.
    const uint32_t chain = b.U32(kChain);
    // A low byte of 0x3E is 62, giving -2; 0x42 is 66, giving +2. Without the 0101 mark chainKnown
    // stays false and the order means nothing.
    if ((chain >> 28) == 0x5u) f.chainKnown = true, f.chainOrder = int(chain & 0x7Fu) - 64;
    f.params.values["TechniqueId"] = f.technique;
    for (const Field& r : kReals) f.params.values[r.name] = double(b.F32(r.offset));
    // The ten strings; the note is the fourth.
    size_t at = kFixed;
    for (int k = 0; k < 10; ++k) {
        if (!b.Has(at, 4)) return refuse("cut inside its texts");
        // The length counts 16-bit units, not bytes, hence the doubling when the position moves
        // on.
        const uint32_t units = b.U32(at);
        at += 4;
        if (units > 65535 || !b.Has(at, 2 * size_t(units))) return refuse("a text runs past the end");
        if (k == 3) {
            for (uint32_t u = 0; u < units; ++u) {
                uint32_t c = b.U16(at + 2 * u);
                // A surrogate pair joins into one code point: 0xD83D 0xDE00 gives 0x1F600. The
                // bound on u keeps the second half inside this text.
                if (c >= 0xD800 && c < 0xDC00 && u + 1 < units) {
                    const uint32_t lo = b.U16(at + 2 * (u + 1));
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++u;
                }
                Utf8(f.note, c);
            }
        }
        at += 2 * size_t(units);
    }
    // The sum is made in size_t so that large counts do not wrap at 32 bits. The na values must
    // fit too, although they are not kept.
    if (!b.Has(at, 4 * (size_t(f.nx) + f.ny + f.na))) return refuse("the arrays run past the end");
    for (uint32_t i = 0; i < f.nx; ++i) f.x.push_back(b.F32(at + 4 * size_t(i)));
    at += 4 * size_t(f.nx);
    for (uint32_t i = 0; i < f.ny; ++i) f.y.push_back(b.F32(at + 4 * size_t(i)));
    f.ok = true;
    return f;
}

}  // namespace Walk
