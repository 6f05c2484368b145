#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/testing/FitFixture.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

CvKernelInputs Mechanism(const char* const* lines, int nReactions, int nSpecies, int system) {
    CvKernelInputs in;
    in.m_system = system;
    in.m_nSpecies = nSpecies;
    for (int p = 1; p <= nSpecies; ++p) in.m_speciesLetter[size_t(p)] = uint16_t('A' + p - 1);
    in.m_nReactions = nReactions;
    for (int j = 1; j <= nReactions; ++j)
        for (int c = 0; lines[j - 1][c]; ++c) in.m_reactionText[size_t(j)][size_t(c)] = uint16_t(lines[j - 1][c]);
    in.m_initE = in.m_highE = 0.3f;
    in.m_lowE = -0.3f;
    for (int j = 1; j <= nReactions; ++j) in.m_kfKo[size_t(j)] = 0.02, in.m_kbEo[size_t(j)] = 0, in.m_alpha[size_t(j)] = 0.5;
    in.m_conc[1] = 0.001;
    for (int p = 1; p <= nSpecies; ++p) in.m_diffCoef[size_t(p)] = 1e-5;
    return in;
}

std::vector<CvKernelInputs> Mechanisms() {
    const char* e[] = {"A+e=B"};
    const char* ec[] = {"A+e=B", "B=C"};
    const char* ece[] = {"A+e=B", "B+B=C", "C+e=D"};
    std::vector<CvKernelInputs> runs = {Mechanism(e, 1, 2, 0), Mechanism(ec, 2, 3, 0),
                                        Mechanism(ece, 3, 4, 0), Mechanism(e, 1, 2, 1)};
    runs[1].m_kfKo[2] = 5, runs[1].m_kbEo[2] = 0.5;
    runs[2].m_kfKo[2] = 200, runs[2].m_kbEo[2] = 1, runs[2].m_kbEo[3] = -0.1;
    // The second run again with another rate: a kernel that kept anything of a run would
    // show it here.
    runs.push_back(runs[0]);
    runs.back().m_kfKo[1] = 3e-4;
    return runs;
}

// The sweep 0.3 V down to -0.3 V and back in 2 mV steps.
std::vector<float> Sweep() {
    std::vector<float> e;
    for (int i = 1; i <= 300; ++i) e.push_back(0.3f - 0.002f * float(i));
    for (int i = 1; i <= 300; ++i) e.push_back(-0.3f + 0.002f * float(i));
    return e;
}

}  // namespace

// The search takes evaluations back instead of simulating the same vector again, and keeps one
// kernel for all its runs: both give the search's own results only when a run depends on its
// inputs alone, whatever the kernel ran before.
TEST(CvFitSearch, AKernelRunDependsOnItsInputsAlone) {
    const std::vector<float> sweep = Sweep();
    CvProgram program;
    program.potential = sweep.data();
    program.nPoints = int(sweep.size());
    program.sampleInterval = 0.002;
    program.totalConc = 0.001;
    program.relConc[1] = 1;
    const std::vector<CvKernelInputs> runs = Mechanisms();
    std::vector<std::vector<double>> fresh;
    for (const CvKernelInputs& in : runs) {
        CvKernel k;
        std::vector<double> out;
        ASSERT_EQ(k.RunProgram(in, program, out), 1);
        fresh.push_back(out);
    }
    CvKernel reused;
    for (int order : {0, 1}) {
        for (size_t r = 0; r < runs.size(); ++r) {
            const size_t at = order == 0 ? r : runs.size() - 1 - r;
            for (int stride : {3, 1}) {
                CvProgram p = program;
                p.stride = stride;
                std::vector<double> out;
                ASSERT_EQ(reused.RunProgram(runs[at], p, out), 1);
                if (stride == 3) continue;  // a run at another stride in between
                ASSERT_EQ(out.size(), fresh[at].size());
                EXPECT_EQ(std::memcmp(out.data(), fresh[at].data(), out.size() * sizeof(double)), 0)
                    << "run " << at << " after others";
            }
        }
    }
}

namespace {

// "A + e = B", ko 0.01 cm/s, Eo 0.05 V, alpha 0.5, 5 uF, 0.3 V down to -0.2 V and back at
// 0.1 V/s in 5 mV steps, with Gaussian noise of 0.5 % of its peak on every point, fitted
// with the fit dialog as it opens (tolerance 1e-7, which noise keeps the search from reaching,
// so it runs to its last restart; the capacitance free).
FitOutcome DefaultFitOfANoisyCurve(std::string* summary) {
    CvKernelInputs in = OneElectronCouple(0.3f, -0.2f, 0.01, 0.05, 5);
    in.m_sampleInterval = 0.005f;
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);

    FitRig rig(in, k);
    CCvFitEngine& fit = *rig.engine;
    // Box-Muller on std::mt19937_64: the same numbers from every library.
    std::mt19937_64 random(1);
    float peak = 0;
    for (float v : fit.m_measured) peak = std::max(peak, std::fabs(v));
    for (float& v : fit.m_measured) {
        const double u = (double(random() >> 11) + 1) / 9007199254740993.0;
        const double w = double(random() >> 11) / 9007199254740992.0;
        v = float(v + 0.005 * peak * std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * w));
    }
    MarkExtremes(fit);
    rig.ui.QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    DiscardDrawContext dc(1280, 800);
    fit.m_bStopRequest = 0;
    fit.Fit(dc);
    if (summary) *summary = fit.SearchSummary();
    return {fit.m_nEvaluations, fit.m_kfKo[1], fit.m_kbEo[1], fit.m_alpha[1], fit.m_bestError};
}

}  // namespace

// A change meant to make the fit faster must leave the fit as it is: the same simulations (their
// number counts them), the same values and the same error, to the bit.
TEST(CvFitSearch, TheFitFromTheDialogsDefaultsEndsWhereItDid) {
    const FitOutcome stated{13511, 0.010194666994704176, 0.050030480953833528, 0.49880299997431693,
                            0.0047543581943771292};
    std::string summary;
    const FitOutcome r = DefaultFitOfANoisyCurve(&summary);
    std::printf("%ld %.17g %.17g %.17g %.17g\n%s", r.evaluations, r.ko, r.eo, r.alpha, r.error,
                summary.c_str());
    EXPECT_EQ(r.evaluations, stated.evaluations);
    EXPECT_EQ(r.ko, stated.ko);
    EXPECT_EQ(r.eo, stated.eo);
    EXPECT_EQ(r.alpha, stated.alpha);
    EXPECT_EQ(r.error, stated.error);
}
