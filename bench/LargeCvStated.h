#pragma once
// What the large CV of bench/RunShapedFile.h holds, as the benchmarks that draw it state it:
// its points, its segments and its values (any change of the fixture's potentials, segments,
// peaks or noise fails the run, naming what changed).
#include <algorithm>

#include "StatedWork.h"
#include "app/DisplayFields.h"
#include "datafile/DataFile.h"

inline constexpr double kLargeCvPoints = 16770000;
inline constexpr double kLargeCvSegments = 1677;
inline constexpr CurveValues kLargeCvValues{5701799.677106525, 1.9026996845056434,
                                            0.001457162826769838};

// The same read from a file's arrays as made.
struct LargeCvSums {
    double points = 0, segments = 0;
    CurveValues values;
    LargeCvSums() = default;
    explicit LargeCvSums(const CDataFile& r)
        : points(double(std::min(r.m_rawX.size(), r.m_rawY.size()))),
          segments(Disp::Segments(r.m_data)),
          values(ValuesOf(r.m_rawX.data(), r.m_rawY.data(), long(points))) {}
    // Fails the benchmark unless the file holds what is stated.
    void Check(benchmark::State& state) const {
        Stated(state, "file points", points, kLargeCvPoints);
        Stated(state, "file segments", segments, kLargeCvSegments);
        StatedValues(state, "file", values, kLargeCvValues);
    }
};
