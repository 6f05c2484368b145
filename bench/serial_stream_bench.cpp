// Reads an unthrottled instrument stream through a pseudo-terminal and the termios port,
// byte by byte as the run loops do. A 250000-baud line carries 25 kB/s; the reading path
// should manage twenty times that. It reports the bytes it read and how many were not the
// instrument's, and fails unless every burst came whole and unchanged.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Instrument.h"
#include "PtyTransport.h"
#include "StatedWork.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/LinkGlobals.h"
#include "platform/TermiosSerialPort.h"

namespace {

constexpr size_t kBurst = 1u << 20;

void BM_SerialStreamReadByteNoWait(benchmark::State& state)
{
    auto inst = std::make_shared<emu::Instrument>();
    inst->RegisterHandler(200, [](emu::Instrument& i, const emu::Instrument::Frame&) {
        i.Reply(std::vector<uint8_t>(kBurst, 0x5A));
    });
    emu::PtyTransport pty(inst);
    if (!pty.Start()) {
        state.SkipWithError("no pseudo-terminals");
        return;
    }
    setenv("QEL_COM1", pty.SlavePath().c_str(), 1);
    InstallTermiosSerialPortFactory();
    g_nComPort = 1;
    g_iBaud = 1;
    CComPort port;
    if (!port.Open() || !port.Handshake()) {
        state.SkipWithError("no link to the instrument");
        return;
    }
    size_t total = 0, wrong = 0;
    for (auto _ : state) {
        if (!port.Handshake()) {
            state.SkipWithError("handshake failed");
            break;
        }
        port.WriteByte(200);
        port.WriteByte(0);
        size_t got = 0;
        while (got < kBurst) {
            int b = port.ReadByteNoWait();
            if (b >= 0) ++got, wrong += b != 0x5A;
        }
        total += got;
    }
    state.SetBytesProcessed(int64_t(total));
    Stated(state, "bytes", double(total), 8.0 * 1048576);
    Stated(state, "wrong_bytes", double(wrong), 0);
    ResetLinkGlobals();
    SetSerialPortFactory({});
    unsetenv("QEL_COM1");
}
BENCHMARK(BM_SerialStreamReadByteNoWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
