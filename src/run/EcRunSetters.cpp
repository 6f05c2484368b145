/*
 * Puts settings on the instrument by command number. The setters store their arguments in member
 * words, call SendCommand, which builds the frame from those words, and then wait, with Sleep for
 * short pauses or PumpedWait for many of the longer ones. The store must therefore come before the
 * send. Stored words outlive the call, and several go out again inside the larger run frames. The
 * switch functions further down also keep on/off flags so that a repeated request sends nothing.
 */
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "run/EcRun.h"
#include "catalogue/TechniqueId.h"

void CEcRun::SetPotentials(float e1, float e2)
{
    SetInitialPotential(e1);
    SetSecondPotential(e2);
}

void CEcRun::SetInitialPotential(float e)
{
    Cmd3Word = PotentialCode(e);
    SendCommand(3);
    Sleep(2);
}

// PotentialCode32 leaves its result in Cmd4Word and Cmd4WordFrac instead of returning it, so it
// has to run before the send.
void CEcRun::SetSecondPotential(float e)
{
    PotentialCode32(e);
    SendCommand(4);
    Sleep(2);
}

// The sign travels twice: 0.2 is coded as -0.2 and BiasSign goes out as 0 in the same frame.
void CEcRun::SetBiasNegative(float e)
{
    SetBiasCode(-e);
    BiasSign = 0;
    SendCommand(5);
    Sleep(2);
}

void CEcRun::SetBiasPositive(float e)
{
    SetBiasCode(e);
    BiasSign = 1;
    SendCommand(5);
    Sleep(2);
}

void CEcRun::SetPotential11(float e)
{
    SetCode11(e);
    SendCommand(11);
    Sleep(2);
}

void CEcRun::SetValue57(float x)
{
    SetCode57(x);
    SendCommand(57);
    Sleep(2);
}

void CEcRun::SetSwitches6(int a, int b, int c)
{
    Switch6Words[0] = a;
    Switch6Words[1] = b;
    Switch6Words[2] = c;
    SendCommand(6);
    PumpedWait(10);
}

// Shares Switch6Words with command 6 and leaves the middle word as it was. Only the second frame
// gets the long wait.
void CEcRun::SetPositioner116And118(int a, int c)
{
    Switch6Words[0] = a;
    Switch6Words[2] = c;
    SendCommand(116);
    Sleep(5);
    SendCommand(118);
    PumpedWait(100);
}

void CEcRun::SetPositioner116(int a)
{
    Switch6Words[0] = a;
    SendCommand(116);
    PumpedWait(100);
}

void CEcRun::SetPositioner117(int b)
{
    Switch6Words[1] = b;
    SendCommand(117);
    PumpedWait(100);
}

void CEcRun::SetPositioner118(int c)
{
    Switch6Words[2] = c;
    SendCommand(118);
    PumpedWait(100);
}

void CEcRun::SetPositioner126(int a, int b)
{
    Cmd126Words[0] = a;
    Cmd126Words[1] = b;
    SendCommand(126);
    PumpedWait(100);
}

void CEcRun::SetSensitivity(int code)
{
    SensitivityCode = code;
    SendCommand(0);
    Sleep(18);
}

void CEcRun::SetRange121(int a)
{
    Range121Word = a;
    SendCommand(121);
    Sleep(10);
}

void CEcRun::SetRange123(int a, int b, int c)
{
    Range123Words[0] = a;
    Range123Words[1] = b;
    Range123Words[2] = c;
    SendCommand(123);
    Sleep(100);
}

// The instrument gets the temporary words while the members keep the run's own. SendCommand has
// built its frame by the time it returns, so restoring straight after it is enough; without that,
// the next run block would carry the temporary values.
void CEcRun::SetRange8Temp(int a, int b, int c)
{
    int32_t saved[3] = {Range8Words[0], Range8Words[1], Range8Words[2]};
    Range8Words[0] = a;
    Range8Words[1] = b;
    Range8Words[2] = c;
    SendCommand(8);
    std::copy(saved, saved + 3, Range8Words);
    Sleep(5);
}

void CEcRun::SetRange122(int a, int b, int c)
{
    Range122Words[0] = a;
    Range122Words[1] = b;
    Range122Words[2] = c;
    SendCommand(122);
    Sleep(5);
}

// Packs four fields into one word: a=3, b=1, c=0, d=1 gives 3+16+64 = 83. They stay apart only
// while a is 0 to 15 and b and c are 0 or 1.
void CEcRun::SetMode120(int a, int b, int c, int d)
{
    Mode120Word = a + 16 * b + 32 * c + 64 * d;
    SendCommand(120);
    Sleep(5);
}

void CEcRun::SetRelay91(int on) { Relay91Word = on; SendCommand(91); Sleep(3); }
void CEcRun::SetRelay92(int on) { Relay92Word = on; SendCommand(92); Sleep(3); }
void CEcRun::SetRelay93(int on) { Relay93Word = on; SendCommand(93); Sleep(3); }
void CEcRun::SetRelay94(int on) { Relay94Word = on; SendCommand(94); Sleep(3); }
void CEcRun::SetRelay95(int on) { Relay95Word = on; SendCommand(95); Sleep(3); }
void CEcRun::SetSwitch86(int on) { Switch86Word = on; SendCommand(86); Sleep(3); }
void CEcRun::SetSwitch87(int on) { Switch87Word = on; SendCommand(87); Sleep(3); }

// Resolution is in volts per code: index 2 with a scale of 1 gives 0.65535/32768, about 0.00002.
// An index outside 0 to 5 is still stored and sent, but the previous resolution stays.
void CEcRun::SetOutputRange(int index)
{
    OutputRangeIndex = index;
    SendCommand(74);
    Sleep(5);
    switch (index) {
    case 0: PotentialResolution = 0.0002f; break;
    case 1: PotentialResolution = 0.0001f; break;
    case 2: PotentialResolution = float(g_fDacScale[0] * 0.65535f) / 32768; break;
    case 3: PotentialResolution = float(g_fDacScale[1] * 0.1f) / 32768; break;
    case 4: PotentialResolution = float(g_fDacScale[2] * 0.05f) / 32768; break;
    case 5: PotentialResolution = float(g_fDacScale[3] * 0.01f) / 32768; break;
    default: break;
    }
}

// The two channels choose their range independently, full scale 10 or 3, each with its own
// calibration. Only the first channel's gain is negated, so its voltages come out inverted and
// CurrentFromVolts has to account for that.
void CEcRun::SetPotentialRange(int a, int b)
{
    PotentialRangeFlags[0] = a;
    PotentialRangeFlags[1] = b;
    SendCommand(9);
    Sleep(10);
    if (a) {
        AdcFullScale = 10;
        AdcOffset = g_fAdcOff1;
        AdcGain = -g_fAdcFs1;
    } else {
        AdcFullScale = 3;
        AdcOffset = g_fAdcOff1Lo;
        AdcGain = -g_fAdcFs1Lo;
    }
    if (b) {
        AdcFullScale2 = 10;
        AdcOffset2 = g_fAdcOff2;
        AdcGain2 = g_fAdcFs2;
    } else {
        AdcFullScale2 = 3;
        AdcOffset2 = g_fAdcOff2Lo;
        AdcGain2 = g_fAdcFs2Lo;
    }
}

// A fresh engine starts with PurgeIsOn at 1, so this sends nothing until PurgeOff has run once.
void CEcRun::PurgeOn()
{
    if (PurgeIsOn != 0) return;
    SendCommand(31);
    PurgeIsOn = 1;
    PumpedWait(100);
}

void CEcRun::PurgeOff()
{
    if (PurgeIsOn != 1) return;
    SendCommand(32);
    PurgeIsOn = 0;
    PumpedWait(100);
}

void CEcRun::StirOn()
{
    if (StirIsOn != 0) return;
    SendCommand(33);
    StirIsOn = 1;
    PumpedWait(100);
}

void CEcRun::StirOff()
{
    if (StirIsOn != 1) return;
    SendCommand(34);
    StirIsOn = 0;
    PumpedWait(100);
}

void CEcRun::RotatorOn()
{
    float k = g_fDacGain * 1.02564f;
    double code = double(RdeRate) * 32767 / 10000 / double(k) + 32768;
    // Zero rate over zero gain is NaN, which clamp would let through to an undefined integer
    // conversion. With k = 1, a rate of 1000 gives 36044.7, cut to 36044.
    if (std::isnan(code)) code = 32768;
    RotatorWord = int32_t(std::trunc(std::clamp(code, 0.0, 65535.0)));
    SendCommand(84);
    g_bRotatorOn = 1;
    Sleep(2);
}

void CEcRun::RotatorOff()
{
    if (!g_bRotatorOn) return;
    RotatorWord = 0x8000;
    SendCommand(84);
    g_bRotatorOn = 0;
    Sleep(2);
}

void CEcRun::Knock()
{
    if (g_bSpectrometerOn) return;
    SendCommand(35);
    PumpedWait(100);
}

// CellOnBetweenRuns overrides every path here, including the call from CellOn.
void CEcRun::CellOff()
{
    if (CellOnBetweenRuns) return;
    if (TechniqueId == TechniqueId::ProbeScan && ControlMode == 1) {
        SetRelay91(0);
        SetRelay93(0);
        return;
    }
    SendCommand(1);
    Sleep(17);
}

void CEcRun::CellOn()
{
    if (IntDummyCell) {
        CellOff();
        return;
    }
    if (FourElectrodeMode) SetRelay95(1);
    Sleep(1);
    // The swapped channel is connected through relays instead of command 2, with 94 closed last
    // after a pause.
    if (ChannelSwap) {
        SetRelay93(1);
        SetRelay92(1);
        Sleep(10);
        SetRelay94(1);
    } else {
        SendCommand(2);
        Sleep(17);
    }
    if (AccessoryCode == 2) {
        Sleep(2);
        SendCommand64();
    }
    Sleep(1);
}
