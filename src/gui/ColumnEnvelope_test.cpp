// Dense curves drawn with and without the column envelope paint the same pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "gui/QPainterDrawContext.h"
#include "plot/GraphDraw.h"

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

// Counts the lines the drawer asks for, drawing them as usual.
class CountingContext : public QPainterDrawContext {
public:
    using QPainterDrawContext::QPainterDrawContext;
    long lines = 0;

protected:
    void DoLine(POINT from, POINT to) override {
        ++lines;
        QPainterDrawContext::DoLine(from, to);
    }
};

QImage Draw(const Curve& c, int style, int width, bool envelope, long* lines = nullptr) {
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    CountingContext dc(&img);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, kH - 1);
    dc.SetViewportExt(kW - 1, -(kH - 1));
    CGraphDraw g;
    g.m_iViewportX = kW - 1;
    g.m_iViewportY = kH - 1;
    g.m_fXMin = c.xMin, g.m_fXMax = c.xMax, g.m_fYMin = c.yMin, g.m_fYMax = c.yMax;
    g.m_iCurveStyle = style;
    g.m_iCurveWidth = width;
    g.m_crCurve = RGB(200, 30, 30);
    g.CreateTools(dc);
    g.ResetCurvePen(dc);
    g.PrepareSymbol(dc);
    if (envelope) g.BeginCurve();
    g.m_bPenUp = 1;
    for (int i = 0; i < kPoints; ++i) g.PlotPoint(dc, c.x[i], c.y[i]);
    g.EndCurve(dc);
    g.ReleaseTools(dc);
    dc.End();
    if (lines) *lines = dc.lines;
    return img;
}

long DifferentPixels(const QImage& a, const QImage& b) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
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

}  // namespace
