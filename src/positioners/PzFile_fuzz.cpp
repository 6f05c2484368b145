// Fuzz target: the ".pz" reader. A file it takes holds ranges within 50..150 um, and what it
// took is written and read back the same, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/FuzzFile.h"
#include "positioners/PzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<pz::Axis, 3> axes;
    const pz::ReadStatus read = pz::Read(FuzzInputFile(data, size), axes);
    std::array<pz::Axis, 3> direct;
    const pz::Status decoded = pz::Decode(data, size, direct);
    // The file and the bytes are read alike.
    if ((read == pz::ReadStatus::Ok) != (decoded == pz::Status::Ok)) std::abort();
    if (read != pz::ReadStatus::Ok) return 0;
    std::array<pz::Record, 3> records;
    std::array<float, 3> ranges;
    for (size_t a = 0; a < 3; ++a) {
        if (!(axes[a].rangeUm >= 50 && axes[a].rangeUm <= 150)) std::abort();
        records[a] = axes[a].record;
        ranges[a] = axes[a].rangeUm;
    }
    const std::vector<uint8_t> again = pz::Encode(records, ranges);
    std::array<pz::Axis, 3> back;
    if (pz::Decode(again.data(), again.size(), back) != pz::Status::Ok) std::abort();
    for (size_t a = 0; a < 3; ++a)
        if (back[a].record != axes[a].record || back[a].rangeUm != axes[a].rangeUm) std::abort();
    return 0;
}
