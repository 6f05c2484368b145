// One full paint of the plot window over a 16,777,216-point chronoamperogram onto a
// 1920 x 1080 image (the drawn-point cap raises the step to 4), beside a plain pass over the
// same arrays.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "gui/QPainterDrawContext.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "plot/testing/ViewScenes.h"
#include "testing/ProgramParts.h"

namespace {

CEcDoc& HugeCa() {
    static const std::unique_ptr<CEcDoc> doc = ViewSceneDocument("huge-ca");
    return *doc;
}

void BM_ViewPaintHugeCa(benchmark::State& state) {
    CEcDoc& doc = HugeCa();
    ResetViewGlobalsForTests();
    g_nLastTechnique = doc.m_setup.TechniqueId;
    g_bShowParam = g_bShowResult = 0;  // the plot alone
    QImage image(1920, 1080, QImage::Format_RGB32);
    CEcView view(doc);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainterDrawContext dc(&image);
        view.OnDraw(dc);
        dc.End();
        benchmark::DoNotOptimize(image.constBits());
    }
    const long shown = long(doc.m_data.DisplayLastPoint) - long(doc.m_data.DisplayFirstPoint);
    const int step = PointStepFor(doc.m_setup, doc.m_nCurveInterval[0], shown);
    state.counters["shown_points"] = double(shown);
    state.counters["step"] = step;
    state.counters["drawn_points"] = double((shown + step - 1) / step);
}
BENCHMARK(BM_ViewPaintHugeCa)->Unit(benchmark::kMillisecond);

// Every point read once and mapped to a pixel: the floor any drawing of these arrays has.
void BM_PlainPassHugeCa(benchmark::State& state) {
    CEcDoc& doc = HugeCa();
    const float* X = doc.m_pDataX.get();
    const float* Y = doc.m_pDataY.get();
    const long n = doc.m_data.DisplayLastPoint;
    const float x0 = X[0], xs = 1920.0f / (X[n - 1] - X[0]);
    const float ys = 1080.0f / 6e-6f;
    for (auto _ : state) {
        long sum = 0;
        for (long i = 0; i < n; ++i) sum += long((X[i] - x0) * xs) + long((Y[i] + 3e-6f) * ys);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = double(n);
}
BENCHMARK(BM_PlainPassHugeCa)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // fonts for the axis labels
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
