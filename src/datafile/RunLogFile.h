#pragma once
#include <cstdint>
#include <functional>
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
    std::vector<float> values;  // the 4-byte values after the header, in order (see below)
    uint64_t valuesInFile = 0;  // how many the file holds; `values` may hold the first only
    bool truncated = false;     // the file ended inside a value
};
// How many values after the header the reader needs, from what the header says (technique,
// version): a log larger than a document can hold is not read whole to be cut afterwards.
using RunLogWanted = std::function<uint64_t(const RunLogHeader&)>;
// Reads a run log: the header first, then at most `wanted(header)` values (every one when
// no limit is given). 0 when the file is missing, not a regular file or shorter than the
// header.
int ReadRunLog(const std::string& path, RunLogContents* out, const RunLogWanted& wanted = {});
