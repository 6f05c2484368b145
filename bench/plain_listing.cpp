// The plain baseline of Convert to Text's memory, run under `/usr/bin/time -v` beside
// qel-export on the same file:
//   plain_listing make FILE [SHAPE]
//                                writes the file a run of that run's settings writes at the
//                                largest data length (cv, the default: 0.1 mV steps over 1,677
//                                segments; cv-1mv; ca at 1 ms; imp at the run's 61
//                                frequencies; lsv, the one-segment stress case:
//                                bench/RunShapedFile.h), made from that run's file in testdata
//   plain_listing whole FILE     writes the cv file with every sweep shown (a run's file shows
//                                its first), as overlay_paint_bench overlays it
//   plain_listing list FILE OUT  reads the file's bytes into fresh memory with plain reads and
//                                prints each point's two values with fprintf
//   plain_listing read FILE      reads the file once untimed, then its bytes into fresh memory
//                                with plain reads, and prints the milliseconds that took
// and for bench/open_to_paint.py:
//   plain_listing length CFG N   sets the data length setting of the configuration file CFG
//                                to N (7: 16,777,216 points), its other settings as they were
#include <sys/stat.h>

#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RunShapedFile.h"
#include "PlainRead.h"
#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileTable.h"
#include "catalogue/TechniqueId.h"

namespace {

int Make(const std::string& path, const std::string& shape) {
    const RunShapeRow* row = RunShapeNamed(shape);
    if (!row) {
        std::fprintf(stderr, "no run shape named %s\n", shape.c_str());
        return 2;
    }
    return WriteRunShaped(*row, path) ? 0 : 1;
}

int MakeWhole(const std::string& path) {
    CDataFile r;
    if (!MakeRunShaped(kRunShapes[0], r)) return 1;
    Disp::FirstShownSegment(r.m_data) = 1;
    Disp::LastShownSegment(r.m_data) = Disp::Segments(r.m_data);
    r.m_bLoading = 0;
    const bool written =
        r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
    return written ? 0 : 1;
}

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
    // The values lie where the strings end, not aligned to a float.
    const char* x = bytes + ValuesOffset(bytes);
    const char* y = x + 4 * size_t(nx);
    std::FILE* f = std::fopen(out.c_str(), "w");
    if (!f) return 1;
    const uint32_t n = std::min(nx, ny);
    for (uint32_t i = 0; i < n; ++i) {
        float u = 0, v = 0;
        std::memcpy(&u, x + 4 * size_t(i), 4);
        std::memcpy(&v, y + 4 * size_t(i), 4);
        std::fprintf(f, "%.3e, %.3e\n", double(u), double(v));
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

int ReadOnly(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !PlainRead::Warm(path)) return 1;  // warm, untimed
    const auto start = std::chrono::steady_clock::now();
    PlainRead read;
    if (!read.Read(path, {size_t(st.st_size)})) return 1;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", took.count());
    return 0;
}

// Read into stand-in document fields and written back from them: only the length moves.
int Length(const std::string& path, int setting) {
    int ints[7] = {};
    float floats[3] = {};
    float tables[3][14] = {}, tables10[2][10] = {};
    int16_t codes[10] = {}, matrix[112] = {};
    std::string mechanism;
    EcParamBlock setup{};
    ConfigDocFields f;
    f.m_bSimShowProfile = &ints[0], f.m_bSimEquilibrium = &ints[1], f.m_bSimDimensionless = &ints[2];
    f.m_nCvSimMode = &ints[3], f.m_nSimSystem = &ints[4], f.m_nSimMechCount1 = &ints[5];
    f.m_nSimMechCount2 = &ints[6];
    f.m_fSimTemperature = &floats[0], f.m_fSimResistance = &floats[1], f.m_fSimCapacitance = &floats[2];
    f.m_fSimTableA = tables[0], f.m_fSimTableB = tables[1], f.m_fSimTableC = tables[2];
    f.m_fSimTableD = tables10[0], f.m_fSimTableE = tables10[1];
    f.m_nSimCodes = codes, f.m_nSimMatrix = matrix, f.m_strMechanism = &mechanism;
    f.m_setup = &setup;
    std::string why;
    if (ReadConfigFile(path, f, &why) != 1) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    g_nDataLengthSetting = setting;
    return WriteConfigFile(path, f) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "make")
        return Make(argv[2], argc == 4 ? argv[3] : "cv");
    if (argc == 3 && std::string(argv[1]) == "whole") return MakeWhole(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "list") return List(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "read") return ReadOnly(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "length") return Length(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: plain_listing make FILE [cv|cv-1mv|lsv|ca|imp] | whole FILE | list FILE OUT | read FILE | length CFG N\n");
    return 2;
}
