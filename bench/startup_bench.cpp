// Start-up at the default data length (setting 1, 262,144 points) and at the largest (setting
// 7, 16,777,216 points): the first document made as the program makes it at start (settings
// file, port, the six data arrays and the zero-correction tables, defaults, the setup set
// copied into the data set), beside a plain baseline doing the same array work (six cleared
// arrays and four small tables from the system, given back) and, for comparison, the six
// arrays cleared point by point. Then the same start with a 1,000-point file opened. The goal
// is a start, and an open of a short file, with the largest length within 0.5 s of the default.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "platform/Locations.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "techniques/catalogue/TechniqueId.h"
#include "testing/ProgramParts.h"

namespace {

// A settings folder of its own for the benchmark, removed when it ends.
class ScratchHome {
public:
    ScratchHome() {
        char tmpl[] = "/tmp/qel_bench_XXXXXX";
        if (mkdtemp(tmpl)) m_path = tmpl;
        if (Ok()) setenv("QEL_HOME", m_path.c_str(), 1);
        Locations::ResetForTests();
        SetUi(&m_ui);
        SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
    }
    ~ScratchHome() {
        SetSerialPortFactory({});
        SetUi(nullptr);
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    ScriptedUi m_ui;
};

// The first document of a process with the given data-length setting; null when refused.
std::unique_ptr<CEcDoc> FirstDocument(int setting) {
    ResetGlobalsForTests();
    CEcDoc::ResetProcessStateForTests();
    g_nDataLengthSetting = setting;
    auto doc = std::make_unique<CEcDoc>();
    if (!doc->Initialize()) return nullptr;
    return doc;
}

// The first document of a fresh process with the given data-length setting; the settings
// file of the first pass holds the setting for the passes after it.
void BM_StartDocument(benchmark::State& state) {
    const ScratchHome home;
    if (!home.Ok()) return state.SkipWithError("no scratch folder");
    const int setting = int(state.range(0));
    int capacity = 0;
    for (auto _ : state) {
        auto doc = FirstDocument(setting);
        if (!doc) return state.SkipWithError("the document was refused");
        capacity = doc->Capacity();
        benchmark::DoNotOptimize(doc->m_pDataY.get());
    }
    if (capacity != DataLengthForSetting(setting, 0))
        return state.SkipWithError("the data length did not follow the setting");
    state.counters["points"] = capacity;
}

// A 1,000-point CV written into `folder`; empty when it could not be written.
std::string ShortFile(const std::string& folder) {
    CDataFile r;
    r.m_data.TechniqueId = TechniqueId::Cv;
    r.m_data.PointCount = 1000;
    r.m_data.HighE = 0.5f;
    r.m_data.LowE = -0.5f;
    r.m_data.InitE = 0.5f;
    r.m_data.ScanRate = 0.1f;
    r.m_data.IncrE = 0.001f;
    r.m_data.SweepSegments = 2;
    r.m_data.Sensitivity = 1e-5f;
    r.m_strTechShortName = "CV";
    r.m_strTechLongName = "Cyclic Voltammetry";
    for (int i = 0; i < 1000; ++i) {
        r.m_rawX.push_back(i < 500 ? 0.5f - 0.002f * float(i) : -0.5f + 0.002f * float(i - 500));
        r.m_rawY.push_back(1e-6f / (1.0f + std::exp(38.9f * r.m_rawX.back())));
    }
    const std::string path = folder + "/short.bin";
    r.m_bLoading = 0;
    return r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close() ? path : "";
}

// The first document opening a 1,000-point file, as `qel file.bin` does: the open must cost
// no more at the largest data length than at the default, the file using so little of either.
void BM_StartAndOpenShortFile(benchmark::State& state) {
    const ScratchHome home;
    if (!home.Ok()) return state.SkipWithError("no scratch folder");
    const std::string path = ShortFile(home.Path());
    if (path.empty()) return state.SkipWithError("no data file");
    const int setting = int(state.range(0));
    for (auto _ : state) {
        auto doc = FirstDocument(setting);
        if (!doc) return state.SkipWithError("the document was refused");
        if (!doc->OnOpenDocument(path) || doc->m_data.PointCount != 1000)
            return state.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(doc->m_pDataY.get());
    }
    state.counters["points"] = DataLengthForSetting(setting, 0);
}

// The same array work done plainly: six cleared arrays and the four zero-correction tables
// taken from the system and given back.
void BM_PlainArrays(benchmark::State& state) {
    const size_t n = size_t(DataLengthForSetting(int(state.range(0)), 0));
    for (auto _ : state) {
        float* a[10];
        for (int k = 0; k < 10; ++k)
            a[k] = static_cast<float*>(std::calloc(k < 6 ? n : 108, sizeof(float)));
        for (float* p : a)
            if (!p) state.SkipWithError("no memory");
        benchmark::DoNotOptimize(a[5]);
        for (float* p : a) std::free(p);
    }
    state.counters["points"] = double(n);
}

// For comparison, what the six arrays cost when every point is written as zero.
void BM_ArraysClearedByHand(benchmark::State& state) {
    const size_t n = size_t(DataLengthForSetting(int(state.range(0)), 0));
    for (auto _ : state) {
        std::unique_ptr<float[]> a[6];
        for (auto& p : a) p.reset(new float[n]());
        benchmark::DoNotOptimize(a[5].get());
    }
    state.counters["points"] = double(n);
}

}  // namespace

BENCHMARK(BM_StartDocument)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartAndOpenShortFile)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainArrays)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArraysClearedByHand)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
