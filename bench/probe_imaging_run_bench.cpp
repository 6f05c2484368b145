// A 128 x 128 amperometric probe image through the engine's Run against the in-process
// instrument's stage and tip, on virtual time: image points per second of the computer's
// work beside the line's own rate (one point per increment time). The baseline converts the
// same number of 4-byte point sums into a 512-wide image in a plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ProbeStage.h"
#include "ProbeTip.h"
#include "app/Globals.h"
#include "tools/runcheck/RunCheckBench.h"
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeEngine.h"
#include "variants/probe/ProbeRunLoops.h"

namespace {

constexpr int kSide = 128;
constexpr float kIncrTime = 0.01f;

void BM_ProbeImage128x128ThroughRun(benchmark::State& state)
{
    RegisterProbeRunLoops();
    int64_t points = 0;
    for (auto _ : state) {
        runcheck::Bench b{emu::CellParams()};
        ResetProbeGlobalsForTests();
        // A probe instrument of the 2600 series in place of the bench's.
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        c.cal = emu::Config::Cal::Ideal;
        b.inst = std::make_shared<emu::Instrument>(c);
        std::shared_ptr<emu::Instrument> keep = b.inst;
        SetSerialPortFactory([keep] { return std::make_unique<emu::EmulatorPort>(keep); });
        if (SerialPort* port = ReplaceLinkPort()) port->Open(1, 115200);
        b.fe = emu::AnalogFrontEnd::Attach(*b.inst);
        b.signals = emu::AttachCellSignals(*b.inst, b.fe);
        auto stage = emu::ProbeStage::Attach(*b.inst);
        auto tip = emu::ProbeTip::Attach(*b.inst, b.fe, stage);
        tip->params.sensitivity = 1e-8;
        tip->params.substrateZUm = tip->TipZ() + 5;
        tip->params.diskRadiusUm = 30;
        tip->params.diskX = stage->StepperUm(0) + 64;
        tip->params.diskY = stage->StepperUm(1) + 64;
        auto r = b.Engine(23);
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->ControlMode = 0;
        r->ProbeE = -0.3f;
        r->Sensitivity = 1e-8f;
        r->XDistance = r->YDistance = float(kSide);
        r->IncrDist = 1;
        r->IncrTime = kIncrTime;
        r->LongMove = 0;
        b.Run(*r);
        if (ProbeOf(*r).m_iRowsDone != kSide) {
            state.SkipWithError("the image did not complete");
            break;
        }
        points += int64_t(kSide + 1) * kSide;  // the first line is scanned twice
        ResetProbeGlobalsForTests();
    }
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["line points/s"] = 1.0 / kIncrTime;
}
BENCHMARK(BM_ProbeImage128x128ThroughRun)->Unit(benchmark::kSecond)->Iterations(1);

// The baseline: the same point sums converted to currents and written into the image.
void BM_PlainImageFillFromSums(benchmark::State& state)
{
    const int side = CEcRun::kProbeImageSide;
    std::vector<float> image(size_t(side) * side);
    std::vector<uint8_t> sums(size_t(kSide) * (kSide + 1) * 4);
    for (size_t k = 0; k < sums.size(); ++k) sums[k] = uint8_t(k * 37);
    const float count = 5000;
    for (auto _ : state) {
        size_t at = 0;
        for (int line = 0; line <= kSide; ++line) {
            const int iy = line == 0 ? 0 : line - 1;
            for (int ix = 0; ix < kSide; ++ix, at += 4) {
                const float s = float(sums[at] | sums[at + 1] << 8 | sums[at + 2] << 16 | uint32_t(sums[at + 3]) << 24);
                image[size_t(iy) * side + size_t(ix)] = -((s / count - 32768) * 10 / 32768) * 1e-8f;
            }
        }
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["points/s"] = benchmark::Counter(double(kSide + 1) * kSide * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainImageFillFromSums)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
