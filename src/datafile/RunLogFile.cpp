#include "datafile/RunLogFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/RegularFile.h"

namespace {
uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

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

int ReadRunLog(const std::string& path, RunLogContents* out, const RunLogWanted& wanted)
{
    // A regular file only, of at most what the longest run writes: a pipe or a device put in
    // its place must not hold or drown the program.
    constexpr uint64_t kMaxBytes = 2ull << 30;
    RegularFile file;
    if (file.Open(path, kMaxBytes) != FileOpenStatus::Ok) return 0;
    uint8_t head[RunLogHeader::kBytes];
    if (file.Size() < uint64_t(RunLogHeader::kBytes) || !file.ReadAt(head, sizeof head, 0)) return 0;
    *out = RunLogContents();
    for (int i = 0; i < RunLogHeader::kValues; ++i) out->header.raw[i] = Word(head + 4 * i);
    const uint64_t rest = file.Size() - uint64_t(RunLogHeader::kBytes);
    out->valuesInFile = rest / 4;
    out->truncated = rest % 4 != 0;
    // Only what the header says the reader can use is read.
    const uint64_t take = wanted ? std::min(out->valuesInFile, wanted(out->header)) : out->valuesInFile;
    if (take == 0) return 1;
    try {
        out->values.resize(size_t(take));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!file.ReadAt(out->values.data(), size_t(take) * 4, RunLogHeader::kBytes)) return 0;
    if constexpr (std::endian::native == std::endian::big) {
        for (float& v : out->values) {
            uint32_t w;
            std::memcpy(&w, &v, 4);
            w = Word(reinterpret_cast<const uint8_t*>(&w));
            std::memcpy(&v, &w, 4);
        }
    }
    return 1;
}
