#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "control/CalibrationBlock.h"
#include "link/ComPort.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"

// The hardware-test object: the "Hardware Test" service panel, and without a window the
// service object the run engine, the self test and the calibration use: its own link, its
// command sender, the setters that send one command each, the converter readings and the
// calibration block. Reads are bounded: a reply that does not come counts as a failed link
// and leaves the calibration values as they were.
class CSelftest;

class CTest23F : public Dialog {
public:
    static constexpr int kIdd = 893;
    CTest23F();

    int m_iModel = 2360;
    CComPort m_port;
    int m_bLinkOk = 0;
    int m_nLinkFailuresShown = 0;  // "link failed" boxes shown, so a failure is told once
    CursorKind m_hArrow = CursorKind::Arrow;
    CursorKind m_hWait = CursorKind::Wait;
    int m_iCalAddr = 1;
    int m_iCalCount = 0;
    int m_iLastLo = 0, m_iLastHi = 0;
    float m_fAdcRange1 = 10, m_fAdcRange2 = 10;
    float m_fAdcOff1 = 0, m_fAdcOff2 = 0;
    float m_fAdcFs1 = 1, m_fAdcFs2 = 1;
    float m_fOffsetLimit = 0.12f;
    float m_fScaleMax = 1.1f;
    float m_fScaleMin = 0.9f;
    float m_fRefVolts = 5.0f;
    int m_iOutputRange = 0;
    float m_fI1 = 0, m_fE = 0, m_fI2 = 0, m_fExt = 0;
    int m_iGalvanostat = 0, m_iSecondChannel = 0;
    int m_iLineFreq = 60;
    int m_bAdcTestOk = 0;
    int m_bFtOk = 0;
    CalibrationBlock m_cal;  // what the calibration measures before anything is committed
    int m_bCalibrating = 0;  // no calibration load from inside the calibration
    float m_fRe[2048] = {}, m_fIm[2048] = {};
    float m_fRefRe[12] = {}, m_fRefIm[12] = {};

    // The words the command table sends (what the setters last set).
    int m_iSens1 = 0, m_iSens2 = 0, m_iGalvSens = 0;
    int m_iE1Code = 32768, m_iE2Code = 32768, m_iEBiasCode = 32768, m_iIBiasCode = 32768;
    int m_iIrCode = 0, m_iRdeCode = 32768;
    int m_iFilter[3] = {0, 0, 0};
    int m_iFilter2[2] = {0, 0};
    int m_iAdcChannel = 1, m_iAdcAverages = 50000;
    int m_iGain[3] = {0, 0, 0}, m_iGain2[3] = {0, 0, 0}, m_iEGain[3] = {0, 0, 0};
    int m_iAdcFlag[2] = {1, 1};
    int m_iSelectChannel = 0;
    int m_iSineWords[3] = {0, 0, 0};         // command 23
    int m_iSine[7] = {0, 0, 0, 0, 0, 0, 0};  // command 98
    int m_iLoop[5] = {0, 0, 0, 0, 0};        // command 90
    int m_iSwitch[5] = {0, 0, 0, 0, 0};      // commands 91..95
    int m_iInputMode = 0;
    int m_iTrim[3] = {0, 0, 0};              // command 113: DAC, sub-function, value
    int m_iWord58 = 0, m_iWord77 = 0, m_iWord102 = 0, m_iWord143 = 0;
    // Timer words of command 103 and of the acquisition block.
    int m_iReload = 0, m_iStage = 0;
    uint32_t m_uExtra = 0;
    // Acquisition block words (commands 52, 56).
    uint32_t m_uBlockCount = 0;
    int m_iBlockPoints = 0, m_iBlockWord19 = 0, m_iBlockMode = 0;
    float m_fBlockWord25 = 0;
    int m_iBlockSettings[3] = {0, 0, 0};

    void SendCommand(int command);
    void WriteWord(int value);
    void WriteByte(int value);
    float ReadWord();  // hi * 256 + lo; a missing byte clears m_bLinkOk
    float ReadLong();  // four bytes, little-endian; a missing byte clears m_bLinkOk
    void ReadDacGainFactor();
    void LoadCalibration();

    void SetSensitivity(int k);
    void SetSensitivity2(int k);
    void SetOutputRange(int r);
    void SetAdcRanges(int a, int b);
    void SetE1(float volts);
    void SetE2(float volts);
    void SetEBias(float volts);
    void SetIBias(float volts);
    void SetIrLevel(float volts);
    void SetRdeSpeed(float volts);
    void ZeroDacs();
    // Both channels' filters off, and a moment for the relays.
    void FiltersOff();
    void SetGainStages(int a, int b, int c);
    void SetGain2Stages(int a, int b, int c);
    void SetEGainStages(int a, int b, int c);
    void SetInputMode(int a, int b, int c, int d);
    void SetSwitch91(int x);
    void SetSwitch92(int x);
    void SetSwitch93(int x);
    void SetSwitch94(int x);

    int E1Code(float volts);
    int DacCode(float volts) const;           // E2, E bias, i bias, rotator speed
    static int IrLevelCode(float volts);

    int ReadOptions();  // 0 no link, 1 nothing attached, else the option byte + 2
    void ReadAdc(int channel);
    void ShowError(int code);
    void UpdateModelFlags();

    // ADC calibration: measures into a scratch set, writes the block, and only once the
    // instrument confirmed the write takes the values written.
    void CalibrateAdc();
    void MeasureAdcCalibration();
    void MeasureFtCalibration();
    void SetTimeBase(float seconds);
    // The multi-sine checks of one component from its potential and reference bins.
    static void FtComponent(float pRe, float pIm, float rRe, float rIm, float* gain, float* phase, int* ok);

    // The self test: measures every circuit on the internal test path and shows the report
    // (in quiet mode only when a value fails). A link lost midway ends it without a report.
    void RunSelfTest();
    int m_bDetailedReport = 0;  // the report lists every value
    int m_bQuietPass = 0;       // repetitive test: no report while all pass; cleared on a fail
    int m_bDiagnose = 0;        // each raw reading in a box

    // The offsets and factors ReadAdc uses: the 10 V set or the 3 V set.
    void UseCalibrationSet(bool tenVolt);

    // ---- the panel ----
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    // Handlers; each reads the panel first and does nothing when a value is refused.
    void OnCellOn();
    void OnCellOff();
    void OnSetDacs();
    void OnSetPositioner();
    void OnReadAdc();
    void OnSetFilters();
    void OnSetSens1();
    void OnSetSens2();
    void OnSetESens();
    void OnSetCellMode();
    void OnOutputRange();
    void OnStabCap();
    void OnAdcRange();
    void OnSetSine();
    void OnReadOffset();
    void OnAdjustOffset();
    void OnReadFs();
    void OnAdjustFs();
    void OnAdcOffset();
    void OnSelfTest();
    void OnRepetitiveTest();
    void OnTestCh2();
    void OnFindModel();
    void OnChangeModel();  // the Model edit changed
    void OnSetComPort();
    void OnClosedLoop();
    void OnMotor();
    void WriteTrims();
    static int OffsetTrimByte(float volts);     // two's complement byte of -v / 38.13 uV
    static int FullScaleTrimByte(float volts);  // 6-bit two's complement of (10 - v) / 152.59 uV
    void SetSine(float frequency, float amplitude);  // command 98

    // Panel values (volts unless noted).
    float m_fE1 = 0, m_fEBiasSet = 0, m_fE2Set = 0, m_fIBiasSet = 0, m_fIrSet = 0, m_fRdeSet = 0;
    float m_fPosition[4] = {0, 0, 0, 0};  // X, Y, Z, U
    int m_iCellMode = 0;                  // potentiostat, bipotentiostat, galvanostat
    int m_bApplyOffset = 1, m_bShowVolts = 1;
    int m_bScanModel = 0;
    int m_iEFilter = 0, m_iRc1 = 0, m_iSig1 = 0, m_iRc2 = 0, m_iSig2 = 0;
    int m_iSensSel = 0, m_iSens2Sel = 0;
    int m_iGainSel[3] = {0, 0, 0}, m_iGain2Sel[3] = {0, 0, 0}, m_iEGainSel[3] = {0, 0, 0};
    int m_iAdcRangeSel = 0, m_iStabCap = 0;
    int m_iTrimDac = 0;
    float m_fOffsetTrim = 0, m_fFullScale = 10;
    int m_iTrimOffset[4] = {0, 0, 0, 0}, m_iTrimFullScale[4] = {0, 0, 0, 0};
    float m_fSineFreq = 1000, m_fSineAmp = 0;
    int m_iTimes = 10, m_iDelay = 10;
    int m_iPortSel = 0;
    float m_fCcE1 = 0, m_fCcTime = 0;  // the CC Test group has no function
    std::string m_strI1, m_strI2, m_strRef, m_strExt;
    bool m_bLoopPresent = false;  // the closed-loop controller answered

private:
    bool MeasureSelfTest(CSelftest& report);  // false when the link was lost
    void ReadPair(float a, float b, uint32_t sleepMs, float* first, float* second);
    int ReadByteOrFail();  // one reply byte within the read limit; a time-out is a lost link
    void Diagnose(const std::string& text, const char* caption);
    // Command 111 and its exchange; true once the instrument stored the bytes.
    bool WriteMemory(int address, const std::vector<uint8_t>& bytes);
    struct Identity {
        std::string serial;
        int version = 0;
        int date[6] = {};  // year, month, day as two decimal digits each
        int check[2] = {};
        int Year() const { return 2000 + 10 * date[0] + date[1]; }
        int Month() const { return 10 * date[2] + date[3]; }
        int Day() const { return 10 * date[4] + date[5]; }
    };
    bool ReadIdentity(Identity* id);  // after command 62; false when the link was lost
    bool LinkOrError();               // m_bLinkOk, else error 1
    bool ClosedLoopPresent();
    bool LoadCalibrationIfNeeded();   // false when the link is down afterwards
    void ReadCh2Pair(float a, float b, uint32_t sleepMs, float* first, float* second);
    void AddControls();
    int AwaitByte(int expected, uint32_t ms);
    double SumVolts(double sum, float range, float off, float fs) const;
    void SetSwitch(int index, int x, int sleepMs);
    float AdcVolts(double sum, int adc) const;
};
