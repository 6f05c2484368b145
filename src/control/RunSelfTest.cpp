/*
 * Runs the hardware self test. RunSelfTest prepares the link, calibration and ranges,
 * MeasureSelfTest fills a CSelftest with identity, offsets, scales and gains, and the report then
 * gives the verdict or is shown. Readings travel through members: ReadAdc leaves them in m_fI1,
 * m_fI2 or m_fE, so a value needed after the next read is copied first. Failure travels through
 * m_bLinkOk, which ReadByteOrFail clears on a timeout and the stages test before going on. Stage
 * order matters, because later stages rely on settings left by earlier ones.
 */
#include <cmath>

#include "control/ControlTexts.h"
#include "control/Selftest.h"
#include "control/SelfTestProgress.h"
#include "control/Test23F.h"
#include "control/Test23FCommands.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"

using namespace ControlText;
using namespace HardwareCommand;

namespace {
constexpr float kRail = 9.45f;  // a 1e-6 A/V reading beyond this is re-measured smaller

// One step of the sensitivity check: a known E1 step through the internal 1 kOhm path.
// clang-format off
struct SensStep { int sens; int range; float e1a, e1b; uint32_t sleepMs; float divisor; const char* box; const char* caption; };
// The divisor is the voltage expected for the step, so a good scale gives s near 1. First row:
// 0.008 V across 1 kOhm is 8 uA, which at 1e-6 A/V reads 8 V, and 8 / 8 = 1. A range of -1 keeps
// the output range already set.
constexpr SensStep kSensSteps[] = {
    {6, 3,  -0.0081f, -0.0001f, 200, 8,    "8V: A1=%.4f  A2=%.4f  s=%.3f   ",   "Sens Rf=1M"},
    {5, 2,  0.0001f,  0.0801f,  100, 8,    "8V: A1=%.4f  A2=%.4f  s=%.3f  ",    "Sens Rf=100K"},
    {4, 1,  0.0001f,  0.8001f,  100, 8,    "8V: A1=%.4f  A2=%.4f  s=%.3f  ",    "Sens Rf=10K"},
    {3, -1, 0,        2,        100, 2,    "2V: A1=%.4f  A2=%.4f  s=%.3f  ",    "Sens Rf=1K"},
    {2, -1, 0,        3,        100, 0.3f, "0.3V: A1=%.4f  A2=%.4f  s=%.3f  ",  "Sens Rf=100"},
    {1, -1, 0,        3,        100, 3,    "3V: A1=%.4f  A2=%.4f  s=%.3f  ",    "Sens Rf=10"},
};
// The smaller pairs tried at 1e-6 A/V when the first one leaves the converter's range.
constexpr float kRetryPairs[2][2] = {{-0.004f, 0.004f}, {0.0001f, 0.0081f}};
// clang-format on
}  // namespace

void CTest23F::Diagnose(const std::string& text, const char* caption)
{
    if (m_bDiagnose) ShowMessage(text, caption, MB_OK);
}

// Waits after each change of E1 so that the reading is taken on a settled level. E1 stays at b on
// return.
void CTest23F::ReadPair(float a, float b, uint32_t sleepMs, float* first, float* second)
{
    SetE1(a);
    ::Sleep(sleepMs);
    ReadAdc(1);
    *first = m_fI1;
    SetE1(b);
    ::Sleep(sleepMs);
    ReadAdc(1);
    *second = m_fI1;
}

// The serial, version and date bytes are required, and a timeout among them returns false. The
// check bytes are optional: one that does not arrive within 100 ms is stored as 0 and the link
// stays up.
bool CTest23F::ReadIdentity(Identity* id)
{
    id->serial.clear();
    for (int k = 0; k < 16 && m_bLinkOk; ++k) id->serial.push_back(char(ReadByteOrFail()));
    int v0 = ReadByteOrFail(), v1 = ReadByteOrFail();
    // High byte first: bytes 1 and 4 give 260.
    id->version = v0 * 256 + v1;
    for (int& d : id->date) d = ReadByteOrFail();
    if (!m_bLinkOk) return false;
    for (int& c : id->check) {
        int b = m_port.ReadByteTimed(100);
        c = m_port.m_bTimedOut ? 0 : b;
    }
    return true;
}

// After the first timeout further calls return 0 at once, so a broken reply costs one wait, not
// one per byte. Since 0 is also a valid byte, callers must look at m_bLinkOk.
int CTest23F::ReadByteOrFail()
{
    if (!m_bLinkOk) return 0;
    m_port.m_bTimedOut = 0;
    int b = m_port.ReadByteTimed(CComPort::kBlockingReadLimitMs);
    if (m_port.m_bTimedOut) {
        m_bLinkOk = 0;
        return 0;
    }
    return b;
}

void CTest23F::RunSelfTest()
{
    // 1-4: the link, the calibration, the converters' 10 V range and the options.
    SetOutputRange(1);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    // A reply cut short or too late drops the link anywhere below; the user is always told.
    const int shownBefore = m_nLinkFailuresShown;
    // Shows the box only if the failure counter has not moved since the start, so that a failure
    // already reported is not shown twice.
    auto linkLost = [&] {
        if (m_nLinkFailuresShown == shownBefore) ShowError(1);
        CurrentUi().SetCursor(m_hArrow);
    };
    // An offset of 0 with a scale of 1 is taken to mean that no calibration has been loaded yet.
    if (g_fAdcOff1 == 0 && g_fAdcFs1 == 1) {
        LoadCalibration();
        if (!m_bLinkOk) return linkLost();
    }
    SetAdcRanges(1, 1);
    if (!m_bLinkOk) return linkLost();
    UseCalibrationSet(true);
    ZeroDacs();
    switch (ReadOptions()) {
    case 0: ShowError(1); return;
    case 5: ShowError(3); return;
    case 6: ShowError(4); return;
    default: break;
    }
    CSelftest report;
    if (!MeasureSelfTest(report)) return linkLost();
    report.m_bHasChannel2 = m_iSecondChannel;
    report.m_bHasGalvanostat = m_iGalvanostat;
    CurrentUi().SetCursor(m_hArrow);
    if (m_bQuietPass) {
        // The brief layout's limits decide; a pass shows nothing.
        report.WriteReport();
        if (report.m_bAnalogOk) return;
        // A failed quiet pass turns into an ordinary one: the verdict is set back to 1 and the
        // report is shown.
        m_bQuietPass = 0;
        report.m_bAnalogOk = 1;
    }
    report.m_bDetailed = m_bDetailedReport;
    report.DoModal();
}

// Returns false as soon as a stage finds the link down, leaving r partly filled; the caller then
// shows no report.
bool CTest23F::MeasureSelfTest(CSelftest& r)
{
    // 5: everything to rest, cell off.
    CSelfTestProgress progress;
    progress.Stage(SelfTestStage::Rest);
    CurrentUi().SetCursor(m_hWait);
    FiltersOff();
    SetE1(0);
    SetE2(0);
    SetSensitivity(0);
    SetGainStages(0, 0, 0);
    SetEGainStages(0, 0, 0);
    SetSensitivity2(0);
    SetGain2Stages(0, 0, 0);
    ::Sleep(20);
    SendCommand(kCmdCellOff);
    ::Sleep(100);
    if (!m_bLinkOk) return false;

    // 6: identity.
    progress.Stage(SelfTestStage::Identity);
    SendCommand(kCmdIdentity);
    if (!m_bLinkOk) return false;
    Identity id;
    if (!ReadIdentity(&id)) return false;
    r.m_fRomVersion = float(id.version);
    r.m_iRomYear = id.Year();
    r.m_iRomMonth = id.Month();
    r.m_iRomDay = id.Day();
    r.m_iCheck[0] = id.check[0], r.m_iCheck[1] = id.check[1];

    // 7, 8: offsets with the input relays closed.
    progress.Stage(SelfTestStage::CurrentOffsets);
    SetSwitch93(1);
    SetSwitch92(1);
    // Sensitivities 4 to 6 get 150 ms to settle, 1 to 3 get 50 ms. Slot 0 of m_fOffset is not
    // written here.
    for (int k = 1; k <= 6 && m_bLinkOk; ++k) {
        SetSensitivity(k);
        ::Sleep(k > 3 ? 150 : 50);
        ReadAdc(1);
        r.m_fOffset[k] = m_fI1;
        Diagnose(Format(kDiagI1, k, double(m_fI1), double(m_fAdcOff1), double(m_fAdcFs1)), kDiagI1Caption);
    }
    SetSensitivity(1);
    SetSwitch93(0);
    SetSwitch92(0);
    ::Sleep(50);
    if (!m_bLinkOk) return false;
    if (m_iSecondChannel) {
        for (int k = 1; k <= 6 && m_bLinkOk; ++k) {
            SetSensitivity2(k);
            ::Sleep(k > 3 ? 150 : 50);
            ReadAdc(3);
            // The second channel follows the first in the same array: k = 1 to 6 goes to slots 7
            // to 12.
            r.m_fOffset[6 + k] = m_fI2;
            Diagnose(Format(kDiagI2, k + 1, double(m_fI2), double(m_fAdcOff2), double(m_fAdcFs2)), kDiagI2Caption);
        }
        if (!m_bLinkOk) return false;
    }

    // 9: potential offset.
    progress.Stage(SelfTestStage::PotentialOffset);
    // E1 and E2 have been at 0 since the rest stage, so the potential read here is the offset
    // itself.
    ReadAdc(2);
    if (!m_bLinkOk) return false;
    r.m_fEOffset = m_fE;
    Diagnose(Format(kDiagE, double(m_fE), double(m_fAdcOff2), double(m_fAdcFs2)), kDiagECaption);

    // 10: sensitivity scales.
    progress.Stage(SelfTestStage::Sensitivities);
    m_iFilter[0] = 2, m_iFilter[1] = 0, m_iFilter[2] = 2;
    SendCommand(kCmdFilters);
    for (const SensStep& step : kSensSteps) {
        SetSensitivity(step.sens);
        // Sensitivities 3, 2 and 1 carry -1 and so run on range 1, set by the step for sensitivity
        // 4; reordering the table would change that.
        if (step.range >= 0) SetOutputRange(step.range);
        if (step.sens == 1) SetGainStages(0, 1, 1);
        float a1 = 0, a2 = 0;
        ReadPair(step.e1a, step.e1b, step.sleepMs, &a1, &a2);
        // The test precedes each retry, so a first pair within the rail is kept, and at most two
        // more are read. Both retry pairs also span 0.008 V, so the divisor of 8 still holds.
        for (const auto& pair : kRetryPairs) {
            if (step.sens != 6 || (std::fabs(a1) <= kRail && std::fabs(a2) <= kRail)) break;
            ReadPair(pair[0], pair[1], step.sleepMs, &a1, &a2);
        }
        if (!m_bLinkOk) return false;
        if (step.sens == 1) a1 /= g_fSens1Scale, a2 /= g_fSens1Scale;
        float s = std::fabs(a2 - a1) / step.divisor;
        // This array counts from 0, unlike m_fOffset: sensitivity 6 goes to slot 5.
        r.m_fSens[step.sens - 1] = s;
        Diagnose(Format(step.box, double(a1), double(a2), double(s)), step.caption);
    }

    // 11: the gain stages of both paths, one at a time.
    progress.Stage(SelfTestStage::GainStages);
    SetSensitivity(3);
    for (int s = 0; s < 3; ++s) {
        int on[3] = {s == 0, s == 1, s == 2};
        SetGainStages(on[0], on[1], on[2]);
        SetEGainStages(on[0], on[1], on[2]);
        // The spans assume a tenfold stage: 0.001 to 0.251 V is a 0.25 V step and should read 2.5
        // V, the third stage's 0.5 V should read 5 V, and either gives a ratio of 1.
        float high = s == 2 ? 0.501f : 0.251f, span = s == 2 ? 5.0f : 2.5f;
        SetE1(0.001f);
        ::Sleep(100);
        ReadAdc(5);
        // One ReadAdc(5) supplies both current and potential; they are saved because the second
        // read overwrites them.
        float a1 = m_fI1, e1 = m_fE;
        SetE1(high);
        ::Sleep(100);
        ReadAdc(5);
        if (!m_bLinkOk) return false;
        float a2 = m_fI1, e2 = m_fE;
        r.m_fGain[s] = std::fabs(a2 - a1) / span;
        r.m_fEGain[s] = std::fabs(e2 - e1) / span;
        Diagnose(Format(kDiagGain[s], double(a1), double(a2), double(r.m_fGain[s]), double(e1), double(e2),
                        double(r.m_fEGain[s])),
                 kDiagGainCaption[s]);
    }
    SetGainStages(0, 0, 0);
    SetEGainStages(0, 0, 0);
    ::Sleep(10);

    // 12: the galvanostat reads a 2 V step of E2.
    if (m_iGalvanostat) {
        progress.Stage(SelfTestStage::Galvanostat);
        m_iGalvSens = m_iSens1;
        SendCommand(kCmdGalvanostat);
        SetSensitivity(3);
        SetGainStages(0, 0, 0);
        SetE1(0);
        SetE2(0);
        ReadAdc(1);
        float read1 = m_fI1;
        SetE2(2);
        ReadAdc(1);
        if (!m_bLinkOk) return false;
        // Subtracting the reading taken at E2 = 0 removes the offset, leaving the response to the
        // 2 V step alone.
        r.m_fGalvReading = m_fI1 - read1;
        Diagnose(Format(kDiagGalv, double(read1), double(m_fI1)), kDiagGalvCaption);
        SendCommand(kCmdPotentiostat);
    }

    // 13: leave the instrument at rest.
    SetE1(0);
    SetE2(0);
    SetSensitivity(1);
    SetGainStages(0, 0, 0);
    m_iSelectChannel = 1;
    SendCommand(kCmdSelectInput);
    // Also catches a link lost during the closing commands, which are not checked one by one.
    return m_bLinkOk != 0;
}
