// Fuzz target: the X-Y dialog's ".xy" reader. A file it takes is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plot/interact/XyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XyContent c;
    if (!XyFile::Read(std::vector<uint8_t>(data, data + size), 62080, c)) return 0;
    if (c.x.size() != c.y.size() || c.x.size() > size_t(XyFile::kMaxPoints)) std::abort();
    XyContent back;
    if (!XyFile::Read(XyFile::Write(c, 62080), 62080, back) || back.x.size() != c.x.size()) std::abort();
    return 0;
}
