#pragma once
// Stored data files of known peaks for the analysis tests and scenes: potential sweeps in
// 1 mV steps whose currents are sums of Gaussian peaks of known height and position.
#include <cmath>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "catalogue/TechniqueId.h"

struct GaussPeak {
    double centre, height, width;  // V, A, V
};

struct SweepFixture {
    int technique = 0;  // 0 a cyclic sweep 0.5 -> -0.5 -> 0.5 V; 1 or 3 one sweep 0.5 -> -0.5 V
    int date[6] = {2026, 3, 14, 10, 0, 0};
    std::vector<GaussPeak> down, up;  // peaks of the falling and of the rising sweep
    int firstShownSegment = 1;
};

inline double PeaksAt(const std::vector<GaussPeak>& peaks, double e) {
    double y = 0;
    for (const GaussPeak& p : peaks) {
        const double u = (e - p.centre) / p.width;
        y += p.height * std::exp(-u * u);
    }
    return y;
}

inline CDataFile SweepRecord(const SweepFixture& f) {
    CDataFile r;
    for (const ParamField& field : ParamFieldTable()) SetParamValue(r.m_data, field, field.defaultValue);
    EcParamBlock& p = r.m_data;
    const int sweep = 1000, n = f.technique == TechniqueId::Cv ? 2 * sweep : sweep;
    p.TechniqueId = f.technique;
    p.PointCount = n, Disp::FirstShownPoint(p) = 0, Disp::ShownEnd(p) = n;
    p.InitE = 0.5f, p.HighE = 0.5f, p.LowE = -0.5f, p.FinalE = f.technique == TechniqueId::Cv ? 0.5f : -0.5f;
    p.InitPN = 0, p.SampleInterval = 0.001f, p.ScanRate = 0.1f;
    Disp::Segments(p) = f.technique == TechniqueId::Cv ? 2.0f : 1.0f;
    Disp::FirstShownSegment(p) = f.firstShownSegment;
    p.DateTime1 = f.date[0], p.DateTime2 = f.date[1], p.DateTime3 = f.date[2];
    p.DateTime4 = f.date[3], p.DateTime5 = f.date[4], p.DateTime6 = f.date[5];
    r.m_rawX.resize(size_t(n));
    r.m_rawY.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const bool falling = i < sweep;
        const double e = falling ? 0.5 - 0.001 * i : -0.5 + 0.001 * (i - sweep);
        r.m_rawX[size_t(i)] = float(e);
        r.m_rawY[size_t(i)] = float(PeaksAt(falling ? f.down : f.up, e));
    }
    return r;
}

// Writes the record through the data file writer; true on success.
inline bool WriteRecord(const std::string& path, CDataFile& r) {
    r.m_bLoading = 0;
    return r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
}

inline bool WriteSweepFile(const std::string& path, const SweepFixture& f) {
    CDataFile r = SweepRecord(f);
    return WriteRecord(path, r);
}
