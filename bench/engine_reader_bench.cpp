// Values per second through the run engine's untimed 4-byte reader, idle step included, from
// an in-memory port that always has bytes queued.
#include <benchmark/benchmark.h>

#include <memory>

#include "link/LinkGlobals.h"
#include "platform/RecordingDrawContext.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"

namespace {

class EndlessPort : public SerialPort {
public:
    int Open(int, int) override { m_open = true; return 1; }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Purge() override {}
    size_t BytesQueued() override { return 4096; }
    int ReadByte() override { return int(m_next++ & 0xFF); }
    int Write(const uint8_t*, size_t) override { return 1; }
    int SetBaud(int) override { return 1; }

private:
    bool m_open = false;
    uint32_t m_next = 0;
};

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
    run.reset();
    CloseLinkPort();
    SetSerialPortFactory({});
}
BENCHMARK(BM_EngineReader);

}  // namespace

BENCHMARK_MAIN();
