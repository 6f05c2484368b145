// The plain baseline of Convert to Text's memory, run under `/usr/bin/time -v` beside
// qel-export on the same file:
//   plain_listing make FILE      writes a 16,777,216-point CV (two sweeps) as a data file
//   plain_listing list FILE OUT  reads the file's bytes into fresh memory with plain reads and
//                                prints each point's two values with fprintf
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "LargeCvFile.h"
#include "PlainRead.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileTable.h"
#include "techniques/catalogue/TechniqueId.h"

namespace {

int Make(const std::string& path) { return WriteLargeCv(path) ? 0 : 1; }

// The whole file into memory, then each point printed from where the file keeps the values.
int List(const std::string& path, const std::string& out) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return 1;
    PlainRead read;
    if (!read.Read(path, {size_t(st.st_size)})) return 1;
    const char* bytes = read.Block(0);
    uint32_t nx = 0, ny = 0;
    std::memcpy(&nx, bytes + 40, 4);
    std::memcpy(&ny, bytes + 44, 4);
    // X then Y follow the fixed part and the strings (each a count of UTF-16 units, then them).
    size_t at = DataFileLayout::kFixedSize;
    for (int i = 0; i < DataFileLayout::kStringCount; ++i) {
        uint32_t units = 0;
        std::memcpy(&units, bytes + at, 4);
        at += 4 + size_t(units) * 2;
    }
    const float* x = reinterpret_cast<const float*>(bytes + at);
    const float* y = x + nx;
    std::FILE* f = std::fopen(out.c_str(), "w");
    if (!f) return 1;
    const uint32_t n = std::min(nx, ny);
    for (uint32_t i = 0; i < n; ++i) std::fprintf(f, "%.3e, %.3e\n", double(x[i]), double(y[i]));
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "make") return Make(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "list") return List(argv[2], argv[3]);
    std::fprintf(stderr, "usage: plain_listing make FILE | plain_listing list FILE OUT\n");
    return 2;
}
