/*
 * Parses Intel-hex text and decides whether a whole file is acceptable. ParseHexLine turns one
 * line into a HexRecord and judges its form; ValidateIntelHex cuts the buffer into lines, passes
 * each through it and adds the rules that span lines.
 */
#include "link/IntelHex.h"

namespace {
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

int ParseHexLine(std::string_view line, HexRecord* record)
{
    // The shortest record is a colon and five bytes, 11 characters; the digits after the colon
    // must pair up.
    if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) return 0;
    std::vector<uint8_t> bytes;
    bytes.reserve((line.size() - 1) / 2);
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
        int hi = HexValue(line[i]), lo = HexValue(line[i + 1]);
        if (hi < 0 || lo < 0) return 0;
        bytes.push_back(uint8_t(hi * 16 + lo));
    }
    size_t count = bytes[0];
    // Count, two address bytes, type and checksum are the 5 extra bytes: ":00000001FF" gives 5
    // bytes with count 0.
    if (bytes.size() != count + 5) return 0;
    int type = bytes[3];
    if (type > 5) return 0;
    uint8_t sum = 0;
    // The sum wraps at 256 and includes the checksum byte, so a right record ends at 0:
    // 0+0+0+1+255 = 256, kept as 0.
    for (uint8_t b : bytes) sum = uint8_t(sum + b);
    // The record is written only from here on, so a rejected line leaves it as it was.
    record->type = type;
    record->address = bytes[1] * 256 + bytes[2];
    record->data.assign(bytes.begin() + 4, bytes.begin() + 4 + long(count));
    record->checksumOk = sum == 0;
    return 1;
}

int ValidateIntelHex(const uint8_t* text, size_t n, std::string* why)
{
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return 0;
    };
    size_t pos = 0;
    bool endSeen = false;
    int lineNo = 0;
    while (pos < n) {
        size_t end = pos;
        while (end < n && text[end] != '\n') ++end;
        size_t stop = end;
        if (stop > pos && text[stop - 1] == '\r') --stop;
        ++lineNo;
        std::string_view line(reinterpret_cast<const char*>(text) + pos, stop - pos);
        pos = end < n ? end + 1 : n;
        if (line.empty()) {
            // Only a trailing line end may leave an empty line behind.
            if (pos < n) return fail("empty line " + std::to_string(lineNo));
            continue;
        }
        if (endSeen) return fail("data after the end record");
        HexRecord rec;
        if (!ParseHexLine(line, &rec)) return fail("bad record on line " + std::to_string(lineNo));
        if (!rec.checksumOk) return fail("checksum error on line " + std::to_string(lineNo));
        if (rec.type == 1) endSeen = true;
    }
    if (!endSeen) return fail("no end record");
    return 1;
}
