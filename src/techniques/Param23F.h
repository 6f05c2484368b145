#pragma once

// The transfer record that carries one technique's parameters between the document's setup
// set and the technique's parameter dialog, and that the pre-run checks work on. Built on the
// caller's stack for one command; owns nothing, keeps nothing.
class CParam23F {
public:
    CParam23F() = default;
    virtual ~CParam23F() = default;
    CParam23F(const CParam23F&) = default;
    CParam23F& operator=(const CParam23F&) = default;

    // Picks the technique's dialog, runs it, checks the result: 1 accepted (or no dialog for
    // the id), 0 cancelled.
    int EditTechniqueParams();
    // Puts the parameters onto the grids and orders the run loops expect; may warn.
    void CheckParams();
    // A sensitivity value onto its decade, with the matching index.
    void SnapSensitivity();
    void SnapSecondSensitivity();
    // Warning box for code 1..26 (any other code: an empty text).
    void ShowWarning(int code);

    int AltDialogs = 0;
    int SecondElectrodeOn = 0;
    int SecondCurrentOn = 0;
    int SecondChannelData = 0;
    int Electrode2Scan = 0;
    int Electrode2DiffScan = 0;
    int ProbeEOn = 0;
    int ExternalTrigger = 0;
    int AutoSensitivity = 0;
    int InitEAtCenter = 0;
    int ReturnToOrigin = 0;
    int ProbeOptionFlag = 0;
    int ChannelSwap = 0;
    int PacMode = 0;
    int FinalEOn = 0;
    int AuxInputOn = 0;
    int SpcOutput = 0;
    int FullCycle = 0;
    int IntDummyCell = 0;
    int SimulationOn = 1;
    // Manual impedance sensitivity per band, 1M - 3M Hz first: 0 automatic, c >= 1 means
    // 10^-(c-1) A/V. Element 2 is also the sensitivity choice of IMPT and IMPE.
    int ImpSensitivity[12] = {};
    int PointsPerDecade1 = 1;
    int PointsPerDecade0_1 = 1;
    int PointsPerDecade0_01 = 1;
    int PointsPerDecade0_001 = 1;
    int PointsPerDecade0_0001 = 1;
    int PointsPerDecade10 = 1;
    int PointsPerDecade100 = 1;
    int PointsPerDecade1k = 1;
    int PointsPerDecade10k = 1;
    int PointsPerDecade100k = 1;
    int PointsPerDecade1M = 1;
    int PointsPerDecade10M = 1;
    int InstrumentModel = 2600;
    int ScalesDuringRun = 3;
    int NoiseMode = 0;
    int BiasMode = 0;
    int LongMove = 0;
    int ControlMode = 0;
    int HeaderWord2 = 0;
    int ScanDirection = 0;
    int EndCurrentMode = 0;
    int PositionerMode = 0;
    int RevScanSpeed = 0;
    int RunCountWord = 4096;
    int SensitivityIndex3 = 0;
    int SensitivityIndex4 = 0;
    int Gain5 = 0;
    int Gain6 = 0;
    int ChannelDisplay = 0;
    int ImpMode = 0;
    int TechniqueId = 0;
    int SensitivityIndex = 4;
    int SensitivityIndex2 = 4;
    float InitE = 0;
    float FinalE = 0;
    float HighE = 0;
    float LowE = 0;
    float E2d = 0;
    float ScanRate = 0.1f;
    float IncrE = 0.004f;
    float InitPN = 0;
    float SweepSegments = 2;
    float SweepSegments2 = 2;
    float SampleInterval = 0.001f;
    float SampleInterval2 = 0.001f;
    float Sensitivity = 1e-6f;
    float Sensitivity2 = 1e-6f;
    float QuietTime = 2;
    float PulseWidth = 0.25f;
    float PulseWidth2 = 0.25f;
    float SampleWidth = 0.0167f;
    float RunTime = 400;
    float Period = 0.2f;
    float Amplitude = 0.025f;
    float Frequency = 100;
    float Phase = 0;
    float EndCurrentRatio = 0;
    float PreelectrolysisE = 0;
    float PreelectrolysisTime = 0;
    float LowFreq = 1;
    float HighFreq = 10000;
    float FreqWord = 10;
    float MeasTime = 1;
    float Cycles10M = 1;
    float Cycles1M = 1;
    float Cycles100K = 1;
    float Cycles10K = 1;
    float Cycles1K = 1;
    float Cycles100 = 1;
    float Cycles1 = 10;
    float Cycles2 = 5;
    float Cycles3 = 2;
    float Cycles4 = 1;
    float Cycles5 = 1;
    float Cycles6 = 1;
    float DepositionE = 0;
    float DepositionTime = 0;
    float Current = 0;
    float AnodicCurrent = 0;
    float RdeRate = 0;
    float StepE1 = 0, StepE2 = 0, StepE3 = 0, StepE4 = 0, StepE5 = 0, StepE6 = 0;
    float StepTime1 = 100, StepTime2 = 100, StepTime3 = 100, StepTime4 = 100, StepTime5 = 100,
          StepTime6 = 100;
    float SweepInitE1 = 0, SweepInitE2 = 0, SweepInitE3 = 0, SweepInitE4 = 0, SweepInitE5 = 0,
          SweepInitE6 = 0;
    float SweepFinalE1 = 0, SweepFinalE2 = 0, SweepFinalE3 = 0, SweepFinalE4 = 0, SweepFinalE5 = 0,
          SweepFinalE6 = 0;
    float SweepRate1 = 0, SweepRate2 = 0, SweepRate3 = 0, SweepRate4 = 0, SweepRate5 = 0,
          SweepRate6 = 0;
    float ProbeE = 0;
    float ProbeEOnValue = 0;
    float SubtE = 0;
    float SubtEOnValue = 0;
    float PulseE = 0;
    float PulseE2 = 0;
    float PulseT = 0;
    float PulseT2 = 0;
    float Delay = 0;
    float IncrDist = 0;
    float IncrTime = 0;
    float XDistance = 0;
    float YDistance = 0;
    float MaxIncr = 0.5f;
    float WithdrawDist = 50;
    float EndCurrentLevel = 0;
    float CurrentMax = 0;
    float TotalPoints = 5;
    float G3Word1 = 100000;
    float ProbeEOffset1 = 0;
    float ProbeEOffset2 = 0;
    int SetupFlagA = 0;
    int SetupFlagB = 0;
    int ZeroFileLoaded = 0;
    int CurrentSwitchingPolarity = 0;
};

class CEcDoc;

// Setup/Parameters' transfers between the document and the record. Load copies every
// mirrored value in (the second-electrode difference values too, so that a record stored
// back without a dialog changes nothing); Store copies back every value that is not in-only.
void LoadParamRecord(const CEcDoc& doc, CParam23F& rec);
void StoreParamRecord(const CParam23F& rec, CEcDoc& doc);
