// qel-impsim simulate (--model N | FILE.imp) LOW HIGH PPD   -> f, Z', Z'' rows
// qel-impsim fit (--model N | FILE.imp) DATA.txt            -> parameters, error, the poor-fit
//                                                             verdict when there is one,
//                                                             simulations, time
// DATA.txt holds rows "f Z' Z''" (lines starting with '#' are skipped).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Ui.h"

namespace {

// --help asks for the usage on standard output and is answered with success.
int Usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage: qel-impsim simulate (--model N | FILE.imp) LOW HIGH PPD\n"
                 "       qel-impsim fit (--model N | FILE.imp) DATA.txt\n");
    return to == stdout ? 0 : 2;
}

// Loads the circuit named by argv[i] (and argv[i+1] for --model); returns the next index or 0.
int LoadCircuit(CImpCircuit& c, int argc, char** argv, int i) {
    if (i < argc && std::string(argv[i]) == "--model" && i + 1 < argc) {
        const int model = std::atoi(argv[i + 1]);
        if (model < 1 || model > 10) return 0;
        c.LoadModel(model);
        return i + 2;
    }
    if (i >= argc) return 0;
    // A pipe or a device is no circuit file, and reading one could wait for ever.
    struct stat st;
    if (stat(argv[i], &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "qel-impsim: %s: not a regular file\n", argv[i]);
        return 0;
    }
    c.m_strFileName = argv[i];
    return c.ReadImpFile() ? i + 1 : 0;
}

// A whole argument as a number, or false.
bool Number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

int Simulate(CImpCircuit& c, int argc, char** argv, int i) {
    if (i + 3 != argc) return Usage();
    double low = 0, high = 0, perDecade = 0;
    if (!Number(argv[i], low) || !Number(argv[i + 1], high) || !(low > 0) || !(high > 0) ||
        low > 3e38 || high > 3e38) {
        std::fprintf(stderr, "qel-impsim: LOW and HIGH must be frequencies above 0 Hz\n");
        return 2;
    }
    if (!Number(argv[i + 2], perDecade) || perDecade < 1 || perDecade > impsim::kFitSize ||
        perDecade != std::trunc(perDecade)) {
        std::fprintf(stderr, "qel-impsim: PPD must be a whole number of points per decade, 1 to %d\n",
                     impsim::kFitSize);
        return 2;
    }
    c.m_fLowFreq = float(low);
    c.m_fHighFreq = float(high);
    c.m_nPointsPerDecade = int(perDecade);
    DiscardDrawContext dc(10000, 10000);
    if (!c.Simulate(dc)) return 1;
    c.StoreResultCurve(1);
    for (int k = 0; k < c.m_nPointCount; ++k)
        std::printf("%.7g %.7g %.7g\n", c.m_f[k], c.m_zRe[k], c.m_zIm[k]);
    return 0;
}

int Fit(CImpCircuit& c, int argc, char** argv, int i) {
    if (i + 1 != argc) return Usage();
    std::ifstream in(argv[i]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 1;
    }
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        float f, re, im;
        if (!(words >> f >> re >> im)) continue;
        if (n >= impsim::kMaxFitPoints) {
            std::fprintf(stderr, "more than %d points\n", impsim::kMaxFitPoints);
            return 1;
        }
        c.m_f[n] = f;
        c.m_zRe[n] = re;
        c.m_zIm[n] = im;
        ++n;
    }
    c.m_nMeasuredCount = c.m_nPointCount = n;
    c.m_nFirstPoint = 0;
    c.m_nEndPoint = c.m_nWindowCount = n;
    if (!c.PrepareFitData()) {
        std::fprintf(stderr, "need 2 to %d points\n", impsim::kMaxFitPoints);
        return 1;
    }
    if (c.m_nLeftOut > 0) {
        std::printf(impsim::editor::kPointsLeftOut, c.m_nLeftOut);
        std::printf("\n");
    }
    c.m_fError = 1e20f;
    g_bImpFitStop = 0;
    DiscardDrawContext dc(10000, 10000);
    const auto t0 = std::chrono::steady_clock::now();
    c.Fit(dc);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (int e = 3; e <= c.m_nElementCount; ++e) {
        const ImpElement& el = c.m_elements[e];
        std::printf("%s", el.name);
        for (int k = 0; k < el.paramCount; ++k) std::printf(" %.7g", el.param[k]);
        std::printf("\n");
    }
    std::printf("error %.7g\n", c.m_fError);
    // The window's verdict on a fit that ended far above the data's own scatter.
    if (c.m_bPoorFit) std::printf("%s\n", impsim::editor::kPoorFit);
    std::printf("simulations %ld\ntime %.3f s\n", c.m_nSimulations, seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(stdout);
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    auto c = std::make_unique<CImpCircuit>();
    const int next = LoadCircuit(*c, argc, argv, 2);
    if (next == 0) return Usage();
    if (command == "simulate") return Simulate(*c, argc, argv, next);
    if (command == "fit") return Fit(*c, argc, argv, next);
    return Usage();
}
