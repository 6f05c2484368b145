#pragma once
// The 16,777,216-point CV (two sweeps, a sigmoid wave) that the large-file benchmarks and the
// listing baseline read.
#include <cmath>
#include <string>

#include "datafile/DataFile.h"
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
