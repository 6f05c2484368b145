// The macro runner and the three checks on a macro of the largest text a file holds
// (0x3FFFF bytes of "disp" lines inside "for: 10") and on twice that, beside a plain scan of
// the same lines. The time per line must not grow with the text. Each reports the text's lines
// and what it did with them (the lines the runner executed, the check's verdict), and fails
// when that is not what docs/benchmarks.md states.
#include <benchmark/benchmark.h>

#include <string>

#include "StatedWork.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "macro/Macro.h"
#include "macro/MacroCommands.h"
#include "platform/Clock.h"
#include "testing/ProgramParts.h"

namespace {

constexpr size_t kFileText = 0x3FFFF;

// "for: 10", numbered "disp" lines up to `bytes`, "next".
const std::string& MacroText(int scale) {
    static std::string texts[3];
    std::string& t = texts[scale];
    if (t.empty()) {
        t = "for: 10\n";
        for (int i = 0; t.size() < kFileText * size_t(scale) - 16; ++i)
            t += "disp: line " + std::to_string(i) + "\n";
        t += "next\n";
    }
    return t;
}

size_t LineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The text's stated lines at each scale.
double StatedLines(int scale) {
    return scale == 1 ? 16075 : 31495;
}

CEcDoc& Doc() {
    static CEcDoc* doc = new CEcDoc;
    return *doc;
}

void BM_RunMacro(benchmark::State& state) {
    const std::string& text = MacroText(int(state.range(0)));
    CEcDoc& doc = Doc();
    for (auto _ : state) {
        g_strMacroText = text;
        RunMacro(doc);
    }
    // The body runs ten times.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(LineCount(text) - 2) * 10);
    // Once more, counting the lines taken (the runner pumps events before each): "for" once,
    // the body and its "next" ten times, and the step that finds the text's end.
    long executed = 0;
    SetPumpHook([&] { ++executed; });
    g_strMacroText = text;
    RunMacro(doc);
    SetPumpHook({});
    const double lines = StatedLines(int(state.range(0)));
    Stated(state, "lines", double(LineCount(text)), lines);
    Stated(state, "executed", double(executed), (lines - 1) * 10 + 2);
}

void BM_CheckMacro(benchmark::State& state) {
    const std::string& text = MacroText(int(state.range(0)));
    CMacro macro;
    int verdict = 0;
    for (auto _ : state) benchmark::DoNotOptimize(verdict = macro.CheckMacro(text));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(LineCount(text)) * 3);
    Stated(state, "lines", double(LineCount(text)), StatedLines(int(state.range(0))));
    Stated(state, "verdict", verdict, 1);  // sound
}

// Baseline: every line of the same text taken once, without splitting or executing it.
void BM_PlainLineScan(benchmark::State& state) {
    const std::string& text = MacroText(int(state.range(0)));
    for (auto _ : state) {
        size_t sum = 0;
        for (size_t pos = 0, lf; (lf = text.find('\n', pos)) != std::string::npos; pos = lf + 1)
            sum += lf - pos;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(LineCount(text)));
    Stated(state, "lines", double(LineCount(text)), StatedLines(int(state.range(0))));
}

BENCHMARK(BM_RunMacro)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMacro)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLineScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
