// The hardware test's self test, its repetitive form and the second-channel check.
#include <algorithm>
#include <cmath>

#include "control/Selftest.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/RepetitiveRunDialogs.h"
#include "positioners/Test29C.h"
#include "series/SeriesCalibration.h"

namespace {
constexpr const char* kInform = "Inform";

// The six channel-1 scale steps: DAC1 level, settling, reading span, box text and caption.
struct ScaleStep {
    float dac;
    uint32_t sleepMs;
    // The change of reading that gives a scale of size 1. It follows the level times 10^(index -
    // 4): 0.2 V at index 5 gives 0.2 x 10 = 2, and 0.01 V at index 6 gives 0.01 x 100 = 1.
    double span;
    const char* text;
    const char* caption;
};
// clang-format off
constexpr ScaleStep kScaleSteps[7] = {
    {},
    {2.0f,  50,  0.002, "0.002V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=1K"},
    {2.0f,  50,  0.02,  "0.02V: A1=%.4f  A2=%.4f  s=%.3f  ",  "Sens Rf=10K"},
    {2.0f,  50,  0.2,   "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ",   "Sens Rf=100K"},
    {2.0f,  200, 2,     "2V: A1=%.4f  A2=%.4f  s=%.3f  ",     "Sens Rf=1M"},
    {0.2f,  200, 2,     "2V: A1=%.4f  A2=%.4f  s=%.3f  ",     "Sens Rf=10M"},
    {0.01f, 200, 1,     "2V: A1=%.4f  A2=%.4f  s=%.3f  ",     "Sens Rf=100M"},
};
// Repetitive-test tolerance of each scale, in percent.
constexpr double kScaleTolerance[7] = {0, 100, 15, 8, 8, 15, 30};
// The second-channel checks against a 1 kOhm dummy cell.
struct Ch2Check {
    int index;
    float v;
    int gain;  // 0 none, 3 the 1e-3 factor, 2 the 1e-2 factor
    // span divides the difference between the readings at +v and -v; lo and hi bound the size of
    // the quotient, both ends included.
    double span, lo, hi;
    const char* text;
    const char* caption;
};
// Through 1 kOhm, 0.02 V drives 20 uA, which reads 2 V at index 3 (1e-5 A/V); the two polarities
// are then 4 V apart, the row's span. At index 0 (1e-2 A/V) 2 V reads 0.2 V, hence 0.4.
constexpr Ch2Check kCh2Checks[] = {
    {4, 0.002f, 0, 4,   0.75,  1.24,  "4V: A1=%.4f  A2=%.4f  s=%.3f   ", "Sens Rf=1M"},
    {3, 0.02f,  0, 4,   0.95,  1.05,  "4V: A1=%.4f  A2=%.4f  s=%.3f  ",  "Sens Rf=100K"},
    {2, 0.2f,   0, 4,   0.975, 1.025, "4V: A1=%.4f  A2=%.4f  s=%.3f  ",  "Sens Rf=10K"},
    {1, 2.0f,   3, 4,   0.98,  1.02,  "2V: A1=%.4f  A2=%.4f  s=%.3f  ",  "Sens Rf=1K"},
    {0, 2.0f,   2, 0.4, 0.75,  1.25,  "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100"},
};
// clang-format on

double Safe(float v) {
    // A calibration factor of 0, infinity or NaN becomes 1, so the reading passes undivided
    // instead of spoiling the results.
    return std::isfinite(v) && v != 0 ? double(v) : 1.0;
}
}  // namespace

bool CTest29C::WithinLimits(const SelfTestResult& r, bool twoChannel) {
    // Written as a negated <= so that NaN fails: a comparison with NaN is false, and a plain >
    // test would let it pass.
    if (!(std::fabs(r.eoff) <= 0.01f)) return false;
    // The allowed offset grows with the sensitivity: 0.03 V at index 5 counts as 0.0075 and
    // passes, at index 1 it stays 0.03 and fails. Element 0 is not used.
    const double divisor[7] = {1, 1, 1, 1, 2, 4, 8};
    for (int p = 1; p <= 6; ++p) {
        if (!(std::fabs(r.offset1[p] / divisor[p]) <= 0.01)) return false;
        if (twoChannel && !(std::fabs(r.offset2[p] / divisor[p]) <= 0.01)) return false;
        // The report carries the scales negated; the size is what counts.
        const double error = (std::fabs(double(r.scale[p])) - 1) * 100 / kScaleTolerance[p];
        // The error is in units of the scale's tolerance: -0.84 at index 2 gives -16 % / 15 =
        // -1.07 and fails, -1.14 gives 0.93 and passes.
        if (!(std::fabs(error) <= 1)) return false;
    }
    return true;
}

void CTest29C::OnSelfTest() {
    if (!UpdateData(true)) return;
    CheckTwoChannel();
    m_bDetailedReport = 1;
    RunSelfTest();
}

bool CTest29C::StartCalibrated() {
    ZeroDacs();
    if (!m_bLinkOk) return false;
    m_iSampleCount = kSamples;
    // The first record that fails to load skips the ones after it.
    if (!LoadDacCalibration() || !LoadAdcCalibration() || !LoadSensCalibration()) {
        ShowError(1);
        return false;
    }
    m_iSampleCount = kSamples;
    SetDac1(0, true);
    SetDac2(0, true);
    SetSens1(1);
    return true;
}

// Results gather in a local and reach m_last after the final link check, so a run broken off by
// the link leaves the previous results in place.
void CTest29C::RunSelfTest() {
    if (!StartCalibrated()) return;
    SetSens2(1);
    SendCommand(1);
    ::Sleep(100);

    SelfTestResult r;
    SendCommand(62);
    uint8_t identity[24] = {};
    if (!m_bLinkOk || !m_link.ReadBytes(identity, sizeof identity, CComPort::kBlockingReadLimitMs)) {
        ShowError(1);
        return;
    }
    // High byte first: bytes 3 and 18 give 3 x 256 + 18 = 786. The date fields below hold one
    // decimal digit per byte.
    r.firmware = identity[16] * 256 + identity[17];
    r.year = 2000 + identity[18] * 10 + identity[19];
    r.month = identity[20] * 10 + identity[21];
    r.day = identity[22] * 10 + identity[23];
    r.check[0] = m_link.ReadByteTimed(100);
    r.check[1] = m_link.ReadByteTimed(100);

    // The same waits as in kScaleSteps, so baseline and scale readings settle equally long.
    const auto settle = [](int p) { ::Sleep(p <= 3 ? 50 : 200); };
    const auto diagnose = [this](const std::string& text, const char* caption) {
        if (m_bDiagnose) ShowMessage(text, caption, MB_OK);
    };
    SetWord93(1);
    SetWord92(1);
    for (int p = 1; p <= 6; ++p) {
        SetSens1(p);
        // The filter index runs against the sensitivity index: 6 at index 1, down to 1 at index 6.
        SetFilters(7 - p, 1);
        settle(p);
        r.offset1[p] = float((ReadChannel1() - g_fAdcOffset1) / Safe(g_fAdcScale1));
        diagnose(Format("i Offset (1e-%dA/V) = %.4fV,  adcoff1=%.4f, adcfcal1=%.4f", p + 2, double(r.offset1[p]),
                        double(g_fAdcOffset1), double(g_fAdcScale1)),
                 "i Offset");
    }
    SetWord93(0);
    SetWord92(0);
    if (m_bTwoChannel) {
        for (int p = 1; p <= 6; ++p) {
            SetSens2(p);
            SetFilters(1, 7 - p);
            settle(p);
            r.offset2[p] = float((ReadInput(0) - g_fAdcOffset2) / Safe(g_fAdcScale2));
            diagnose(Format("i2 Offset (1e-%dA/V) = %.4fV,  adcoff2=%.4f, adcfcal2=%.4f", p + 2,
                            double(r.offset2[p]), double(g_fAdcOffset2), double(g_fAdcScale2)),
                     "i2 Offset");
        }
    }
    SetSens1(1);
    // The potential input sees half of DAC1, so the reading is doubled to refer to the full
    // output.
    r.eoff = float((ReadInput(1) - g_fAdcOffset3) * 2 / Safe(g_fAdcScale3));
    diagnose(Format("adcoff3=%.4f  adcfs3=%.4f  eoff=%.5f", double(g_fAdcOffset3), double(g_fAdcScale3),
                    double(r.eoff)),
             kInform);
    // Baselines are taken while DAC1 is still at 0 V, with the same sensitivity and filter as the
    // scale readings, so each scale's own offset cancels: base 0.003 and reading -1.997 over span
    // 2 give -1.
    double base[7] = {};
    for (int p = 1; p <= 6; ++p) {
        SetSens1(p);
        SetFilters(7 - p, 1);
        settle(p);
        base[p] = (ReadChannel1() - g_fAdcOffset1) / Safe(g_fAdcScale1);
    }
    for (int p = 1; p <= 6; ++p) {
        const ScaleStep& step = kScaleSteps[p];
        // The level changes before the sensitivity, so index 5 is selected with 0.2 V already set
        // rather than the 2 V of index 4.
        SetDac1(step.dac, true);
        SetSens1(p);
        SetFilters(7 - p, 1);
        ::Sleep(step.sleepMs);
        double a = (ReadChannel1() - g_fAdcOffset1) / Safe(g_fAdcScale1);
        if (p == 1) a /= Safe(g_fSensGain1_3);
        r.scale[p] = float((a - base[p]) / step.span);
        diagnose(Format(step.text, base[p], a, double(r.scale[p])), step.caption);
    }
    SetDac1(0, true);
    SetSens1(1);
    // One check covers the readings since the identity block; values read over a broken link are
    // dropped here. DAC1 has been sent back to 0 first.
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    m_last = r;

    CSelftest report;
    report.m_bHasChannel2 = m_bTwoChannel;
    report.m_bDetailed = m_bDetailedReport;
    report.m_iRomYear = r.year;
    report.m_iRomMonth = r.month;
    report.m_iRomDay = r.day;
    report.m_fRomVersion = float(r.firmware);
    report.m_iCheck[0] = r.check[1];
    report.m_iCheck[1] = r.check[0];
    report.m_fEOffset = r.eoff;
    for (int p = 1; p <= 6; ++p) {
        report.m_fOffset[p] = r.offset1[p];
        // Channel 2 follows channel 1 in the same array: slots 1 to 6, then 7 to 12. The
        // sensitivities below start at 0 and change sign, so a measured -1 is reported as 1.
        report.m_fOffset[6 + p] = r.offset2[p];
        report.m_fSens[p - 1] = -r.scale[p];
    }
    if (m_bRepetitive) {
        if (WithinLimits(r, m_bTwoChannel != 0)) return;  // a pass is not shown
        // Clearing the flag lets the report appear and also tells OnRepetitiveTest that this run
        // failed.
        m_bRepetitive = 0;
    }
    report.DoModal();
}

void CTest29C::OnRepetitiveTest() {
    if (!Connect()) return;
    m_bRepetitive = 1;
    int made = 0;
    for (int i = 0; i < m_nTimes; ++i) {
        RunSelfTest();
        made = i + 1;
        // i counts the runs passed before this one: a failure in the first run reports 0
        // successful and number 1 failed.
        if (!m_bRepetitive || !m_bLinkOk) {
            m_bRepetitive = 0;
            ShowMessage(Format("Hardware test %d times successful, the number %d test failed.", i, i + 1), kInform,
                        MB_OK);
            return;
        }
        // No prompt follows the last run. After the first run (i = 0) the prompt announces run 2.
        if (m_nDelay > 0 && i < m_nTimes - 1) {
            CMrunPrm1 prompt;
            prompt.m_strBaseName.clear();
            prompt.m_nNextRun = i + 2;
            prompt.m_nInterval = prompt.m_nRemaining = m_nDelay;
            prompt.m_nTotal = m_nTimes;
            if (prompt.DoModal() == IDCANCEL) break;  // End Run: the run just made counts
        }
    }
    // A later self test shows its report again.
    m_bRepetitive = 0;
    ShowMessage(Format("Hardware test %d times successful.", made), kInform, MB_OK);
}

void CTest29C::OnTestChannel2() {
    if (!m_bTwoChannel) return;
    if (ShowMessage("2nd channel sensitivity and gain test. Please connect a 1K ohm resistor dummy cell.\nDo you "
                    "want to proceed?",
                    "Info", MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    if (!StartCalibrated()) return;
    SetSens2(0);
    SetFilters(1, 1);
    ::Sleep(3);
    SetWord93(1);
    SetWord92(1);
    SetWord94(1);
    bool failed = false;
    for (const Ch2Check& c : kCh2Checks) {
        SetSens2(c.index);
        const auto reading = [&](float v) {
            SetDac2(v, true);
            ::Sleep(200);
            double x = (ReadInput(0) - g_fAdcOffset2) / Safe(g_fAdcScale2);
            if (c.gain == 3) x /= Safe(g_fSensGain2_3);
            if (c.gain == 2) x /= Safe(g_fSensGain2_2);
            return x;
        };
        // The negative level is read first. Taking the difference cancels a constant offset: -1.99
        // and 2.01 give 4.00, over span 4 a sensitivity of 1.
        const double a1 = reading(-c.v), a2 = reading(c.v);
        // Leaves before judging, so a lost link is not shown as a bad sensitivity; the closing
        // steps below still run.
        if (!m_bLinkOk) break;
        const double s = std::fabs((a2 - a1) / c.span);
        // A failed check shows its box and the loop goes on, so one pass can report several
        // scales. NaN fails too.
        if (!(s >= c.lo && s <= c.hi)) {
            ShowMessage(Format(c.text, a1, a2, s), c.caption, MB_OK);
            failed = true;
        }
    }
    SetDac2(0, true);
    ::Sleep(10);
    SendCommand(1);
    ::Sleep(10);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    if (!failed) ShowMessage("Channel 2 sens and gain test successful.", "CH 2 Test", MB_OK);
}
