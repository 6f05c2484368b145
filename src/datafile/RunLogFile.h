#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The run log: the recovery file of the last run. A flat sequence of 4-byte little-endian
// values: a 169-value header (676 bytes), then the point records the loops append.
struct RunLogHeader {
    static constexpr int kValues = 169;
    static constexpr int kBytes = kValues * 4;
    static constexpr int kVersion = 105;
    uint32_t raw[kValues] = {};  // value n (1-based) at raw[n - 1], as its bit pattern

    int32_t Int(int n) const { return int32_t(raw[n - 1]); }
    float Real(int n) const;
    void SetInt(int n, int32_t v) { raw[n - 1] = uint32_t(v); }
    void SetReal(int n, float v);
};

struct RunLogContents {
    RunLogHeader header;
    std::vector<float> values;  // every 4-byte value after the header, in order
    bool truncated = false;     // the file ended inside a value
};
// Reads a run log; 0 when the file is missing or shorter than the header.
int ReadRunLog(const std::string& path, RunLogContents* out);
