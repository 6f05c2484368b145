#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Intel-hex records: ":" count(2) address(4) type(2) data(2*count) checksum(2), hex digits
// in either case. The firmware upload validates the whole file before the instrument is
// put into program mode; the software instrument parses the text as it arrives.
struct HexRecord {
    int type = 0;
    int address = 0;
    std::vector<uint8_t> data;
    bool checksumOk = false;
};

// One line without its line end. 1 when the syntax is sound (the checksum is reported in
// the record, not in the result).
int ParseHexLine(std::string_view line, HexRecord* record);

// The whole file: every line sound, record types 00..05, every checksum right, exactly one
// end record and nothing after it; CR LF or LF line ends. 1 when valid.
int ValidateIntelHex(const uint8_t* text, size_t n, std::string* why = nullptr);
