/*
 * Runs CheckParams on a fresh record for each row of a table and compares the scan rate, sample
 * interval, message boxes and beeps it leaves behind. The rows pair inputs that trip a limit with
 * near misses that must pass untouched, and a pulse width set off its grid shows which techniques
 * snap it.
 */
#include "variants/series/Param29C.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"

namespace {

// The two-channel limits: {technique, flags E2 on/scan/diff/i2, rate, interval} -> {rate,
// interval, text}. One box at most, with a beep.
TEST(Param29C, TwoChannelLimits) {
    const std::string k40 = "Maximum 40 V/s for two channel measurement.";
    const std::string k2e5 = "Minimum sample interval is 2e-5 sec for two channel measurement.";
    struct Case {
        const char* what;
        int technique, on, scan, diff, i2;
        float rate, interval, rateAfter, intervalAfter;
        std::string text;
    };
    // The expected interval is compared for exact equality, so the row that starts at the limit
    // and the rows raised to it share one float.
    const float floor = 2e-5f;
    const Case cases[] = {
        {"CV diff scan at 50", 0, 0, 0, 1, 0, 50, 0.001f, 40, 0.001f, k40},
        {"CV alone at 50", 0, 0, 0, 0, 0, 50, 0.001f, 50, 0.001f, ""},
        {"LSV scan at exactly 40", 1, 0, 1, 0, 0, 40, 0.001f, 40, 0.001f, ""},
        {"CA E2 on at 1e-5", 4, 1, 0, 0, 0, 0.1f, 1e-5f, 0.1f, floor, k2e5},
        {"CA at the floor", 4, 1, 0, 0, 0, 0.1f, floor, 0.1f, floor, ""},
        {"CA diff scan alone", 4, 0, 0, 1, 0, 0.1f, 1e-5f, 0.1f, 1e-5f, ""},
        {"i-t i2 on at 1e-5", 11, 0, 0, 0, 1, 0.1f, 1e-5f, 0.1f, floor, k2e5},
        {"i-t E2 on alone", 11, 1, 0, 0, 0, 0.1f, 1e-5f, 0.1f, 1e-5f, ""},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the boxes and beeps counted below come from that case
        // alone.
        ScriptedUi ui;
        CParam29C p;
        p.m_iTechnique = c.technique;
        p.m_bElectrode2On = c.on;
        p.m_bElectrode2Scan = c.scan;
        p.m_bElectrode2DiffScan = c.diff;
        p.m_bI2On = c.i2;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = c.interval;
        p.m_fPulseWidth = 0.2537f;
        p.CheckParams();
        EXPECT_EQ(p.m_fScanRate, c.rateAfter) << c.what;
        EXPECT_EQ(p.m_fSampleInterval, c.intervalAfter) << c.what;
        // An empty text expects no box at all, not one box with an empty string.
        EXPECT_EQ(ui.Texts(),
                  c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text})
            << c.what;
        EXPECT_EQ(ui.beeps.size(), size_t(!c.text.empty())) << c.what;
        // Unlike the 29A record, CV and LSV never put the pulse width on its grid.
        const float width = c.technique == 4 ? 0.253f : 0.2537f;
        EXPECT_FLOAT_EQ(p.m_fPulseWidth, width) << c.what;
    }
}

}  // namespace
