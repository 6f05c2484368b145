/*
 * Turns the content of an X-Y plot into the bytes of an ".xy" file and back. Both directions go
 * through the fields in one fixed order with no stored offsets, so a change to one must be matched
 * in the other. Read also takes the narrower counts of old versions, and it stops after the fit
 * flag without looking at the reserved words.
 */
#include "plot/interact/XyFile.h"

#include <algorithm>

#include "platform/BinaryFile.h"
#include "platform/TextFormat.h"

namespace XyFile {

std::vector<uint8_t> Write(const XyContent& c, int typeCode) {
    BinaryWriter out;
    // Unequal arrays are cut to the shorter one, so the count agrees with the pairs that follow.
    const size_t n = std::min(c.x.size(), c.y.size());
    out.U16(uint16_t(typeCode));
    out.U16(100);
    out.U32(uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        out.F32(c.x[i]);
        out.F32(c.y[i]);
    }
    // The editor text is taken with a 4095-character buffer, the others with 256.
    for (int k = 0; k < 7; ++k) {
        std::string bytes = EncodeWindows1252(c.texts[k]);
        bytes.resize(std::min(bytes.size(), size_t(k == 0 ? 4094 : 255)));
        out.U32(uint32_t(bytes.size()));
        out.Bytes(bytes.data(), bytes.size());
    }
    out.U16(uint16_t(c.fit ? 1 : 0));
    for (int k = 0; k < 5; ++k) out.U16(0);
    for (int k = 0; k < 10; ++k) out.U32(0);
    for (int k = 0; k < 10; ++k) out.U32(0);
    return out.Data();
}

int Read(const std::vector<uint8_t>& bytes, int typeCode, XyContent& out) {
    BinaryReader in(bytes);
    // Filled locally and moved to out only at the end, so a file that fails halfway changes
    // nothing for the caller.
    XyContent c;
    if (in.U16() != uint16_t(typeCode) || !in.ok()) return 0;
    c.version = in.U16();
    const bool wide = c.version >= 13;
    auto count = [&]() -> uint64_t { return wide ? in.U32() : in.U16(); };
    const uint64_t n = count();
    // Checked before the arrays grow: a pair takes 8 bytes, so 20 points need 160 left. The 64-bit
    // count keeps the product from overflowing.
    if (!in.ok() || n > uint64_t(kMaxPoints) || n * 8 > in.Remaining()) return 0;
    c.x.resize(n);
    c.y.resize(n);
    for (uint64_t i = 0; i < n; ++i) {
        c.x[i] = in.F32();
        c.y[i] = in.F32();
    }
    for (std::string& t : c.texts) {
        const uint64_t len = count();
        if (!in.ok() || len > kMaxTextBytes || len > in.Remaining()) return 0;
        t.resize(len);
        if (len && !in.Bytes(t.data(), len)) return 0;
        t = DecodeText8(t);
    }
    c.fit = in.U16() ? 1 : 0;
    if (!in.ok()) return 0;
    out = std::move(c);
    return 1;
}

}  // namespace XyFile
