#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "positioners/PanelLink.h"

// "Hardware Test" of the two-potential series: the outputs set by hand, the three inputs
// read, the identity, the port, the three calibration records (DAC, sensitivity, ADC) and
// the self tests. Without a window it is the service object that loads the series'
// calibration for its cell dialog. Its corrections are the series' own process-wide values
// (SeriesCalibration.h), never the selected series' live calibration.
class CTest29C : public Dialog {
public:
    static constexpr int kIdd = 1900;
    CTest29C();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    // Panel members.
    int m_iSens1 = 0, m_iSens2 = 0;
    int m_iModel = 2942;
    float m_fDac1 = 0, m_fDac2 = 0;
    int m_iFilter1 = 0, m_iFilter2 = 0;
    int m_bAdcOffset = 1, m_bAdcVolt = 1, m_bDiagnose = 0;
    int m_iComPortIndex = 0;
    int m_iDacAdjust = 0;  // 0 E1, 1 E2, 2 RDE
    float m_fFullScale = 0, m_fOffset = 0, m_fRde = 0;
    int m_bCalibrated = 1;
    int m_nTimes = 10, m_nDelay = 10;
    std::string m_strI1, m_strI2, m_strE;  // read-outs

    // State.
    PanelLink m_link;
    int m_bLinkOk = 0;
    int m_bTwoChannel = 0;
    int m_bRepetitive = 0, m_bDetailedReport = 0;
    int m_aiReply[4] = {0, 0, 0, 0};
    int m_aiStore[20];  // the ADC record as it is measured, 255 until then

    // The sender's parameter words, as last set.
    int m_iDac1Code = 32768, m_iDac2Code = 32768, m_iRdeCode = 32768;
    int m_iDac1OffsetCode = 32768, m_iDac2OffsetCode = 32768, m_iRdeOffsetCode = 0;
    int m_iDac1GainCode = 32768, m_iDac2GainCode = 32768, m_iRdeGainCode = 32768;
    int m_iCmd80Value = 0;
    int m_iSensWord1 = 0, m_iSensWord2 = 0;
    int m_iSampleCount = 1;
    int m_iRecordAddress = 0, m_iByteCount = 0;
    int m_iInputSelector = 0;  // command 9: 0 current channel 2, 1 potential
    int m_iFilterWord[2] = {0, 0};
    int m_iWord91 = 0, m_iWord92 = 0, m_iWord93 = 0, m_iWord94 = 0;

    static constexpr double kDacVoltsPerCount = 5.0 / 32768;
    static constexpr int kSamples = 20000;  // 0.1 s of 5 us conversions

    // ---- the sender (Hardware Test) ----
    void SendCommand(int command);
    void SetSens1(int index);
    void SetSens2(int index);
    void SetWord91(int w);
    void SetWord92(int w);
    void SetWord93(int w);
    void SetWord94(int w);
    void SetDac1(float volts, bool calibrated);
    void SetDac2(float volts, bool calibrated);
    void SetRde(float volts, bool calibrated);
    void ZeroDacs();  // both potentials to 0 V calibrated; "Link failed." when the link is down
    int ReadWordReply();
    // Four bytes, low first; a reply that does not come clears m_bLinkOk and gives 0.
    double ReadSumReply();
    void CheckTwoChannel();
    void ShowError(int code);

    // Output codes, saturated to 0..65535.
    static int PotentialCode(float volts, bool calibrated, int output);
    static int RdeCode(float volts, bool calibrated);
    // Converter volts of a sum over n samples.
    static double SumVolts(double sum, int samples = kSamples);

    void OnCellOn();
    void OnCellOff();
    void OnSetSens();
    void OnSetFilters();
    void OnSetDacs();
    void OnRead();
    void OnFindModel();
    void OnSetComPort();

    // ---- calibration records ----
    // Each returns false when the link failed (nothing read).
    bool LoadDacCalibration();
    bool LoadAdcCalibration();
    bool LoadSensCalibration();
    void OnAdcOffset();
    void CalibrateAdcOffsets();
    void CalibrateSensitivity();
    void OnReadOffset();
    void OnAdjustOffset();
    void OnReadFullScale();
    void OnAdjustFullScale();

    // ---- self tests ----
    struct SelfTestResult {
        float offset1[7] = {}, offset2[7] = {};  // index 1..6
        float scale[7] = {};
        float eoff = 0;
        int firmware = 0, year = 0, month = 0, day = 0, check[2] = {0, 0};
    };
    void OnSelfTest();
    void RunSelfTest();
    void OnRepetitiveTest();
    void OnTestChannel2();
    // False when a value lies outside the repetitive test's limits.
    static bool WithinLimits(const SelfTestResult& r, bool twoChannel);
    SelfTestResult m_last;  // the last self test's values

private:
    // Record read-back through command 112; false when the link failed or a byte is missing.
    bool ReadRecord(int address, int count, std::vector<uint8_t>& out);
    // Store through the calibration exchange; true once the instrument confirmed it.
    bool StoreRecord(int address, const std::vector<uint8_t>& bytes);
    // The dialog's values taken, the model handshaken; false ("Link failed." shown) when it
    // did not answer.
    bool Connect();
    // Both potentials at 0 V calibrated, the calibrations loaded and channel 1 at the first
    // sensitivity; false when the link failed.
    bool StartCalibrated();
    double ReadChannel1();                 // command 7, converter volts
    double ReadInput(int selector);        // command 9
    void SetFilters(int a, int b);
    void ShowInfo(const std::string& text, const char* caption);
    float AdjustOutput() const;
};
