/*
 * Computes the impedance spectrum of a Randles cell, writes it to a plot object or a document, and
 * draws named pages of the plot from it. Both fills take their values from RandlesCellPoint, so
 * plot and document agree point by point. A page is drawn by checking its name against the scene
 * list, filling a fresh plot, applying the page's own change and calling Draw.
 */
#include "plot/3d/ImpPlot3DScenes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

#include "app/DocDataSet.h"
#include "plot/3d/ImpPlot3D.h"

namespace {
constexpr int kW = 1200, kH = 800;
}  // namespace

std::pair<double, std::complex<double>> RandlesCellPoint(int i, int n) {
    const double rs = 10, rct = 100, cdl = 20e-6, pi = 3.14159265358979;
    // The exponent falls from 5 to -1: with n = 61 it drops 0.1 a point, so i = 10 gives 10^4 Hz.
    // The max keeps n = 1 from dividing by zero.
    const double f = std::pow(10.0, 5.0 - 6.0 * i / std::max(n - 1, 1));
    return {f, rs + rct / (1.0 + std::complex<double>(0, 2 * pi * f * rct * cdl))};
}

void FillRandlesScan(CEcDoc& doc, int n) {
    DocDataSet& set = DataSetOf(doc);
    for (EcParamBlock* b :
         {&set.NextRunParams(SetupWriter::TestBed), &set.DataSetParams(DataSetWriter::TestBed)}) {
        b->TechniqueId = 14;
        b->SetWholeCurve(n);
    }
    const DocDataSet::StoredValues stored = set.NewStoredValues();
    for (int i = 0; i < n; ++i) {
        const auto [f, z] = RandlesCellPoint(i, n);
        stored.x[i] = float(f);
        stored.y[i] = float(z.real());
        stored.y[n + i] = float(z.imag());
    }
}

void FillRandlesCell(CImpPlot3D& plot, int n) {
    // At least two points, and no more than a plot row holds.
    n = std::clamp(n, 2, CImpPlot3D::kMaxPoints);
    for (int i = 0; i < n; ++i) {
        const auto [f, z] = RandlesCellPoint(i, n);
        plot.m_data[0][plot.m_iRowFreq][i] = float(f);
        plot.m_data[0][plot.m_iRowZre][i] = float(z.real());
        plot.m_data[0][plot.m_iRowZim][i] = float(z.imag());
    }
    plot.m_nCurves = 1;
    plot.m_nPoints = n;
    plot.m_iFirst = 0, plot.m_iLast = n;
    plot.m_bHasData = 1;
    plot.m_strFile = "randles-cell";
}

const std::vector<PlotScene>& ImpPlot3DScenes() {
    static const std::vector<PlotScene> scenes = {
        {"impplot3d-layout0", kW, kH, false},
        {"impplot3d-layout40", kW, kH, false},
        {"impplot3d-order3", kW, kH, false},
        {"impplot3d-zoom-ring", kW, kH, false},
    };
    return scenes;
}

int DrawImpPlot3DScene(const std::string& name, DrawContext& dc) {
    bool known = false;
    for (const PlotScene& s : ImpPlot3DScenes()) known = known || s.name == name;
    if (!known) return 0;
    auto plot = std::make_unique<CImpPlot3D>();
    FillRandlesCell(*plot);
    plot->m_rcPlot = RECT{0, 0, kW, kH};
    if (name == "impplot3d-layout40") plot->m_iRotation = 40;
    if (name == "impplot3d-order3") plot->ApplyArrangement(3);
    if (name == "impplot3d-zoom-ring") {
        // A point picked on the flank of the semicircle, then two wheel steps in.
        plot->Draw(dc);
        plot->m_nPicked = 22;
        // The flag is global and the first zoom step clears it, so the caller's value is kept here
        // and put back below.
        const unsigned char centred = g_bImpPlot3DZoomCentred;
        g_bImpPlot3DZoomCentred = 1;
        for (int step = 0; step < 2; ++step) {
            // Draw consumes the request, so each step sets it again.
            plot->m_bWheelRequest = 1;
            plot->m_nWheelDelta = 120;
            plot->Draw(dc);
        }
        g_bImpPlot3DZoomCentred = centred;
        return 1;
    }
    plot->Draw(dc);
    return 1;
}
