// The searches of seven drawn circuits' fits to noisy spectra end on exactly the values, error
// and number of simulations recorded from the search as it was before its evaluations were made
// cheap: caching and reuse may change how long a fit takes, never where it lands.
#include <gtest/gtest.h>

#include <cstring>

#include "impsim/testing/FitCircuits.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

struct Recorded {
    const char* circuit;
    long simulations;
    uint32_t error;
    std::vector<uint32_t> values;  // the circuit's parameters in the order of its table
};

// Recorded once from the search before any of its evaluations were cached or reused; the two
// constant-phase circuits from the search as it was when they were added.
const Recorded kRecorded[] = {
    {"randles", 54048, 0x3be3de99, {0x41a00ff3, 0x43fa42d5, 0x37a7f1ab}},
    {"cpe", 75121, 0x3be33c2c, {0x416ff592, 0x4448349f, 0x3728b251, 0x3f5968e5}},
    {"two_rc_series", 135787, 0x3be02ac8,
     {0x41201740, 0x447a9d22, 0x38d19984, 0x42c80833, 0x3585f3aa}},
    {"randles_warburg", 86533, 0x3be411ec, {0x41a00f77, 0x43fa115e, 0x3a82e4b6, 0x37a7f607}},
    {"nested", 149685, 0x3bdc5d3b, {0x4170198d, 0x447a7a83, 0x3728f572, 0x420a4e2d, 0x3a171dcb}},
    {"two_cpe", 163621, 0x3bdf0f8e,
     {0x41202f50, 0x42c7fb36, 0x3585d2b4, 0x3f6669e2, 0x447ac132, 0x38d24567, 0x3f4cb5ba}},
    {"randles_warburg_cpe", 129646, 0x3be3fe62,
     {0x41a003a7, 0x43fa1ade, 0x3a82e4f1, 0x37a8a95a, 0x3f5969dc}},
};

}  // namespace

TEST(FitResults, SevenCircuitsEndWhereTheyAlwaysHave) {
    ScriptedUi ui;
    VirtualClock clock;
    SetClock(&clock);
    const auto& circuits = impsim_fit::Circuits();
    ASSERT_EQ(circuits.size(), std::size(kRecorded));
    for (size_t j = 0; j < circuits.size(); ++j) {
        const auto& k = circuits[j];
        const Recorded& want = kRecorded[j];
        SCOPED_TRACE(k.name);
        ASSERT_STREQ(k.name, want.circuit);
        auto c = impsim_fit::Load(k);
        ASSERT_EQ(c->PrepareFitData(), 1);
        g_bImpFitStop = 0;
        RecordingDrawContext dc;
        c->Fit(dc);
        // The same number of evaluations asked for: the search took the same path. The
        // least-squares descents after it only go lower.
        const CImpCircuit::SearchEnd& end = c->m_searchEnd;
        EXPECT_EQ(end.simulations, want.simulations);
        EXPECT_EQ(Bits(end.rms), want.error) << end.rms;
        EXPECT_LE(c->m_fError, end.rms);
        ASSERT_EQ(k.values.size(), want.values.size());
        for (size_t v = 0; v < k.values.size(); ++v) {
            const float got = end.param[k.values[v].element][k.values[v].index];
            EXPECT_EQ(Bits(got), want.values[v])
                << "element " << k.values[v].element << " parameter " << k.values[v].index
                << ": " << got;
        }
        // The curve the fit leaves is the circuit's own at the values it ends on, evaluated
        // afresh.
        std::vector<float> re(c->m_simRe, c->m_simRe + impsim_fit::kPoints),
            im(c->m_simIm, c->m_simIm + impsim_fit::kPoints);
        c->SimulateAll();
        EXPECT_EQ(std::memcmp(re.data(), c->m_simRe, re.size() * 4), 0);
        EXPECT_EQ(std::memcmp(im.data(), c->m_simIm, im.size() * 4), 0);
    }
    SetClock(nullptr);
}
