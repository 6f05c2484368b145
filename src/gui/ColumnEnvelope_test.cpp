// Dense curves drawn with and without the column envelope paint the same pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "gui/testing/GraphOnImage.h"

namespace {

constexpr int kPoints = 1 << 20;
constexpr int kW = 1200, kH = 800;

struct Curve {
    std::string name;
    std::vector<float> x, y;
    float xMin, xMax, yMin, yMax;
};

// A fixed pseudo-random noise in [-1, 1), so every run draws the same picture.
struct Noise {
    unsigned state = 12345;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

// Gaps the way measured data has them: a non-finite point now and then, a burst off the plot.
void AddGaps(Curve& c) {
    for (int i = 70001; i < kPoints; i += 150001) c.y[i] = NAN;
    for (int i = 300000; i < 300200; ++i) c.y[i] = c.yMax * 10;
}

// Two cycles of a voltammogram with a redox pair and noisy current.
Curve Cv() {
    Curve c{"cv", std::vector<float>(kPoints), std::vector<float>(kPoints), -0.25f, 0.65f,
            -6e-6f, 8e-6f};
    Noise noise;
    for (int i = 0; i < kPoints; ++i) {
        const double t = std::fmod(2.0 * i / kPoints, 1.0);
        const double e = t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t;
        const double peak = 5e-6 * std::exp(-std::pow((e - 0.2) / 0.05, 2));
        c.x[i] = float(e);
        c.y[i] = float((t < 0.5 ? peak : -peak) + 1e-6 * e + 2e-7 * noise());
    }
    AddGaps(c);
    return c;
}

// A chronoamperogram: Cottrell decay, its start above the plot.
Curve Ca() {
    Curve c{"ca", std::vector<float>(kPoints), std::vector<float>(kPoints), 0.0f, 10.0f, 0.0f,
            2e-5f};
    Noise noise;
    for (int i = 0; i < kPoints; ++i) {
        const double t = 10.0 * i / kPoints;
        c.x[i] = float(t);
        c.y[i] = float(4e-6 / std::sqrt(t + 1e-4) + 3e-7 * noise());
    }
    AddGaps(c);
    return c;
}

// A Bode magnitude of a Randles cell, frequency falling, with scatter.
Curve Bode() {
    Curve c{"bode", std::vector<float>(kPoints), std::vector<float>(kPoints), -1.0f, 5.0f,
            0.5f, 3.5f};
    Noise noise;
    for (int i = 0; i < kPoints; ++i) {
        const double lf = 5.0 - 6.0 * i / kPoints;
        const double w = 2 * M_PI * std::pow(10.0, lf);
        const double rs = 10, rct = 1000, cdl = 2e-5;
        const double re = rs + rct / (1 + std::pow(w * rct * cdl, 2));
        const double im = w * rct * rct * cdl / (1 + std::pow(w * rct * cdl, 2));
        c.x[i] = float(lf);
        c.y[i] = float(std::log10(std::hypot(re, im)) + 0.01 * noise());
    }
    AddGaps(c);
    return c;
}

QImage Draw(const Curve& c, int style, int width, bool envelope, long* lines = nullptr,
           int imageW = kW, int imageH = kH) {
    GraphOnImage on(imageW, imageH, {c.xMin, c.xMax, c.yMin, c.yMax}, style, width,
                    RGB(200, 30, 30));
    if (envelope) on.g.BeginCurve();
    on.g.m_bPenUp = 1;
    for (int i = 0; i < kPoints; ++i) on.g.PlotPoint(on.dc, c.x[i], c.y[i]);
    const long drawn = on.Finish();
    if (lines) *lines = drawn;
    return on.image;
}

void ExpectSamePixels(const Curve& c) {
    {
        // The line style thin and thick, then every symbol.
        struct Style {
            int style, width;
        };
        std::vector<Style> styles{{0, 1}, {0, 3}};
        for (int s = 1; s <= 14; ++s) styles.push_back({s, 1});
        for (const Style& s : styles) {
            SCOPED_TRACE(c.name + " style " + std::to_string(s.style) + " width " +
                         std::to_string(s.width));
            long plain = 0, enveloped = 0;
            const QImage a = Draw(c, s.style, s.width, false, &plain);
            const QImage b = Draw(c, s.style, s.width, true, &enveloped);
            EXPECT_EQ(DifferentPixels(a, b), 0);
            if (s.style == 0) {
                EXPECT_LT(enveloped * 20, plain);
            }
        }
    }
}

TEST(ColumnEnvelope, VoltammogramPaintsTheSamePixelsInEveryStyle) { ExpectSamePixels(Cv()); }
TEST(ColumnEnvelope, ChronoamperogramPaintsTheSamePixelsInEveryStyle) { ExpectSamePixels(Ca()); }
TEST(ColumnEnvelope, BodePlotPaintsTheSamePixelsInEveryStyle) { ExpectSamePixels(Bode()); }

// A window resized, drawn at each size one after the other in the same process, paints what
// every point paints at that size, and in as few lines: the columns' extents found at another
// size are not taken (points outside them would each start a column of their own).
TEST(ColumnEnvelope, AWindowResizedPaintsTheSamePixelsAtEachSize) {
    const Curve c = Cv();
    const struct {
        int w, h;
    } sizes[] = {{kW, kH}, {kW - 157, kH - 61}, {kW, kH}, {640, 480}, {kW + 301, kH}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        long plain = 0, enveloped = 0;
        const QImage every = Draw(c, 0, 1, false, &plain, size.w, size.h);
        const QImage reduced = Draw(c, 0, 1, true, &enveloped, size.w, size.h);
        EXPECT_EQ(DifferentPixels(every, reduced), 0);
        EXPECT_LT(enveloped * 20, plain);
    }
}

}  // namespace
