#pragma once
// A file's bytes, read whole; empty when it cannot be read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadWholeFile(path, b);
    return b;
}
