// The 3-D plot's sources from impedance data: the sets and their lines, the shared Nyquist
// scale, the Bode coordinates, the padding of zero extents and the build's refusals.
#include "app/ZplotSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

// n points of an impedance data set as the document stores them.
struct Scan {
    std::vector<float> freq, zre, zim;
    void Add(double f, std::complex<double> z) {
        freq.push_back(float(f)), zre.push_back(float(z.real())), zim.push_back(float(z.imag()));
    }
    ZplotSource Build(int type) const {
        ZplotSource s;
        EXPECT_EQ(s.Build(type, freq.data(), zre.data(), zim.data(), long(freq.size())),
                  ZplotSource::Result::kBuilt);
        return s;
    }
};

// A Randles cell (Rs 10, Rct 100 ohm, Cdl 20 uF) from 100 kHz down, 10 points per decade.
Scan Randles(int points) {
    Scan s;
    for (int i = 0; i < points; ++i) {
        const double f = 1e5 * std::pow(10.0, -i / 10.0);
        const std::complex<double> jwc(0, 2 * M_PI * f * 20e-6);
        s.Add(f, 10.0 + 100.0 / (1.0 + 100.0 * jwc));
    }
    return s;
}

}  // namespace

TEST(ZplotSource, SetsAndLinesOfANyquistScan) {
    const Scan scan = Randles(7);
    const ZplotSource s = scan.Build(kZplotNyquist);
    const ZplotBox& b = s.box;
    const size_t n = 7;
    for (int k = ZplotSource::kCurve; k <= ZplotSource::kSideWall; ++k) {
        const ZplotPolyData& set = s.sets[k];
        ASSERT_EQ(set.points.size(), n) << k;
        ASSERT_EQ(set.lines.size(), n - 1) << k;
        for (size_t i = 0; i + 1 < n; ++i) {
            EXPECT_EQ(set.lines[i].from, int(i));
            EXPECT_EQ(set.lines[i].to, int(i + 1));
        }
    }
    const ZplotPolyData& drops = s.sets[ZplotSource::kDropLines];
    ASSERT_EQ(drops.points.size(), 2 * n);
    ASSERT_EQ(drops.lines.size(), n);
    for (size_t i = 0; i < n; ++i) {
        const ZplotPoint& p = s.sets[ZplotSource::kCurve].points[i];
        // Z', log f, -Z''
        EXPECT_FLOAT_EQ(float(p.x), scan.zre[i]);
        EXPECT_FLOAT_EQ(float(p.y), std::log10(scan.freq[i]));
        EXPECT_FLOAT_EQ(float(p.z), -scan.zim[i]);
        // Each projection keeps two coordinates and lies on its wall.
        const ZplotPoint& fl = s.sets[ZplotSource::kFloor].points[i];
        const ZplotPoint& bw = s.sets[ZplotSource::kBackWall].points[i];
        const ZplotPoint& sw = s.sets[ZplotSource::kSideWall].points[i];
        EXPECT_TRUE(fl.x == p.x && fl.y == p.y && fl.z == b.zmin);
        EXPECT_TRUE(bw.x == p.x && bw.y == b.ymax && bw.z == p.z);
        EXPECT_TRUE(sw.x == b.xmin && sw.y == p.y && sw.z == p.z);
        // A drop line runs from the point straight down to the floor.
        EXPECT_EQ(drops.lines[i].from, int(2 * i));
        EXPECT_EQ(drops.lines[i].to, int(2 * i + 1));
        const ZplotPoint& top = drops.points[2 * i];
        const ZplotPoint& foot = drops.points[2 * i + 1];
        EXPECT_TRUE(top.x == p.x && top.y == p.y && top.z == p.z);
        EXPECT_TRUE(foot.x == p.x && foot.y == p.y && foot.z == b.zmin);
    }
    // log f spans 5 .. 4.4; the box is not widened along it.
    EXPECT_NEAR(b.ymax, 5.0, 1e-6);
    EXPECT_NEAR(b.ymin, 4.4, 1e-6);
    EXPECT_NEAR(s.markerSize, 0.1 * (b.ymax - b.ymin), 1e-9);
    EXPECT_EQ(s.OutlineBox().Bounds(), b.Bounds());
}

TEST(ZplotSource, NyquistSharesOneScaleForZreAndMinusZim) {
    // Z' 10 .. 50 ohm, -Z'' 0 .. 20 ohm, f 1 .. 100 Hz.
    Scan scan;
    scan.Add(100, {10, -20});
    scan.Add(10, {30, 0});
    scan.Add(1, {50, -5});
    const ZplotSource s = scan.Build(kZplotNyquist);
    const ZplotBox& b = s.box;
    EXPECT_EQ(b.Bounds(), (std::array<double, 6>{0, 50, 0, 2, 0, 50}));
    for (const ZplotPoint& p : s.sets[ZplotSource::kFloor].points) EXPECT_EQ(p.z, 0);
    for (const ZplotPoint& p : s.sets[ZplotSource::kSideWall].points) EXPECT_EQ(p.x, 0);
    for (const ZplotPoint& p : s.sets[ZplotSource::kBackWall].points) EXPECT_EQ(p.y, 2);
    EXPECT_DOUBLE_EQ(s.markerSize, 0.2);
}

TEST(ZplotSource, BodeCoordinatesAndMarkerSize) {
    Scan one;
    one.Add(1000, {100, -100});
    const ZplotPoint p = one.Build(kZplotBode).sets[ZplotSource::kCurve].points.at(0);
    EXPECT_NEAR(p.x, 3.0, 5e-5);
    EXPECT_NEAR(p.y, -45.0, 5e-5);
    EXPECT_NEAR(p.z, 2.1505, 5e-5);  // log10(100 * sqrt 2)

    // log f 0 .. 5, phase -80 .. 0 degrees, log |Z| 1 .. 4: the smallest extent is 3.
    Scan bode;
    bode.Add(1, std::polar(1e4, -80 * M_PI / 180));
    bode.Add(316.2, std::polar(300.0, -40 * M_PI / 180));
    bode.Add(1e5, std::polar(10.0, 0.0));
    const ZplotSource s = bode.Build(kZplotBode);
    EXPECT_NEAR(s.markerSize, 0.3, 1e-5);
    // Bode keeps its bounds: no shared scale.
    EXPECT_NEAR(s.box.ymin, -80, 1e-4);
    EXPECT_NEAR(s.box.zmax, 4, 1e-5);
}

TEST(ZplotSource, ZeroExtentsArePaddedByATenthOrByOne) {
    struct Case {
        const char* name;
        int type;
        float f, zre, zim;
        std::array<double, 6> bounds;
    };
    // clang-format off
    const Case cases[] = {
        {"Nyquist v = 5",      kZplotNyquist, 10,  5,  -5,  {4.5, 5.5, 0.9, 1.1, 4.5, 5.5}},
        {"Nyquist v = -5",     kZplotNyquist, 10, -5,   5,  {-5.5, -4.5, 0.9, 1.1, -5.5, -4.5}},
        {"Nyquist v = 0",      kZplotNyquist, 1,   0,   0,  {-1, 1, -1, 1, -1, 1}},
        {"Bode one point",     kZplotBode,    1000, 100, -100, {2.7, 3.3, -49.5, -40.5, 1.93545, 2.36555}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Scan scan;
        scan.Add(c.f, {c.zre, c.zim});
        const ZplotSource s = scan.Build(c.type);
        const std::array<double, 6> b = s.box.Bounds();
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(b[size_t(k)], c.bounds[size_t(k)], 1e-4) << c.name << k;
        EXPECT_GT(s.markerSize, 0) << c.name;
        EXPECT_TRUE(std::isfinite(s.markerSize)) << c.name;
    }
    // A single frequency with several values pads only log f; Z' and -Z'' keep their span.
    Scan same;
    same.Add(50, {10, -1});
    same.Add(50, {20, -2});
    const ZplotSource s = same.Build(kZplotNyquist);
    EXPECT_NEAR(s.box.ymin, 0.9 * std::log10(50.0), 1e-6);
    EXPECT_NEAR(s.box.ymax, 1.1 * std::log10(50.0), 1e-6);
    EXPECT_EQ(s.box.xmin, 1);
    EXPECT_EQ(s.box.xmax, 20);
}

TEST(ZplotSource, PointsWithoutFiniteCoordinatesAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Scan scan;
    scan.Add(100, {10, -5});
    scan.Add(0, {20, -8});  // no log of 0 Hz
    scan.Add(10, {nan, -8});
    scan.Add(1, {30, -2});
    for (int type : {kZplotNyquist, kZplotBode}) {
        const ZplotSource s = scan.Build(type);
        EXPECT_EQ(s.sets[ZplotSource::kCurve].points.size(), 2u) << type;
        EXPECT_EQ(s.sets[ZplotSource::kCurve].lines.size(), 1u) << type;
        EXPECT_EQ(s.sets[ZplotSource::kDropLines].points.size(), 4u) << type;
        for (double v : s.box.Bounds()) EXPECT_TRUE(std::isfinite(v)) << type;
    }
    // A zero modulus has no logarithm: Bode leaves it out, Nyquist keeps it.
    Scan zero;
    zero.Add(10, {0, 0});
    EXPECT_TRUE(zero.Build(kZplotBode).Empty());
    EXPECT_FALSE(zero.Build(kZplotNyquist).Empty());
}

TEST(ZplotSource, RefusesASecondBuildAndAnUnknownType) {
    const Scan scan = Randles(5);
    const Scan other = Randles(9);
    ZplotSource s = scan.Build(kZplotNyquist);
    const ZplotSource first = s;
    EXPECT_EQ(s.Build(kZplotBode, other.freq.data(), other.zre.data(), other.zim.data(), 9),
              ZplotSource::Result::kAlreadyMade);
    EXPECT_EQ(s.sets[ZplotSource::kCurve].points.size(), 5u);
    EXPECT_EQ(s.box.Bounds(), first.box.Bounds());
    EXPECT_EQ(s.markerSize, first.markerSize);

    s.Release();
    EXPECT_FALSE(s.made);
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.Build(2, other.freq.data(), other.zre.data(), other.zim.data(), 9),
              ZplotSource::Result::kUnknownType);
    EXPECT_FALSE(s.made);
    EXPECT_TRUE(s.Empty());
    // After a release the next build takes the new data.
    EXPECT_EQ(s.Build(kZplotBode, other.freq.data(), other.zre.data(), other.zim.data(), 9),
              ZplotSource::Result::kBuilt);
    EXPECT_EQ(s.sets[ZplotSource::kDropLines].points.size(), 18u);
}
