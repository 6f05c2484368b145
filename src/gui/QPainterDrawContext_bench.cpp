// The live plot's hot path: LineTo through the QPainter context onto a 1600 x 1000 image
// under the anisotropic 10000 x 10000 mapping, and the paint's copy of that image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "gui/QPainterDrawContext.h"

namespace {

// QApplication keeps references to argc and argv, so they are static. The platform must be chosen
// before it is constructed; one already set in the environment wins.
QApplication* App() {
    static int argc = 1;
    static char name[] = "drawcontext_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// The width 0 solid pen makes these lines holdable, so this times the held path. Each iteration
// sweeps the page 100 times, about six lines per pixel column, with a jump back to x = 0 between
// sweeps.
void BM_LineToMillion(benchmark::State& state) {
    App();
    QImage img(1600, 1000, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainterDrawContext dc(&img);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, 999);
    dc.SetViewportExt(1599, -999);
    dc.SelectPen({PS_SOLID, 0, RGB(0, 0, 255)});
    constexpr int kLines = 1000000;
    for (auto _ : state) {
        dc.MoveTo(0, 5000);
        for (int i = 0; i < kLines; ++i) {
            const int x = i % 10000;
            dc.LineTo(x, 5000 + int(4000 * std::sin(i * 0.001)));
        }
        // Inside the timed loop, so that painting the lines still held is measured too.
        dc.End();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_LineToMillion)->Unit(benchmark::kMillisecond);

// Both images share one format, so no pixel conversion is timed, but beginning and ending the
// painter is.
void BM_PaintCopy(benchmark::State& state) {
    App();
    QImage img(1600, 1000, QImage::Format_RGB32);
    img.fill(Qt::white);
    QImage screen(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&screen);
        p.drawImage(0, 0, img);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PaintCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
