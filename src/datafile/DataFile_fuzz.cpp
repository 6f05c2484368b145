// Fuzz target: the ".bin" reader twice (with the checksum, and without it so that mutations
// reach the structure), then the ".xy" reader, on the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafile/DataFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataReadOptions options;
    options.capacity = 4096;
    CDataFile rec;
    ReadDataFile(data, size, rec, options);
    options.checkCrc = false;
    options.capacity = 0;
    CDataFile loose;
    if (ReadDataFile(data, size, loose, options) == DataFileStatus::Ok) DataFileBytes(loose);
    CDataFile xy;
    xy.m_file.OpenBytes(std::vector<uint8_t>(data, data + size));
    xy.ReadCompactXy("");
    return 0;
}
