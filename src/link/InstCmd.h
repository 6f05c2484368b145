#pragma once
#include <cstdint>

#include "link/ComPort.h"

// Immediate commands outside a run: cell, purge, stir, knock, cell on at a potential, the
// rotating disk, the step-function generator, the options query and the test readings.
// A small value object: fill the few values a command needs, then send.
class CInstCmd {
public:
    CInstCmd();

    void CellOff();
    void CellOn();
    void PurgeOn();
    void PurgeOff();
    void StirOn();
    void StirOff();
    void Knock();
    void CellOnAtPotential();
    void CellOffAndZero();
    void RotatorOn();
    void RotatorOff();
    void StartStepFunctions();
    void StopStepFunctions();
    int QueryOptions();
    float ReadTestValueA();
    float ReadTestValueB();
    float ReadTestValueC();
    void SetPotentialCode(float e);
    void TimeBase(float seconds);
    float CurrentRangeFor(float current);
    void SendCommand(int number);
    void WriteWord(int w);
    static void BusyWaitTicks(int n);
    static void PumpedSleep(uint32_t ms);
    static void PumpMessages();
    static void SleepMs(float ms);

    // Code of a potential on the 16-bit outputs (command 4, 36, rotator).
    static int OutputCode(float volts);
    static int RotatorCode(float rpm);

    int m_bLinkOK = 0;
    int m_spare[6] = {0, 0, 0, 0, 0, 0};
    int m_bStirLevel = 0;
    int m_bCurrentSteps = 0;
    int m_nModel = 2300;
    CComPort m_port;
    int m_wOut1 = 0;
    int m_wOut2 = 0;
    int m_wCellOnWord = 0;
    int m_wRotator = 0;
    int m_wStep2 = 0, m_wStep3 = 0;
    int m_wTest[11] = {};
    int m_nTbMode = 0, m_nTbDivider = 1, m_nTbCount = 0;
    int m_nOutRange = 0;
    int m_bStep1Used = 0;
    int m_bCurrentWord = 0;
    int m_nCurrRange = 0;
    int m_nCurrRangeSent = 0;
    int m_wCyclesLo = 0, m_wCyclesHi = 0;
    int m_nStepMode[3] = {0, 0, 0};
    uint32_t m_nStepDivider[3] = {1, 1, 1};
    int m_nStepCount[3] = {0, 0, 0};
    float m_fCellOnE = 0;
    float m_fE1 = 0, m_fT1 = 0, m_fE2 = 0, m_fT2 = 0, m_fE3 = 0, m_fT3 = 0;
    float m_fCycles = 0;
    float m_fRotatorRpm = 0;

private:
    void Command(int number, int waitUnits);
    void StoreTimeBase(int slot, float seconds);
    float ReadTest(int kind);
};
