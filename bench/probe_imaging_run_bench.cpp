// A 128 x 128 amperometric probe image, each side on its own, on virtual time. The image is
// made once through the engine's Run against the in-process instrument's stage and tip with
// the link recorded. The program's side: the same Run reading the recorded bytes as fast as
// it takes them, in image points per second beside the line's own rate (one point per
// increment time) and beside a plain loop converting the same number of 4-byte point sums
// into a 512-wide image. The instrument's side: a fresh instrument, stage and tip answering
// the recorded writes at their times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ExchangeReplay.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "ProgramSide.h"
#include "StatedWork.h"
#include "app/Globals.h"
#include "catalogue/TechniqueId.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/VoltammetryRunLoops.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRunLoops.h"
#include "run/EcRun.h"
#include "tools/runcheck/RunCheckBench.h"

namespace {

constexpr int kSide = 128;
constexpr float kIncrTime = 0.01f;
constexpr int64_t kImagePoints = int64_t(kSide + 1) * kSide;  // the first line is scanned twice

// A probe instrument of the 2600 series with its stage and a tip above a disk.
struct ProbeRig {
    ProbeRig()
    {
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        c.cal = emu::Config::Cal::Ideal;
        inst = std::make_shared<emu::Instrument>(c);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        stage = emu::ProbeStage::Attach(*inst);
        tip = emu::ProbeTip::Attach(*inst, fe, stage);
        tip->params.sensitivity = 1e-8;
        tip->params.substrateZUm = tip->TipZ() + 5;
        tip->params.diskRadiusUm = 30;
        tip->params.diskX = stage->StepperUm(0) + 64;
        tip->params.diskY = stage->StepperUm(1) + 64;
    }
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;
};

// The program as it starts, with the probe loops, without an instrument.
class ProgramSide : public benchreplay::ProgramSide {
public:
    ProgramSide()
    {
        RegisterProbeRunLoops();
        ResetProbeGlobalsForTests();
    }
    ~ProgramSide() { ResetProbeGlobalsForTests(); }
};

// The image on whatever link is open; false when it did not complete.
bool RunImage(DrawContext& dc)
{
    CEcRun r;
    r.TechniqueId = TechniqueId::ProbeImage;
    r.QuietTime = 0;
    r.Filter1 = r.Filter2 = r.Filter3 = 0;
    r.CurrentPolarity = 1;
    r.InstrumentModel = 2600;
    r.Port.m_nModel = 2600;
    r.ControlMode = 0;
    r.ProbeE = -0.3f;
    r.Sensitivity = 1e-8f;
    r.XDistance = r.YDistance = float(kSide);
    r.IncrDist = 1;
    r.IncrTime = kIncrTime;
    r.LongMove = 0;
    r.Run(dc);
    return ProbeOf(r).m_iRowsDone == kSide;
}

const benchreplay::Recording& TheRecordedImage()
{
    static const benchreplay::Recording rec = [] {
        benchreplay::Recording out;
        ProgramSide p;
        ProbeRig rig;
        if (!benchreplay::RecordLink(rig.inst, out, 115200) || !RunImage(p.dc)) out = benchreplay::Recording{};
        return out;
    }();
    return rec;
}

void BM_ProbeImage128x128ProgramSide(benchmark::State& state)
{
    const benchreplay::Recording& link = TheRecordedImage();
    if (link.Empty()) {
        state.SkipWithError("the recorded image did not complete");
        return;
    }
    benchreplay::TimeProgramSide<ProgramSide>(
        state, link, int(kImagePoints), 1.0 / kIncrTime,
        [](DrawContext& dc) { return RunImage(dc) ? int(kImagePoints) : 0; }, "times_line_rate");
}
BENCHMARK(BM_ProbeImage128x128ProgramSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh instrument, stage and tip through the recorded writes, as they came.
void BM_ProbeImage128x128InstrumentSide(benchmark::State& state)
{
    const benchreplay::Recording& link = TheRecordedImage();
    if (link.Empty()) {
        state.SkipWithError("the recorded image did not complete");
        return;
    }
    size_t sent = 0;
    for (auto _ : state) {
        ProbeRig rig;
        sent = benchreplay::AnswerRecordedWrites(*rig.inst, link);
    }
    if (sent < link.ReadBytes()) state.SkipWithError("the instrument sent less than the program read");
    const double points = double(kImagePoints) * double(state.iterations());
    state.counters["points/s"] = benchmark::Counter(points, benchmark::Counter::kIsRate);
    state.counters["times_line_rate"] = benchmark::Counter(points * kIncrTime, benchmark::Counter::kIsRate);
    state.counters["sent_bytes"] = double(sent);
}
BENCHMARK(BM_ProbeImage128x128InstrumentSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the program's side: the same point sums converted to currents and written
// into the image.
void BM_PlainImageFillFromSums(benchmark::State& state)
{
    const int side = CEcRun::kProbeImageSide;
    std::vector<float> image(size_t(side) * side);
    std::vector<uint8_t> sums(size_t(kImagePoints) * 4);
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
    state.counters["points/s"] =
        benchmark::Counter(double(kImagePoints) * double(state.iterations()), benchmark::Counter::kIsRate);
    Stated(state, "points", double(kImagePoints), 16512);
    Stated(state, "result", SumOfMagnitudes(image.data(), long(image.size())), 0.0201291869,
           kFloatSum);
}
BENCHMARK(BM_PlainImageFillFromSums)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
