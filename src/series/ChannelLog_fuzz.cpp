// Fuzz target: a per-channel run log for arrays of 4,096 points and of 8.
#include <cstddef>
#include <cstdint>

#include "series/ChannelLogReload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chlog::Channel ch;
    chlog::ParseChannelLog(data, size, 4096, ch);
    chlog::ParseChannelLog(data, size, 8, ch);
    return 0;
}
