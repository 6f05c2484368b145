// A full draw of the three-axis impedance plot at the arrays' cap (2,600 points) onto a
// 1280 x 800 image, beside the same draw on a context that rasterises nothing and a plain
// QPainter drawing of as many thick curve, trace and drop-line segments.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "gui/QPainterDrawContext.h"
#include "platform/RecordingDrawContext.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ImpPlot3DScenes.h"

namespace {

constexpr int kW = 1280, kH = 800, kN = CImpPlot3D::kMaxPoints;

QApplication* App() {
    static int argc = 1;
    static char name[] = "impplot3d_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

std::unique_ptr<CImpPlot3D> RandlesPlot() {
    auto plot = std::make_unique<CImpPlot3D>();
    FillRandlesCell(*plot, kN);
    plot->m_rcPlot = RECT{0, 0, kW, kH};
    return plot;
}

void BM_ImpPlot3DDrawOnImage(benchmark::State& state) {
    App();
    auto plot = RandlesPlot();
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainterDrawContext dc(&img);
        plot->Draw(dc);
        dc.End();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kN);
}
BENCHMARK(BM_ImpPlot3DDrawOnImage)->Unit(benchmark::kMillisecond);

// The plot's own work: projection, ranges, labels and the calls, nothing rasterised.
void BM_ImpPlot3DDrawDiscarded(benchmark::State& state) {
    auto plot = RandlesPlot();
    DiscardDrawContext dc(kW, kH);
    for (auto _ : state) {
        plot->Draw(dc);
        benchmark::DoNotOptimize(plot->m_ptCurve[0][kN / 2]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kN);
}
BENCHMARK(BM_ImpPlot3DDrawDiscarded)->Unit(benchmark::kMillisecond);

// Baseline: QPainter alone draws a 2,600-point thick polyline and 5,200 thin segments.
void BM_PlainQPainterSegments(benchmark::State& state) {
    App();
    QImage img(kW, kH, QImage::Format_RGB32);
    std::vector<QPointF> curve(kN), foot(kN);
    for (int i = 0; i < kN; ++i) {
        const double t = double(i) / kN;
        foot[size_t(i)] = QPointF(200 + 500 * t + 200 * std::sin(6 * t), 700 - 300 * t);
        curve[size_t(i)] = foot[size_t(i)] - QPointF(0, 250 * std::sin(3.14159 * t));
    }
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(QColor(255, 0, 0), 6));
        p.drawPolyline(curve.data(), kN);
        p.setPen(QPen(QColor(255, 150, 150), 2));
        for (int i = 1; i < kN; ++i) {
            p.drawLine(foot[size_t(i - 1)], foot[size_t(i)]);
            p.drawLine(curve[size_t(i)], foot[size_t(i)]);
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kN);
}
BENCHMARK(BM_PlainQPainterSegments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
