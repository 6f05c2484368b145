#pragma once
// The 16,777,216-point CV (two sweeps, a sigmoid wave) that the large-file benchmarks and the
// listing baseline read, and a 1,000-point CV of the same kind for a window's own small data.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"
#include "catalogue/TechniqueId.h"

constexpr int kLargeCvPoints = 16777216;

// The CV's settings and points into `r`.
inline void MakeLargeCv(CDataFile& r) {
    r.m_data.TechniqueId = TechniqueId::Cv;
    r.m_data.PointCount = kLargeCvPoints;
    r.m_data.HighE = 0.5f;
    r.m_data.LowE = -0.5f;
    r.m_data.InitE = 0.5f;
    r.m_data.ScanRate = 0.1f;
    r.m_data.SampleInterval = 1.0f / float(kLargeCvPoints / 2);
    r.m_data.IncrE = r.m_data.SampleInterval;
    r.m_data.SweepSegments = 2;
    r.m_data.Sensitivity = 1e-5f;
    r.m_strTechShortName = "CV";
    r.m_strTechLongName = "Cyclic Voltammetry";
    r.m_rawX.resize(kLargeCvPoints);
    r.m_rawY.resize(kLargeCvPoints);
    const float step = r.m_data.SampleInterval;
    for (int i = 0; i < kLargeCvPoints; ++i) {
        const int k = i < kLargeCvPoints / 2 ? i : kLargeCvPoints - i;
        r.m_rawX[size_t(i)] = 0.5f - step * float(k);
        r.m_rawY[size_t(i)] = 1e-6f / (1.0f + std::exp(38.9f * r.m_rawX[size_t(i)]));
    }
}

// Writes the CV to `path`; false when it could not be written.
inline bool WriteLargeCv(const std::string& path) {
    CDataFile r;
    MakeLargeCv(r);
    r.m_bLoading = 0;
    return r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
}

// A 1,000-point CV written to `path`; false when it could not be written.
inline bool WriteShortCv(const std::string& path) {
    CDataFile r;
    r.m_data.TechniqueId = TechniqueId::Cv;
    r.m_data.PointCount = 1000;
    r.m_data.HighE = 0.5f;
    r.m_data.LowE = -0.5f;
    r.m_data.InitE = 0.5f;
    r.m_data.ScanRate = 0.1f;
    r.m_data.IncrE = 0.001f;
    r.m_data.SweepSegments = 2;
    r.m_data.Sensitivity = 1e-5f;
    r.m_strTechShortName = "CV";
    r.m_strTechLongName = "Cyclic Voltammetry";
    for (int i = 0; i < 1000; ++i) {
        r.m_rawX.push_back(i < 500 ? 0.5f - 0.002f * float(i) : -0.5f + 0.002f * float(i - 500));
        r.m_rawY.push_back(1e-6f / (1.0f + std::exp(38.9f * r.m_rawX.back())));
    }
    r.m_bLoading = 0;
    return r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
}

// Where a data file's X values begin in its bytes (Y follows them): after the fixed part and
// the strings, each a count of UTF-16 units and then them.
inline size_t ValuesOffset(const char* bytes) {
    size_t at = DataFileLayout::kFixedSize;
    for (int i = 0; i < DataFileLayout::kStringCount; ++i) {
        uint32_t units = 0;
        std::memcpy(&units, bytes + at, 4);
        at += 4 + size_t(units) * 2;
    }
    return at;
}
