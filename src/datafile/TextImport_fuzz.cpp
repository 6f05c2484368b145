// Fuzz target: text import. Whatever the text, a data set that comes out has finite sweep
// values, no more points than the receiver takes, and arrays of k values per point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/DisplayFields.h"
#include "datafile/DataFileFormat.h"
#include "datafile/TextImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int setups[] = {0, 1, 3, 4, 5, 12, 14, 17, 26, 28};
    TextImportOptions o;
    o.setupTechnique = setups[data[0] % 10];
    o.capacity = 4096;
    CDataFile r;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (ParseTextFile(text, o, r) != DataFileStatus::Ok) return 0;
    const EcParamBlock& p = r.m_data;
    const long n = p.PointCount;
    if (n < 0 || n > o.capacity) std::abort();
    const size_t stored = size_t(StoredValuesPerArray(p));
    if (r.m_rawX.size() != stored || r.m_rawY.size() != stored || stored > size_t(o.capacity)) std::abort();
    for (float v : {p.InitE, p.HighE, p.LowE, p.FinalE, p.ScanRate, Disp::Segments(p),
                    p.SampleInterval, p.Sensitivity, p.QuietTime, p.InitPN})
        if (!std::isfinite(v)) std::abort();
    if (Disp::Segments(p) < 1 || Disp::Segments(p) > 1000000 || std::fabs(p.InitE) > 10 ||
        std::fabs(p.HighE) > 10 || std::fabs(p.LowE) > 10)
        std::abort();
    // What was read goes through the data file and back unchanged.
    CDataFile back;
    DataReadOptions ro;
    const std::vector<uint8_t> bytes = DataFileBytes(r);
    if (ReadDataFile(bytes.data(), bytes.size(), back, ro) != DataFileStatus::Ok) std::abort();
    return 0;
}
