#pragma once
// The one list of parameter-block fields. Each entry:
//   X(name, type, group, sets, default, reset, refresh, copy)
// type    I = int32, F = float32
// sets    B = setup and data set, S = setup set only, D = data set only
// default the value a new document holds (0 where the field is left unset)
// reset   1 = SetDefaultParameters sets the setup field to its default
// refresh 1 = SetDefaultParameters copies the setup field into the data set
// copy    C = both copies move it, K = only data -> setup, N = neither copy moves it
// Entries are in setup-set order; data-only fields sit at their data-set place. The data
// set's own order (three fields moved) is derived in ParamFields.cpp.
// clang-format off
#define QEL_PARAM_FIELDS_G1(X) \
    X(Polarographic,            I, 1, B, 0, 0, 0, C) \
    X(FourElectrode,            I, 1, B, 0, 0, 0, C) \
    X(SourceExperiment,         I, 1, B, 0, 0, 0, C) \
    X(SourceIntDummy,           I, 1, B, 0, 0, 0, C) \
    X(SourceSimulation,         I, 1, B, 0, 0, 0, C) \
    X(SourceFit,                I, 1, B, 0, 0, 0, C) \
    X(GraphOptionFlag1,         I, 1, B, 0, 0, 0, C) \
    X(GraphOptionFlag2,         I, 1, B, 0, 0, 0, C) \
    X(ProcSmoothing,            I, 1, B, 0, 0, 0, C) \
    X(ProcDerivative1,          I, 1, B, 0, 0, 0, C) \
    X(ProcDerivative2,          I, 1, B, 0, 0, 0, C) \
    X(ProcDerivative3,          I, 1, B, 0, 0, 0, C) \
    X(ProcDerivative4,          I, 1, B, 0, 0, 0, C) \
    X(ProcDerivative5,          I, 1, B, 0, 0, 0, C) \
    X(ProcIntegration,          I, 1, B, 0, 0, 0, C) \
    X(ProcSemiIntegral,         I, 1, B, 0, 0, 0, C) \
    X(ProcSemiDerivative,       I, 1, B, 0, 0, 0, C) \
    X(ProcInterpolation,        I, 1, B, 0, 0, 0, C) \
    X(ProcBaseline,             I, 1, B, 0, 0, 0, C) \
    X(ProcPointRemoving,        I, 1, B, 0, 0, 0, C) \
    X(ProcPointModifying,       I, 1, B, 0, 0, 0, C) \
    X(ProcBackgroundSubtraction,I, 1, B, 0, 0, 0, C) \
    X(ProcSignalAveraging,      I, 1, B, 0, 0, 0, C) \
    X(ProcFourierSpectrum,      I, 1, B, 0, 0, 0, C) \
    X(ProcXMath,                I, 1, B, 0, 0, 0, C) \
    X(ProcYMath,                I, 1, B, 0, 0, 0, C) \
    X(StrippingMode,            I, 1, B, 0, 1, 0, C) \
    X(DepositionEOn,            I, 1, B, 0, 1, 0, C) \
    X(QuietEOn,                 I, 1, B, 0, 1, 0, C) \
    X(IrCompAuto,               I, 1, D, 0, 0, 0, N) \
    X(RdeRunOn,                 I, 1, D, 0, 0, 0, N) \
    X(PrecondOn,                I, 1, B, 0, 1, 0, C) \
    X(Precond2On,               I, 1, B, 0, 1, 0, C) \
    X(ImpFtMode,                I, 1, B, 0, 1, 0, C) \
    X(SecondElectrodeOn,        I, 1, B, 0, 1, 0, C) \
    X(SecondCurrentOn,          I, 1, B, 0, 1, 0, C) \
    X(SecondChannelData,        I, 1, B, 0, 0, 0, C) \
    X(Electrode1On,             I, 1, B, 1, 1, 0, C) \
    X(Electrode2On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode3On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode4On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode5On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode6On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode7On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode8On,             I, 1, B, 0, 1, 0, C) \
    X(Electrode2Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode3Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode4Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode5Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode6Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode7Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode8Scan,           I, 1, B, 0, 1, 0, C) \
    X(Electrode2DiffScan,       I, 1, B, 0, 1, 0, C) \
    X(ChannelSwap,              I, 1, B, 0, 1, 0, C) \
    X(AuxInputOn,               I, 1, B, 0, 1, 0, C) \
    X(SpareFlag1,               I, 1, B, 0, 1, 0, C) \
    X(QcmOn,                    I, 1, B, 0, 1, 0, C) \
    X(DisplayFlag1,             I, 1, B, 0, 1, 0, C) \
    X(DisplayFlag2,             I, 1, B, 0, 0, 0, C) \
    X(AutoSensitivity,          I, 1, B, 0, 1, 0, C) \
    X(PlotCurveMode,            I, 1, B, 0, 0, 0, C) \
    X(ShowAllPoints,            I, 1, B, 0, 0, 0, C) \
    X(SetupFlagA,               I, 1, B, 0, 1, 0, C) \
    X(SetupFlagB,               I, 1, B, 0, 1, 0, C) \
    X(IndividualCells,          I, 1, B, 0, 1, 0, C) \
    X(AxisOptionFlag1,          I, 1, B, 0, 0, 0, C) \
    X(AxisOptionFlag2,          I, 1, B, 0, 0, 0, C) \
    X(AxisOptionFlag3,          I, 1, B, 0, 0, 0, C) \
    X(FullCycle,                I, 1, B, 0, 1, 0, C) \
    X(FinalEOn,                 I, 1, B, 0, 1, 0, C) \
    X(InitEAtCenter,            I, 1, B, 0, 1, 0, C) \
    X(ProbeEOn,                 I, 1, B, 0, 1, 0, C) \
    X(DisplayFlag3,             I, 1, B, 1, 0, 0, C) \
    X(DisplayFlag4,             I, 1, B, 1, 0, 0, C) \
    X(SpareFlag2,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag3,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag4,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag5,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag6,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag7,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag8,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag9,               I, 1, B, 0, 0, 0, C) \
    X(SpareFlag10,              I, 1, B, 1, 0, 0, C) \
    X(SpareFlag11,              I, 1, B, 0, 0, 0, C) \
    X(SpareFlag12,              I, 1, B, 0, 0, 0, C) \
    X(AxisReverseOption1,       I, 1, B, 0, 0, 0, C) \
    X(AxisReverseOption2,       I, 1, B, 0, 0, 0, C) \
    X(CurrentDensity,           I, 1, B, 0, 0, 0, C)

#define QEL_PARAM_FIELDS_G2(X) \
    X(TechniqueId,              I, 2, B, 0, 0, 0, C) \
    X(InstrumentModel,          I, 2, S, 2304, 0, 0, N) \
    X(DataModel,                I, 2, B, 2304, 0, 0, C) \
    X(ModelLetter,              I, 2, B, 6, 0, 0, C) \
    X(FileVersion,              I, 2, B, 29, 0, 0, N) \
    X(SensitivityIndex,         I, 2, B, 5, 1, 1, C) \
    X(SensitivityIndex2,        I, 2, B, 5, 1, 1, C) \
    X(SensitivityIndex3,        I, 2, B, 0, 0, 1, C) \
    X(SensitivityIndex4,        I, 2, B, 0, 0, 1, C) \
    X(Gain5,                    I, 2, B, 0, 0, 1, C) \
    X(Gain6,                    I, 2, B, 0, 0, 1, C) \
    X(Gain7,                    I, 2, B, 0, 0, 1, C) \
    X(Gain8,                    I, 2, B, 0, 0, 1, C) \
    X(NoiseMode,                I, 2, B, 0, 1, 1, C) \
    X(ImpMode,                  I, 2, B, 1, 1, 1, C) \
    X(HeaderSpare1,             I, 2, B, 0, 1, 1, C) \
    X(HeaderSpare2,             I, 2, B, 0, 1, 1, C) \
    X(HeaderSpare3,             I, 2, B, 0, 1, 1, C) \
    X(HeaderWord1,              I, 2, B, 1, 1, 1, C) \
    X(Filter1,                  I, 2, B, 0, 1, 1, C) \
    X(Filter2,                  I, 2, B, 0, 1, 1, C) \
    X(Filter3,                  I, 2, B, 0, 1, 1, C) \
    X(Filter4,                  I, 2, B, 0, 1, 1, C) \
    X(Filter5,                  I, 2, B, 0, 1, 1, C) \
    X(HeaderSpare4,             I, 2, B, 0, 1, 1, C) \
    X(BiasMode,                 I, 2, B, 0, 1, 0, C) \
    X(PointCount,               I, 2, B, 0, 1, 1, C) \
    X(PointCount2,              I, 2, B, 0, 1, 1, K) \
    X(SecondSetPointCount,      I, 2, B, 0, 1, 1, C) \
    X(ThirdSetPointCount,       I, 2, B, 0, 1, 1, C) \
    X(RunCountWord,             I, 2, B, 0, 1, 1, C) \
    X(DisplayFirstPoint,        I, 2, B, 0, 1, 1, C) \
    X(DisplayLastPoint,         I, 2, B, 0, 1, 1, C) \
    X(DateTime1,                I, 2, B, 0, 0, 0, C) \
    X(DateTime2,                I, 2, B, 0, 0, 0, C) \
    X(DateTime3,                I, 2, B, 0, 0, 0, C) \
    X(DateTime4,                I, 2, B, 0, 0, 0, C) \
    X(DateTime5,                I, 2, B, 0, 0, 0, C) \
    X(DateTime6,                I, 2, B, 0, 0, 0, C) \
    X(FtWord1,                  I, 2, B, 0, 1, 1, C) \
    X(FtWord2,                  I, 2, B, 0, 1, 1, C) \
    X(FtWord3,                  I, 2, B, 0, 1, 1, C) \
    X(SegmentSelect,            I, 2, B, 0, 1, 1, C) \
    X(MarkerWord1,              I, 2, B, 0, 1, 1, C) \
    X(MarkerWord2,              I, 2, B, 0, 1, 1, C) \
    X(MarkerWord3,              I, 2, B, 0, 1, 1, C) \
    X(MarkerWord4,              I, 2, B, 0, 1, 1, C) \
    X(PlotWord1,                I, 2, B, 0, 1, 1, C) \
    X(PlotWord2,                I, 2, B, 0, 1, 1, C) \
    X(ChannelDisplay,           I, 2, B, 0, 1, 1, C) \
    X(EndCurrentMode,           I, 2, B, 0, 1, 1, C) \
    X(ScanDirection,            I, 2, B, 0, 1, 1, C) \
    X(PositionerMode,           I, 2, B, 0, 1, 1, C) \
    X(RevScanSpeed,             I, 2, S, 0, 1, 0, N) \
    X(PeakWord1,                I, 2, B, 1, 1, 1, C) \
    X(PeakWord2,                I, 2, B, 1, 1, 1, C) \
    X(SpecialAnalysisWord,      I, 2, S, 0, 1, 0, N) \
    X(PeakShape,                I, 2, B, 1, 1, 1, C) \
    X(PeakWord3,                I, 2, B, 1, 0, 0, C) \
    X(PeakWordSetup,            I, 2, S, 18, 0, 0, N) \
    X(CurrentSwitchingPolarity, I, 2, B, 0, 1, 1, C) \
    X(LongMove,                 I, 2, B, 0, 1, 1, C) \
    X(ControlMode,              I, 2, B, 0, 1, 1, C) \
    X(HeaderWord2,              I, 2, B, 0, 1, 1, C) \
    X(HeaderWord3,              I, 2, B, 0, 1, 1, C) \
    X(HeaderWord4,              I, 2, B, 0, 1, 1, C) \
    X(HeaderWord5,              I, 2, B, 7, 1, 1, C) \
    X(HeaderWord6,              I, 2, B, 7, 1, 1, C) \
    X(PointsPerDecade10M,       I, 2, B, 12, 0, 1, C) \
    X(PointsPerDecade1M,        I, 2, B, 1, 1, 1, C) \
    X(PointsPerDecade100k,      I, 2, B, 1, 1, 1, C) \
    X(PointsPerDecade10k,       I, 2, B, 1, 1, 1, C) \
    X(PointsPerDecade1k,        I, 2, B, 1, 1, 1, C) \
    X(PointsPerDecade100,       I, 2, B, 1, 1, 1, C) \
    X(PointsPerDecade10,        I, 2, B, 1, 1, 1, C) \
    X(PointsPerDecade1,         I, 2, B, 0, 1, 1, C) \
    X(PointsPerDecade0_1,       I, 2, B, 0, 1, 1, C) \
    X(PointsPerDecade0_01,      I, 2, B, 0, 1, 1, C) \
    X(PointsPerDecade0_001,     I, 2, B, 0, 1, 1, C) \
    X(PointsPerDecade0_0001,    I, 2, B, 0, 1, 1, C) \
    X(HeaderWord7,              I, 2, B, 1, 1, 1, C) \
    X(IrCompMethod,             I, 2, D, 0, 0, 0, N) \
    X(ChannelSequence,          I, 2, S, 0, 1, 0, N)

#define QEL_PARAM_FIELDS_G3(X) \
    X(InitE,                    F, 3, B, 0, 1, 1, C) \
    X(InitE2,                   F, 3, B, 0, 1, 1, C) \
    X(E2d,                      F, 3, B, 0, 1, 1, C) \
    X(FinalE,                   F, 3, B, 0, 1, 1, C) \
    X(HighE,                    F, 3, B, 0, 1, 1, C) \
    X(LowE,                     F, 3, B, 0, 1, 1, C) \
    X(CenterE,                  F, 3, B, 0, 1, 1, C) \
    X(ScanRate,                 F, 3, B, 0.1, 1, 1, C) \
    X(IncrE,                    F, 3, B, 0.004, 1, 1, C) \
    X(InitPN,                   F, 3, B, 0, 1, 1, C) \
    X(SweepSegments,            F, 3, B, 2, 1, 1, C) \
    X(SweepSegments2,           F, 3, B, 2, 1, 0, C) \
    X(SampleInterval,           F, 3, B, 0.001, 1, 0, C) \
    X(RunResultValue,           F, 3, B, 0, 0, 0, K) \
    X(SampleInterval2,          F, 3, B, 0.001, 1, 1, C) \
    X(Sensitivity,              F, 3, B, 1e-6, 1, 1, C) \
    X(SensitivitySetup,         F, 3, S, 0, 0, 0, N) \
    X(Sensitivity2,             F, 3, B, 1e-6, 1, 1, C) \
    X(Sensitivity3,             F, 3, B, 1e-6, 1, 1, C) \
    X(Sensitivity4,             F, 3, B, 1e-6, 1, 1, C) \
    X(Sensitivity5,             F, 3, B, 1e-6, 1, 1, C) \
    X(Sensitivity6,             F, 3, B, 1e-6, 1, 1, C) \
    X(Sensitivity7,             F, 3, B, 1e-6, 1, 1, C) \
    X(Sensitivity8,             F, 3, B, 1e-6, 1, 1, C) \
    X(QuietTime,                F, 3, B, 2, 1, 1, C) \
    X(PulseWidth,               F, 3, B, 0.25, 1, 1, C) \
    X(PulseWidth2,              F, 3, B, 0.05, 1, 1, C) \
    X(Amplitude,                F, 3, B, 0.025, 1, 1, C) \
    X(SampleWidth,              F, 3, B, 0.02, 1, 1, C) \
    X(RunTime,                  F, 3, B, 400, 1, 1, C) \
    X(Period,                   F, 3, B, 0.2, 1, 1, C) \
    X(Frequency,                F, 3, B, 100, 1, 1, C) \
    X(Phase,                    F, 3, B, 0, 1, 0, C) \
    X(EndCurrentRatio,          F, 3, B, 0, 1, 1, C) \
    X(PreelectrolysisE,         F, 3, B, 0, 1, 1, C) \
    X(PreelectrolysisTime,      F, 3, B, 0, 1, 1, C) \
    X(ElectrolysisResult,       F, 3, B, 0, 1, 1, C) \
    X(LowFreq,                  F, 3, B, 0, 0, 1, C) \
    X(HighFreq,                 F, 3, B, 0, 0, 1, C) \
    X(FreqWord,                 F, 3, B, 0, 0, 1, C) \
    X(MeasTime,                 F, 3, B, 0, 0, 1, C) \
    X(Cycles10M,                F, 3, B, 0, 0, 1, C) \
    X(Cycles1M,                 F, 3, B, 0, 0, 1, C) \
    X(Cycles100K,               F, 3, B, 0, 0, 1, C) \
    X(Cycles10K,                F, 3, B, 0, 0, 1, C) \
    X(Cycles1K,                 F, 3, B, 0, 0, 1, C) \
    X(Cycles100,                F, 3, B, 0, 0, 1, C) \
    X(Cycles1,                  F, 3, B, 0, 0, 1, C) \
    X(Cycles2,                  F, 3, B, 0, 0, 1, C) \
    X(Cycles3,                  F, 3, B, 0, 0, 1, C) \
    X(Cycles4,                  F, 3, B, 0, 0, 1, C) \
    X(Cycles5,                  F, 3, B, 0, 0, 1, C) \
    X(Cycles6,                  F, 3, B, 0, 0, 1, C) \
    X(DepositionE,              F, 3, B, 0, 1, 1, C) \
    X(QuietE,                   F, 3, B, 0, 1, 1, C) \
    X(DepositionTime,           F, 3, B, 15, 1, 1, C) \
    X(RunValue1,                F, 3, B, 0, 1, 1, C) \
    X(RunValueSetup,            F, 3, S, 0, 1, 0, N) \
    X(RunValue2,                F, 3, B, 0, 1, 1, C) \
    X(RdeRate,                  F, 3, B, 0, 1, 1, C) \
    X(Current,                  F, 3, B, 0, 1, 1, C) \
    X(AnodicCurrent,            F, 3, B, 0, 1, 1, C) \
    X(HighEHoldTime,            F, 3, B, 0, 1, 1, C) \
    X(LowEHoldTime,             F, 3, B, 0, 1, 1, C) \
    X(G3Word1,                  F, 3, B, 100000, 1, 1, C) \
    X(RuCorr,                   F, 3, B, 0, 1, 1, C) \
    X(CdCorr,                   F, 3, B, 0, 1, 1, C) \
    X(PrecondE1,                F, 3, B, 0, 1, 1, C) \
    X(PrecondE2,                F, 3, B, 0, 1, 1, C) \
    X(PrecondE3,                F, 3, B, 0, 1, 1, C) \
    X(PrecondT1,                F, 3, B, 0, 1, 1, C) \
    X(PrecondT2,                F, 3, B, 0, 1, 1, C) \
    X(PrecondT3,                F, 3, B, 0, 1, 1, C) \
    X(PeakWidth,                F, 3, B, 0.5, 0, 0, C) \
    X(PeakParam2,               F, 3, B, 100, 0, 0, C) \
    X(PeakParam3,               F, 3, B, 1e-9, 0, 0, C) \
    X(PlotScale1,               F, 3, B, 1, 0, 0, C) \
    X(PlotScale2,               F, 3, B, 1, 0, 0, C) \
    X(RunValue3,                F, 3, B, 0, 0, 0, C) \
    X(ProbeE,                   F, 3, B, 0, 1, 1, C) \
    X(ProbeEOnValue,            F, 3, B, 0, 1, 1, C) \
    X(SubtE,                    F, 3, B, 0, 1, 1, C) \
    X(SubtEOnValue,             F, 3, B, 0, 1, 1, C) \
    X(PulseE,                   F, 3, B, 0, 1, 1, C) \
    X(PulseE2,                  F, 3, B, 0, 1, 1, C) \
    X(PulseT,                   F, 3, B, 0, 1, 1, C) \
    X(PulseT2,                  F, 3, B, 0, 1, 1, C) \
    X(Delay,                    F, 3, B, 0.1, 1, 1, C) \
    X(IncrDist,                 F, 3, B, 1, 1, 1, C) \
    X(IncrTime,                 F, 3, B, 0.04, 1, 1, C) \
    X(XDistance,                F, 3, B, 100, 1, 1, C) \
    X(YDistance,                F, 3, B, 100, 1, 1, C) \
    X(MaxIncr,                  F, 3, B, 1, 1, 1, C) \
    X(ProbeWord1,               F, 3, B, 5, 1, 1, C) \
    X(ProbeWord2,               F, 3, B, 0, 1, 1, C) \
    X(WithdrawDist,             F, 3, B, 50, 1, 0, C) \
    X(EndCurrentLevel,          F, 3, B, 0, 1, 0, C) \
    X(CurrentMax,               F, 3, B, 0.01, 1, 0, C) \
    X(TotalPoints,              F, 3, B, 1, 1, 0, C) \
    X(ProbeWord3,               F, 3, B, 1, 1, 1, C) \
    X(ProbeWord4,               F, 3, B, 1, 1, 1, C) \
    X(AuxAxisMinX,              F, 3, B, -0.1, 0, 0, C) \
    X(AuxAxisMaxX,              F, 3, B, 0.1, 0, 0, C) \
    X(AuxAxisMinY,              F, 3, B, -1e-6, 0, 0, C) \
    X(AuxAxisMaxY,              F, 3, B, 1e-6, 0, 0, C) \
    X(AuxAxisMinY2,             F, 3, B, -1e-6, 0, 0, C) \
    X(AuxAxisMaxY2,             F, 3, B, 1e-6, 0, 0, C) \
    X(ClockRate,                F, 3, B, 8e6, 0, 0, C) \
    X(G3Word2,                  F, 3, B, 0, 0, 0, C)

#define QEL_PARAM_FIELDS_G4(X) \
    X(IntTable1,  I, 4, B, 0, 1, 0, C) X(IntTable2,  I, 4, B, 0, 1, 0, C) \
    X(IntTable3,  I, 4, B, 0, 1, 0, C) X(IntTable4,  I, 4, B, 0, 1, 0, C) \
    X(IntTable5,  I, 4, B, 0, 1, 0, C) X(IntTable6,  I, 4, B, 0, 1, 0, C) \
    X(IntTable7,  I, 4, B, 0, 1, 0, C) X(IntTable8,  I, 4, B, 0, 1, 0, C) \
    X(IntTable9,  I, 4, B, 0, 1, 0, C) X(IntTable10, I, 4, B, 0, 1, 0, C) \
    X(IntTable11, I, 4, B, 0, 1, 0, C) X(IntTable12, I, 4, B, 0, 1, 0, C)

#define QEL_PARAM_FIELDS_G5(X) \
    X(StepE1,  F, 5, B, 0, 1, 0, C) X(StepE2,  F, 5, B, 0, 1, 0, C) \
    X(StepE3,  F, 5, B, 0, 1, 0, C) X(StepE4,  F, 5, B, 0, 1, 0, C) \
    X(StepE5,  F, 5, B, 0, 1, 0, C) X(StepE6,  F, 5, B, 0, 1, 0, C) \
    X(StepE7,  F, 5, B, 0, 1, 0, C) X(StepE8,  F, 5, B, 0, 1, 0, C) \
    X(StepE9,  F, 5, B, 0, 1, 0, C) X(StepE10, F, 5, B, 0, 1, 0, C) \
    X(StepE11, F, 5, B, 0, 1, 0, C) X(StepE12, F, 5, B, 0, 1, 0, C) \
    X(StepE13, F, 5, B, 0, 1, 0, C) X(StepE14, F, 5, B, 0, 1, 0, C) \
    X(StepE15, F, 5, B, 0, 1, 0, C) X(StepE16, F, 5, B, 0, 1, 0, C) \
    X(StepE17, F, 5, B, 0, 1, 0, C) X(StepE18, F, 5, B, 0, 1, 0, C) \
    X(StepE19, F, 5, B, 0, 1, 0, C) X(StepE20, F, 5, B, 0, 1, 0, C) \
    X(StepTime1, F, 5, B, 0, 1, 0, C)   X(StepTime2, F, 5, B, 0.1, 1, 0, C) \
    X(StepTime3, F, 5, B, 0.1, 1, 0, C) X(StepTime4, F, 5, B, 0, 1, 0, C) \
    X(StepTime5, F, 5, B, 0.1, 1, 0, C) X(StepTime6, F, 5, B, 0.1, 1, 0, C) \
    X(SweepInitE1, F, 5, B, 0, 1, 0, C) X(SweepInitE2, F, 5, B, 0, 1, 0, C) \
    X(SweepInitE3, F, 5, B, 0, 1, 0, C) X(SweepInitE4, F, 5, B, 0, 1, 0, C) \
    X(SweepInitE5, F, 5, B, 0, 1, 0, C) X(SweepInitE6, F, 5, B, 0, 1, 0, C) \
    X(SweepFinalE1, F, 5, B, 0, 1, 0, C) X(SweepFinalE2, F, 5, B, 0, 1, 0, C) \
    X(SweepFinalE3, F, 5, B, 0, 1, 0, C) X(SweepFinalE4, F, 5, B, 0, 1, 0, C) \
    X(SweepFinalE5, F, 5, B, 0, 1, 0, C) X(SweepFinalE6, F, 5, B, 0, 1, 0, C) \
    X(SweepRate1, F, 5, B, 0.1, 1, 0, C) X(SweepRate2, F, 5, B, 0.1, 1, 0, C) \
    X(SweepRate3, F, 5, B, 0.1, 1, 0, C) X(SweepRate4, F, 5, B, 0.1, 1, 0, C) \
    X(SweepRate5, F, 5, B, 0.1, 1, 0, C) X(SweepRate6, F, 5, B, 0.1, 1, 0, C)

#define QEL_PARAM_FIELDS(X) \
    QEL_PARAM_FIELDS_G1(X) QEL_PARAM_FIELDS_G2(X) QEL_PARAM_FIELDS_G3(X) \
    QEL_PARAM_FIELDS_G4(X) QEL_PARAM_FIELDS_G5(X)
// clang-format on
