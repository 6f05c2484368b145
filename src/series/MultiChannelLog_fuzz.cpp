// Fuzz target: the multi-channel run log's header and points for arrays of 4,096 points.
#include <cstddef>
#include <cstdint>

#include "series/MultiChannelRetrieve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mclog::Header h;
    if (!mclog::ParseHeader(data, size, h)) return 0;
    mclog::Points points;
    mclog::ReadPoints(data, size, h, 4096, points);
    // Small arrays reach the halving and the section bounds quickly.
    mclog::ReadPoints(data, size, h, 9, points);
    return 0;
}
