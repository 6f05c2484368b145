#include "datafile/RunLogFile.h"

#include <cstring>

#include "platform/RegularFile.h"

float RunLogHeader::Real(int n) const
{
    float f;
    std::memcpy(&f, &raw[n - 1], 4);
    return f;
}

void RunLogHeader::SetReal(int n, float v)
{
    std::memcpy(&raw[n - 1], &v, 4);
}

int ReadRunLog(const std::string& path, RunLogContents* out)
{
    // A regular file only, of at most what the longest run writes: a pipe or a device put in
    // its place must not hold or drown the program.
    constexpr uint64_t kMaxBytes = 2ull << 30;
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, kMaxBytes, bytes)) return 0;
    if (bytes.size() < size_t(RunLogHeader::kBytes)) return 0;
    auto word = [&bytes](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    *out = RunLogContents();
    for (int i = 0; i < RunLogHeader::kValues; ++i) out->header.raw[i] = word(size_t(4 * i));
    size_t at = RunLogHeader::kBytes;
    for (; at + 4 <= bytes.size(); at += 4) {
        uint32_t w = word(at);
        float v;
        std::memcpy(&v, &w, 4);
        out->values.push_back(v);
    }
    out->truncated = at != bytes.size();
    return 1;
}
