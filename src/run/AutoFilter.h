#pragma once

// Chooses, from a technique's parameters, the current ranges with their extra gain stages
// and the automatic value of each filter setting. A plain value object: fill the inputs,
// call the choice operations, read the outputs. Filter indexes: 0 automatic, 1 none, 2..8
// the cut-off frequencies from the highest to the lowest.
class CAutoFilter {
public:
    int m_bAutoSensitivity = 0;
    int m_bProbeOption = 0;
    int m_nTechnique = 0;
    int m_nSensIndex = 0;
    int m_nSensIndex2 = 0;
    int m_nProbeModeA = 0;
    int m_nProbeModeB = 0;
    int m_nFilter2 = 0;
    int m_nManualC = 0;
    int m_nFilter4 = 0;
    int m_nGainStage = 0;
    // Nothing computes the second gain stage before Filter 4 tests it; it stays 0, so an
    // automatic Filter 4 is "None" with stage 0.
    int m_nGainStage2 = 0;
    int m_nAccessoryCode = 0;
    int m_nRange = 0;
    int m_bStageA = 0, m_bStageB = 0, m_bStageC = 0;
    int m_nSpare1 = 0;
    int m_bFilterOn = 1;
    int m_nFilterWord2 = 0;
    int m_nRange2 = 0;
    int m_bStage2A = 0, m_bStage2B = 0, m_bStage2C = 0;
    float m_fScanRate = 0.1f;
    float m_fScanRate39 = 0.1f;
    float m_fPulseWidth = 0.05f;
    float m_fPulseWidth39 = 0.05f;
    float m_fSampleWidth = 0.0167f;
    float m_fPeriod = 0.2f;
    float m_fFrequency = 50;
    float m_fSampleInterval = 0.1f;
    float m_fSampleInterval39 = 0.1f;
    float m_fSampleInterval2 = 0.1f;
    float m_fRunTime = 400;
    float m_fIncrTime = 0.01f;
    int m_nSpare2 = 0;
    float m_fStepTime2 = 0, m_fStepTime3 = 0, m_fStepTime4 = 0, m_fStepTime5 = 0,
          m_fStepTime6 = 0;

    void Choose();
    int TimeScaleExponent() const;
    int SweepFilterIndex() const;   // Filter 1, automatic
    int FilterIndexA();             // Filter 2, automatic; sets m_nGainStage
    int GainStage();                // Filter 2 set by hand; sets m_nGainStage
    int BaseFilterIndex() const;    // Filter 3, automatic
    int FilterIndexB();             // Filter 4, automatic
    int SecondFilterIndex();        // Filter 4 set by hand
    int ProbeFilterIndex() const;   // Filter 5, automatic
    int FilterIndexC();
    int ThirdFilterIndex();
    int FilterIndexD() const;

    // trunc(log10(x)), trunc(log10(x) + 0.999) and trunc(log10(x) + 0.0001); 0 for a
    // non-positive or non-finite x, results kept within +-30.
    static int TruncLog10(double x);
    static int Up(float x);
    static int Dn(float x);

private:
    // Which automatic index StartIndex starts: Filter 2's (FilterIndexA), Filter 4's
    // (FilterIndexB) or the one of the other filter dialogs (FilterIndexC).
    enum class StartFor { Filter2, Filter4, OtherDialogs };
    int StartIndex(StartFor v) const;
    float StepScale() const;     // s of techniques 18 and 19
    float SmallestStep() const;  // s of technique 20
    void ApplyGainStage(int& index);
};
