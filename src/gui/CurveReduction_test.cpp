// Curves shaped as runs store them, drawn the way the page, overlays and the live plot draw
// them (a batch of stored points reduced column by column) and drawn point by point with every
// point handed to the painter: both must paint the same pixels, and the reduced one with far
// fewer lines where columns hold more than a few points.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/testing/GraphOnImage.h"
#include "plot/CurveBatch.h"

namespace {

constexpr int kW = 1366, kH = 768;

// Converter-like noise: uniform in [-1, 1) from a fixed seed, so every run draws one picture.
struct Noise {
    unsigned state = 2463534242u;
    float operator()() {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

struct Curve {
    std::string name;
    std::vector<float> x, y;
    long lineEvery = 0;  // a new line starts at every multiple of this many points (0: one line)
    bool dense = false;  // columns hold more points than the reduction draws
    float xMin = 0, xMax = 1, yMin = 0, yMax = 1;
};

// A CV between -0.2 and 0.8 V in steps of `step` volts, `segments` sweeps, a couple at 0.3 V
// and `noise` amperes of converter noise rounded to counts of 1 nA.
Curve Cv(int segments, float step, float noise) {
    Curve c;
    c.name = "cv " + std::to_string(segments) + " segments, step " + std::to_string(step) +
             (noise > 0 ? ", noisy" : ", smooth");
    const int perSegment = int(std::lround(1.0 / step));
    const long n = long(segments) * perSegment;
    c.x.resize(size_t(n));
    c.y.resize(size_t(n));
    Noise rnd;
    for (long i = 0; i < n; ++i) {
        const long seg = i / perSegment, k = i % perSegment;
        const bool up = seg % 2 == 0;
        const double e = up ? -0.2 + double(step) * k : 0.8 - double(step) * k;
        const double u = (e - 0.3) * 38.92;
        const double wave = 1e-6 / (1 + std::exp(-u)) / std::sqrt(1 + 0.7 * std::max(0.0, u));
        const double amps = (up ? wave : -0.8 * wave) + 2e-7 * e;
        c.x[size_t(i)] = float(e);
        c.y[size_t(i)] = float(std::nearbyint((amps + noise * rnd()) / 1e-9) * 1e-9);
    }
    c.dense = n / segments > 4 * kW;
    c.xMin = -0.25f, c.xMax = 0.85f, c.yMin = -1e-6f, c.yMax = 1.2e-6f;
    return c;
}

// A CA of four steps sampled every millisecond, each a Cottrell decay of its own sign; each
// step starts a line of its own.
Curve Ca(long perStep, float noise) {
    Curve c;
    c.name = std::string("ca 4 steps") + (noise > 0 ? ", noisy" : ", smooth");
    const long n = 4 * perStep;
    c.x.resize(size_t(n));
    c.y.resize(size_t(n));
    Noise rnd;
    for (long i = 0; i < n; ++i) {
        const long k = i / perStep;
        const double t = double(i - k * perStep + 1) * 1e-3;
        const double sign = k % 2 == 0 ? 1 : -1;
        c.x[size_t(i)] = float(double(i + 1) * 1e-3);
        c.y[size_t(i)] = float(sign * std::min(1e-4, 5e-6 / std::sqrt(t)) + 2e-7 + noise * rnd());
    }
    c.lineEvery = perStep;
    c.dense = perStep > 4 * kW;
    c.xMin = 0, c.xMax = float(double(n) * 1e-3), c.yMin = -2e-5f, c.yMax = 2e-5f;
    return c;
}

// A Nyquist plot of a Randles cell with diffusion, frequency falling: the curve turns back on
// itself along X.
Curve Nyquist(long n, float noise) {
    Curve c;
    c.name = std::string("impedance") + (noise > 0 ? ", noisy" : ", smooth");
    c.x.resize(size_t(n));
    c.y.resize(size_t(n));
    Noise rnd;
    for (long i = 0; i < n; ++i) {
        const double f = 1e5 * std::pow(1e-5, double(i) / double(n - 1));
        const double w = 2 * M_PI * f, rs = 10, rct = 100, cdl = 2e-5, sigma = 50;
        const double wr = sigma / std::sqrt(w);
        const double zr = rct + wr, zi = wr;  // faradaic branch: R + W(1 - j)
        // Z = rs + Zf / (1 + j w cdl Zf)
        const double ar = 1 - w * cdl * zi, ai = w * cdl * zr;
        const double den = ar * ar + ai * ai;
        const double re = rs + (zr * ar + -zi * ai) / den;
        const double im = (-zi * ar - zr * ai) / den;
        c.x[size_t(i)] = float(re * (1 + noise * rnd()));
        c.y[size_t(i)] = float(-im * (1 + noise * rnd()));
    }
    // Noise in X sends neighbouring points to other columns: runs of one or two points.
    c.dense = n > 8 * kW && noise == 0;
    c.xMin = 0, c.xMax = 400, c.yMin = 0, c.yMax = 250;
    return c;
}

// The same curve under a zoom: a third of each range, so that lines leave and enter the plot.
Curve Zoomed(Curve c) {
    c.name += ", zoomed";
    c.dense = false;  // three times the columns for the same points: a few points each
    const float dx = (c.xMax - c.xMin) / 3, dy = (c.yMax - c.yMin) / 3;
    c.xMin += dx, c.xMax -= dx, c.yMin += dy, c.yMax -= dy;
    return c;
}

enum class Way { EveryPoint, Stored, StoredSummarized, Computed };

struct Drawn {
    QImage image;
    long lines = 0;
};

Drawn Draw(const Curve& c, int style, int width, Way way) {
    GraphOnImage on(kW, kH, {c.xMin, c.xMax, c.yMin, c.yMax}, style, width, RGB(20, 40, 200));
    CGraphDraw& g = on.g;
    LineCountingContext& dc = on.dc;
    const long n = long(c.x.size());
    auto starts = [&c](long i) { return c.lineEvery > 0 && i % c.lineEvery == 0; };
    if (way == Way::EveryPoint) {
        // The reference: each point handed to the painter, nothing held back, and each line
        // drawn as it comes (the context holds lines of one colour to draw them together).
        dc.DrawEveryLine(true);
        for (long i = 0; i < n; ++i) {
            if (i == 0 || starts(i)) g.m_bPenUp = 1;
            g.PlotPoint(dc, c.x[size_t(i)], c.y[size_t(i)]);
        }
    } else {
        CurveBatchChunks chunks;
        if (way == Way::StoredSummarized) chunks.Make(c.x.data(), c.y.data(), n);
        const float inf = std::numeric_limits<float>::infinity();
        const CurveBatch::Stored stored{c.x.data(), c.y.data(), -inf, inf,
                                        way == Way::StoredSummarized ? &chunks : nullptr};
        CurveScope scope(g, dc);
        CurveBatch batch(g, dc);
        g.m_bPenUp = 1;
        if (way == Way::Computed) {
            // Points handed one at a time, a line lifted at each step (as a CA page draws).
            batch.PlotRange(0, n, 1, [&](long i, float& x, float& y) {
                x = c.x[size_t(i)];
                y = c.y[size_t(i)];
                return starts(i) ? CurveBatch::Act::LiftAndPlot : CurveBatch::Act::Plot;
            });
        } else {
            // A line at a time straight from the arrays (as overlays and the page's sweeps).
            const long every = c.lineEvery > 0 ? c.lineEvery : n;
            for (long a = 0; a < n; a += every) {
                g.m_bPenUp = 1;
                batch.PlotRange(a, std::min(n, a + every), 1,
                                [&](long i, float& x, float& y) {
                                    x = c.x[size_t(i)];
                                    y = c.y[size_t(i)];
                                    return CurveBatch::Act::Plot;
                                },
                                stored);
            }
        }
    }
    const long lines = on.Finish();
    return {on.image, lines};
}

long InkedPixels(const QImage& a) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) n += p[x] != qRgb(255, 255, 255);
    }
    return n;
}

struct Style {
    int style, width;
};

// Each curve whole and zoomed, in the given styles, every way a stored curve is drawn: the
// same pixels as every point drawn, and a line style's dense curve in at most 3/4 of its lines.
void ExpectSamePixels(const Curve& whole, const std::vector<Style>& styles) {
    const Curve zoomed = Zoomed(whole);
    for (const Curve* shown : {&whole, &zoomed}) {
        const Curve& c = *shown;
        for (const Style& s : styles) {
            SCOPED_TRACE(c.name + ", style " + std::to_string(s.style) + " width " +
                         std::to_string(s.width));
            const Drawn every = Draw(c, s.style, s.width, Way::EveryPoint);
            // A zoom may show little of a sparse curve; the whole curve shows.
            if (shown == &whole) {
                EXPECT_GT(InkedPixels(every.image), 20);  // 61 points as pixels: about 50
            }
            for (Way way : {Way::Stored, Way::StoredSummarized, Way::Computed}) {
                SCOPED_TRACE("way " + std::to_string(int(way)));
                const Drawn reduced = Draw(c, s.style, s.width, way);
                EXPECT_EQ(DifferentPixels(every.image, reduced.image), 0);
                // Columns of some ten points each (a 0.1 mV sweep) are reduced too.
                if (s.style == 0 && c.dense) {
                    EXPECT_LT(reduced.lines * 4, every.lines * 3);
                }
            }
        }
    }
}

const std::vector<Style> kLineStyles{{0, 1}, {0, 2}, {0, 3}};

std::vector<Style> EveryStyle() {
    std::vector<Style> all = kLineStyles;
    for (int s = 1; s <= 14; ++s) all.push_back({s, 1});
    return all;
}

TEST(CurveReduction, OneSweepInEveryStylePaintsWhatEveryPointPaints) {
    ExpectSamePixels(Cv(1, 0.0001f, 0), EveryStyle());
    ExpectSamePixels(Cv(1, 0.0001f, 3e-9f), EveryStyle());
}

TEST(CurveReduction, SweepsOfATenthOfAMillivoltPaintWhatEveryPointPaints) {
    ExpectSamePixels(Cv(20, 0.0001f, 3e-9f), EveryStyle());
    ExpectSamePixels(Cv(2, 0.0001f, 0), kLineStyles);
}

TEST(CurveReduction, ARunOf1677SweepsPaintsWhatEveryPointPaints) {
    // The largest CV a run stores, in steps of 1 mV (the 0.1 mV run holds ten times the
    // points of each sweep, which the sweeps above cover).
    ExpectSamePixels(Cv(1677, 0.001f, 3e-9f), {{0, 1}, {0, 3}});
}

TEST(CurveReduction, StepsOfAChronoamperogramPaintWhatEveryPointPaints) {
    ExpectSamePixels(Ca(50000, 2e-7f), EveryStyle());
    ExpectSamePixels(Ca(50000, 0), kLineStyles);
}

TEST(CurveReduction, ImpedanceCurvesPaintWhatEveryPointPaints) {
    ExpectSamePixels(Nyquist(61, 0.01f), EveryStyle());
    ExpectSamePixels(Nyquist(200000, 0.01f), EveryStyle());
    ExpectSamePixels(Nyquist(200000, 0), kLineStyles);
}

}  // namespace
