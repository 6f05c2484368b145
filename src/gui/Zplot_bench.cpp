// Render and capture of the 3-D impedance plot's Nyquist scene at 1280 x 800, beside the same
// render and capture of an empty white window. Run by hand under xvfb-run -a.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>

#include "app/EcDoc.h"
#include "platform/Locations.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "plot/3d/ImpPlot3DScenes.h"
#include "plot/3d/vtk/VTKpipeline.h"
#include "plot/interact/InteractCommands.h"
#include "testing/ProgramParts.h"

namespace {

constexpr int kW = 1280, kH = 800;

// A Randles cell (Rs 10 ohm, Rct 100 ohm, Cdl 20 uF), 100 kHz .. 0.1 Hz, 10 points a decade.
std::unique_ptr<CEcDoc> RandlesDoc() {
    auto doc = std::make_unique<CEcDoc>();
    if (!doc->Initialize()) return nullptr;
    FillRandlesScan(*doc);
    doc->m_strHeader = "Randles cell";
    doc->m_nGraphWordB = 4;
    ApplyZplotRule(*doc);
    return doc;
}

void BM_NyquistSceneRenderAndCapture(benchmark::State& state) {
    char home[] = "/tmp/qel_bench_XXXXXX";
    if (!mkdtemp(home)) return state.SkipWithError("no temporary folder");
    setenv("QEL_HOME", home, 1);
    Locations::ResetForTests();
    ScriptedUi ui;
    SetUi(&ui);
    SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
    {
        auto doc = RandlesDoc();
        CVTKpipelineZplot p;
        if (doc) {
            p.Attach(doc.get());
            p.SetEnabled(1);
        }
        if (!p.IsEnabled()) return state.SkipWithError("no pipeline (no display?)");
        p.SyncWithDoc();
        p.Image(kW, kH);  // the software OpenGL start-up, not measured
        for (auto _ : state) benchmark::DoNotOptimize(p.Image(kW, kH).pixels.data());
    }
    SetSerialPortFactory({});
    SetUi(nullptr);
}
BENCHMARK(BM_NyquistSceneRenderAndCapture)->Unit(benchmark::kMillisecond);

// Baseline: the same window size, nothing in it.
void BM_EmptyWindowRenderAndCapture(benchmark::State& state) {
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(1, 1, 1);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(kW, kH);
    window->AddRenderer(renderer);
    window->Render();
    for (auto _ : state) {
        window->Render();
        vtkNew<vtkWindowToImageFilter> grab;
        grab->SetInput(window);
        grab->SetInputBufferTypeToRGB();
        grab->ReadFrontBufferOff();
        grab->ShouldRerenderOff();
        grab->Update();
        benchmark::DoNotOptimize(grab->GetOutput()->GetScalarPointer());
    }
    window->Finalize();
}
BENCHMARK(BM_EmptyWindowRenderAndCapture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
