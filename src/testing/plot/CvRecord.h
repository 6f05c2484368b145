#pragma once
#include <cmath>

#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "datafile/DataFile.h"

// A CV record of n points (two sweeps from 0.5 V down to -0.5 V and back, both shown) whose
// wave stands at e0, on an electrode of `area` cm^2: a further file of an overlay.
inline CDataFile CvRecord(float e0, float area, long n = 400) {
    CDataFile f;
    f.m_data.TechniqueId = TechniqueId::Cv;
    f.m_data.SetWholeCurve(int32_t(n));
    f.m_data.HighE = 0.5f, f.m_data.LowE = -0.5f, f.m_data.InitE = 0.5f;
    f.m_data.ScanRate = 0.1f, f.m_data.SampleInterval = f.m_data.IncrE = 2.0f / float(n);
    Disp::Segments(f.m_data) = 2;
    Disp::FirstShownSegment(f.m_data) = 1, Disp::LastShownSegment(f.m_data) = 2;
    f.m_data.Sensitivity = 1e-5f, Disp::Intensity(f.m_data) = 1;
    Disp::ElectrodeArea(f.m_data) = area;
    f.m_strTechShortName = "CV";
    f.m_strTechLongName = "Cyclic Voltammetry";
    for (long i = 0; i < n; ++i) {
        const long k = i < n / 2 ? i : n - i;
        const float x = 0.5f - f.m_data.SampleInterval * float(k);
        f.m_rawX.push_back(x);
        f.m_rawY.push_back(1e-6f / (1.0f + std::exp(38.9f * (x - e0))));
    }
    return f;
}
