// Values per second through the run engine's untimed 4-byte reader, idle step included, from
// an in-memory port that always has bytes queued. After the timed reads, as many more are
// checked against the bytes the port sent; a reader that takes other values fails the run.
#include <benchmark/benchmark.h>

#include <memory>

#include "StatedWork.h"
#include "link/LinkGlobals.h"
#include "platform/RecordingDrawContext.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"

namespace {

uint32_t g_sent = 0;  // the bytes the port has sent

class EndlessPort : public SerialPort {
public:
    int Open(int, int) override { m_open = true; return 1; }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Purge() override {}
    size_t BytesQueued() override { return 4096; }
    int ReadByte() override { return int(g_sent++ & 0xFF); }
    int Write(const uint8_t*, size_t) override { return 1; }
    int SetBaud(int) override { return 1; }

private:
    bool m_open = false;
};

// The value four bytes from the port's byte `first` make, least significant first.
float ValueFrom(uint32_t first) {
    float sum = float(first & 0xFF), scale = 256;
    for (uint32_t i = 1; i < 4; ++i, scale *= 256) sum += float((first + i) & 0xFF) * scale;
    return sum;
}

void BM_EngineReader(benchmark::State& state)
{
    SetSerialPortFactory([] { return std::make_unique<EndlessPort>(); });
    SerialPort* port = ReplaceLinkPort();
    port->Open(1, 115200);
    RecordingDrawContext dc;
    auto run = std::make_unique<CEcRun>();
    run->TechniqueId = 4;
    run->RunDuration = 1e9f;
    float sum = 0;
    for (auto _ : state) {
        sum += run->ReadUInt32Wait(dc);
        if (dc.Primitives().size() > 10000) dc.Clear();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["values_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    constexpr int kChecked = 4096;
    int wrong = 0;
    for (int i = 0; i < kChecked; ++i) {
        const uint32_t first = g_sent;
        wrong += run->ReadUInt32Wait(dc) != ValueFrom(first) || g_sent != first + 4;
        if (dc.Primitives().size() > 10000) dc.Clear();
    }
    Stated(state, "checked_values", kChecked, 4096);
    Stated(state, "wrong_values", wrong, 0);
    run.reset();
    CloseLinkPort();
    SetSerialPortFactory({});
}
BENCHMARK(BM_EngineReader);

}  // namespace

BENCHMARK_MAIN();
