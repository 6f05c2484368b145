// The panel's unattended checks: the repeated self test, the second channel against a
// 1 kOhm dummy, the model search with the identity, the model edit and the port.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "control/ControlTexts.h"
#include "control/ModelTables.h"
#include "control/Test23F.h"
#include "control/Test23FCommands.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkRetry.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/RepetitiveRunDialogs.h"

using namespace ControlText;
using namespace HardwareCommand;

namespace {
// Volts; a reading beyond this in either direction counts as saturated, while exactly 9.45 is
// still accepted. Only the 1M step looks at it.
constexpr float kRail = 9.45f;
constexpr size_t kMaxCandidates = 500;

// One step of the second-channel check: index (-1: unchanged), gain stage (-1: unchanged), the two E bias
// values, the wait, the divisor, the accepted ratios (inclusive), box text and caption.
// clang-format off
struct Ch2Row { int index; int stage; float a, b; uint32_t sleepMs; float divisor, lo, hi; const char* box; const char* caption; };
// The divisor is the voltage change expected from the dummy. In the 1M row the bias moves by 4 mV,
// which drives 4 uA through 1 kOhm and gives 4 V, so a good channel yields s = 1. Row order
// matters: -1 keeps what an earlier row set, so "Gain 1" and "Gain 2" run at the index that "Gain
// 0" selected.
constexpr Ch2Row kCh2Steps[] = {
    {5, -1, -0.0041f, -0.0001f, 200, 4,    0.75f,  1.24f,  "4V: A1=%.4f  A2=%.4f  s=%.3f   ",  "Sens Rf=1M"},
    {4, -1, 0.0001f,  0.0401f,  100, 4,    0.95f,  1.05f,  "4V: A1=%.4f  A2=%.4f  s=%.3f  ",   "Sens Rf=100K"},
    {3, -1, 0.0001f,  0.4001f,  100, 4,    0.975f, 1.025f, "4V: A1=%.4f  A2=%.4f  s=%.3f  ",   "Sens Rf=10K"},
    {2, -1, 0,        2,        100, 2,    0.99f,  1.01f,  "2V: A1=%.4f  A2=%.4f  s=%.3f  ",   "Sens Rf=1K"},
    {1, -1, 0,        2,        100, 0.2f, 0.95f,  1.05f,  "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100"},
    {0, 2,  0,        2,        100, 0.2f, 0.65f,  1.35f,  "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10"},
    {2, 0,  0.001f,   0.501f,   100, 5,    0.99f,  1.01f,  "5V: A1=%.4f  A2=%.4f  g=%.4f  ",   "Gain 0"},
    {-1, 1, 0.001f,   0.501f,   100, 5,    0.99f,  1.01f,  "5V: A1=%.4f  A2=%.4f  g=%.4f  ",   "Gain 1"},
    {-1, 2, 0.001f,   0.501f,   100, 5,    0.99f,  1.01f,  "5V: A1=%.4f  A2=%.4f  g=%.4f  ",   "Gain 2"},
};
// Other bias pairs for the 1M step when an amplifier offset drives it to the rail. Both keep the 4
// mV difference, so the divisor and limits still hold.
constexpr float kCh2Retry[2][2] = {{-0.002f, 0.002f}, {0.0001f, 0.0041f}};
// clang-format on

bool Listed(const int* first, const int* last, int model)
{
    // Zero is refused before the search, so a zero entry in a table cannot match.
    return model != 0 && std::find(first, last, model) != last;
}
}  // namespace

void CTest23F::OnRepetitiveTest()
{
    if (!UpdateData(true)) return;
    UpdateModelFlags();
    m_port.m_nModel = m_iModel;
    m_bLinkOk = HandshakeWithRetries(m_port);
    if (!LinkOrError()) return;
    ::Sleep(100);
    // RunSelfTest returns nothing; a failed value is known here only because it clears this flag.
    m_bQuietPass = 1;
    int i = 0;
    for (; i < m_iTimes; ++i) {
        RunSelfTest();
        if (!m_bQuietPass) {
            // A failure in the third run has i = 2, so the box gets 2 completed runs and 3 as the
            // failing one.
            ShowMessage(Format(kRepeatFailed, i, i + 1), kCaptionInform, MB_OK);
            return;
        }
        // No wait follows the last run. After the first run i is 0 and the prompt announces run 2.
        if (m_iDelay > 0 && i < m_iTimes - 1) {
            CMrunPrm1 prompt;
            prompt.m_nNextRun = i + 2;
            prompt.m_nInterval = prompt.m_nRemaining = m_iDelay;
            prompt.m_nTotal = m_iTimes;
            if (prompt.DoModal() == IDCANCEL) break;  // a cancelled wait counts as a success
        }
    }
    // A cancel leaves i at the run just finished, so i + 1 runs are reported. A full loop leaves i
    // equal to m_iTimes, and the minimum keeps the count from going one too high.
    ShowMessage(Format(kRepeatOk, std::min(i + 1, m_iTimes)), kCaptionInform, MB_OK);
}

void CTest23F::ReadCh2Pair(float a, float b, uint32_t sleepMs, float* first, float* second)
{
    SetEBias(a);
    ::Sleep(sleepMs);
    // Channel 3 delivers its result in m_fI2, which the next read overwrites, so each value is
    // copied out at once.
    ReadAdc(3);
    *first = m_fI2;
    SetEBias(b);
    ::Sleep(sleepMs);
    ReadAdc(3);
    *second = m_fI2;
}

void CTest23F::OnTestCh2()
{
    if (!m_iSecondChannel) return;
    if (ShowMessage(kCh2Question, kCaptionInfo, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return;
    SetOutputRange(1);
    // The range command also shows whether the link is alive before the cell and the switches are
    // touched.
    if (!LinkOrError()) return;
    ZeroDacs();
    CurrentUi().SetCursor(m_hWait);
    FiltersOff();
    LoadCalibrationIfNeeded();
    SetAdcRanges(1, 1);
    // One check covers both the calibration load and the range command; the wait cursor has to be
    // undone on this way out.
    if (!m_bLinkOk) {
        CurrentUi().SetCursor(m_hArrow);
        return;
    }
    // The range list on the panel must follow the 10 V range just sent, as must the calibration
    // set chosen below.
    m_iAdcRangeSel = 0;
    UpdateData(false);
    UseCalibrationSet(true);
    SetSensitivity(0);
    SetGainStages(0, 0, 0);
    SetSensitivity2(0);
    SetGain2Stages(0, 0, 0);
    ::Sleep(20);
    SetSwitch93(1);
    SetSwitch92(1);
    SetSwitch94(1);
    bool passed = true;
    for (const auto& step : kCh2Steps) {
        if (step.index >= 0) SetSensitivity2(step.index);
        // Turns the stage number into three flags of which one is set: stage 1 becomes 0, 1, 0.
        if (step.stage >= 0) SetGain2Stages(step.stage == 0, step.stage == 1, step.stage == 2);
        float a1 = 0, a2 = 0;
        ReadCh2Pair(step.a, step.b, step.sleepMs, &a1, &a2);
        for (const auto& pair : kCh2Retry) {
            // Tested before each retry, so a pair within the rail ends the loop and every other
            // row leaves it at once. If both retries saturate, the last pair is judged as it is.
            if (step.index != 5 || (std::fabs(a1) <= kRail && std::fabs(a2) <= kRail)) break;
            ReadCh2Pair(pair[0], pair[1], step.sleepMs, &a1, &a2);
        }
        if (!m_bLinkOk) break;
        float s = std::fabs(a2 - a1) / step.divisor;
        // Written as a negated range so that a NaN fails too. Readings of 0.01 and 5.03 in a gain
        // row give 5.02 / 5 = 1.004, which passes.
        if (!(s >= step.lo && s <= step.hi)) {
            passed = false;
            ShowMessage(Format(step.box, double(a1), double(a2), double(s)), step.caption, MB_OK);
        }
    }
    // Reached after a failed step or a lost link as well, so the bias and the cell are not left on
    // by an early end of the loop.
    SetEBias(0);
    SetGain2Stages(0, 0, 0);
    ::Sleep(10);
    SendCommand(kCmdCellOff);
    ::Sleep(10);
    m_iSelectChannel = 0;
    SendCommand(kCmdSelectInput);
    CurrentUi().SetCursor(m_hArrow);
    // A lost link leaves the loop with passed still true, hence the second condition.
    if (passed && m_bLinkOk) ShowMessage(kCh2Ok, kCh2Caption, MB_OK);
}

void CTest23F::OnFindModel()
{
    if (!UpdateData(true)) return;
    m_port.m_nModel = m_iModel;
    // The model typed in the panel is tried first; the candidates are tried only if it gets no
    // answer and the scan box is ticked.
    if (!m_port.Handshake()) {
        if (!m_bScanModel) return;
        CurrentUi().SetCursor(m_hWait);
        bool found = false;
        // The search ends at the table's end, at the limit or at a zero entry, whichever comes
        // first.
        for (size_t k = 0; k < std::size(kCandidateModels) && k < kMaxCandidates && kCandidateModels[k]; ++k) {
            m_port.m_nModel = kCandidateModels[k];
            if (m_port.Handshake()) {
                m_iModel = kCandidateModels[k];
                found = true;
                break;
            }
        }
        if (!found) {
            ShowError(2);
            CurrentUi().SetCursor(m_hArrow);
            return;
        }
    }
    SendCommand(kCmdIdentity);
    if (!LinkOrError()) return;
    Identity id;
    if (!ReadIdentity(&id)) {
        ShowError(1);
        CurrentUi().SetCursor(m_hArrow);
        return;
    }
    // The cast keeps characters above 127 from showing as negative numbers; an empty serial gives
    // 0.
    const int last = id.serial.empty() ? 0 : (unsigned char)id.serial.back();
    ShowMessage(Format(kIdentityBox, double(m_iModel), id.serial.c_str(), last, id.version / 100, id.version % 100,
                       id.Month(), id.Day(), id.Year(), id.check[1], id.check[0]),
                kCaptionInform, MB_OK);
    g_fDacGain = 1;
    ReadDacGainFactor();
    UpdateData(false);
    CurrentUi().SetCursor(m_hArrow);
}

void CTest23F::OnChangeModel()
{
    if (!UpdateData(true)) return;
    g_fAdcOff1 = 0;  // the next operation that needs the calibration loads it again
    // Both flags are recomputed from the tables, so a model in neither list loses both.
    m_iSecondChannel = Listed(std::begin(kSecondChannelModels), std::end(kSecondChannelModels), m_iModel);
    m_iGalvanostat = Listed(std::begin(kGalvanostatModels), std::end(kGalvanostatModels), m_iModel);
}

void CTest23F::OnSetComPort()
{
    if (!UpdateData(true)) return;
    g_bLinkOK = 0;
    // The list counts from 0 and ports from 1: entry 2 is COM 3.
    g_nComPort = m_iPortSel + 1;
    if (m_port.Open()) ShowMessage(kPortChanged, kCaptionInform, MB_OK);
}
