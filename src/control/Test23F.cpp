#include "control/Test23F.h"

#include <cmath>

#include "control/CalibrationGlobals.h"
#include "control/ControlTexts.h"
#include "platform/Clock.h"

namespace {
constexpr int kCmdReadCalibration = 112;
constexpr int kCmdOptions = 63;
constexpr int kDacGainAddress = 84;
constexpr int kCalibrationWords = 38;
}  // namespace

CTest23F::CTest23F()
{
    for (float& g : g_fFtGain) g = 1;
    for (float& p : g_fFtPhase) p = 0;
}

void CTest23F::WriteWord(int value)
{
    m_port.WriteByte(value & 0xFF);
    m_port.WriteByte((value >> 8) & 0xFF);
}

void CTest23F::WriteByte(int value)
{
    m_port.WriteByte(value & 0xFF);
}

void CTest23F::SendCommand(int command)
{
    m_port.m_nModel = m_iModel;
    m_bLinkOk = m_port.Handshake();
    if (!m_bLinkOk) return;
    WriteWord(command);
    if (command == kCmdReadCalibration) {
        WriteWord(2);
        WriteWord(m_iCalAddr);
        WriteWord(m_iCalCount);
    } else if (command == kCmdOptions) {
        WriteWord(0);
    }
}

float CTest23F::ReadWord()
{
    m_port.m_bTimedOut = 0;
    int lo = m_port.ReadByte();
    int hi = m_port.m_bTimedOut ? 0 : m_port.ReadByte();
    if (m_port.m_bTimedOut) {
        m_bLinkOk = 0;
        return 0;
    }
    m_iLastLo = lo;
    m_iLastHi = hi;
    return float(hi * 256 + lo);
}

void CTest23F::ReadDacGainFactor()
{
    if (g_fDacGain == 1.0f) {
        ::Sleep(50);
        m_iCalAddr = kDacGainAddress;
        m_iCalCount = 4;
        SendCommand(kCmdReadCalibration);
        if (!m_bLinkOk) return;
        int b[4];
        for (int& v : b) {
            v = m_port.ReadByteTimed(100);
            if (m_port.m_bTimedOut) {
                m_bLinkOk = 0;
                return;
            }
        }
        if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF) return;
        double x = (double(b[3]) * 16777216.0 + b[2] * 65536.0 + b[1] * 256.0 + b[0]) / 32768 / 65536;
        g_fDacGain = (x < 0.98 || x > 1.02) ? 1.0f : float(x);
    }
    m_fRefVolts = 5 * g_fDacGain;
}

void CTest23F::LoadCalibration()
{
    ::Sleep(20);
    g_fDacGain = 1;
    ReadDacGainFactor();
    if (!m_bLinkOk) return;
    m_iCalAddr = 0;
    m_iCalCount = 2;
    SendCommand(kCmdReadCalibration);
    if (!m_bLinkOk) return;
    ReadWord();
    if (!m_bLinkOk) return;
    if (m_iLastLo == 0xFF && m_iLastHi == 0xFF) {
        MessageBeep(MB_ICONERROR);
        // The ADC calibration belongs to the service dialogs; either answer leaves the
        // values as they are.
        ShowMessage(ControlText::kNoCalibration, ControlText::kCaptionError, MB_OKCANCEL | MB_ICONQUESTION);
        return;
    }
    m_iCalCount = 2 * kCalibrationWords;
    SendCommand(kCmdReadCalibration);
    if (!m_bLinkOk) return;
    int w[kCalibrationWords];
    for (int& v : w) {
        v = int(ReadWord());
        if (!m_bLinkOk) return;  // a short reply changes nothing
    }
    float* offsets[4] = {&g_fAdcOff1, &g_fAdcOff2, &g_fAdcOff1Lo, &g_fAdcOff2Lo};
    float* factors[6] = {&g_fAdcFs1, &g_fAdcFs2, &g_fAdcFs1Lo, &g_fAdcFs2Lo, &g_fSens1Scale, &g_fCcCap};
    for (int i = 0; i < 4; ++i) *offsets[i] = float(w[i] - 32768) / 32768;
    for (int i = 0; i < 6; ++i) *factors[i] = float(w[4 + i]) / 32768;
    for (int i = 0; i < 4; ++i) g_fDacScale[i] = float(w[10 + i]) / 32768;
    for (int i = 0; i < 12; ++i) g_fFtGain[i] = float(w[14 + i]) / 30000;
    for (int i = 0; i < 12; ++i) g_fFtPhase[i] = float(w[26 + i] - 32768) / 1000;
    if (std::fabs(g_fAdcOff1) > m_fOffsetLimit) g_fAdcOff1 = 0;
    if (std::fabs(g_fAdcOff2) > m_fOffsetLimit) g_fAdcOff2 = 0;
    if (g_fAdcFs1 > m_fScaleMax || g_fAdcFs1 < m_fScaleMin) g_fAdcFs1 = 1;
    if (g_fAdcFs2 > m_fScaleMax || g_fAdcFs2 < m_fScaleMin) g_fAdcFs2 = 1;
    if (double(g_fCcCap) > 1.15 || double(g_fCcCap) < 0.85) g_fCcCap = 1;
}
