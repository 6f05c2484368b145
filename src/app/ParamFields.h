/*
 * Keeps one table of parameter rows from which other code is generated: each list macro takes
 * another macro's name as X and calls it once per row. Five group lists join in QEL_PARAM_FIELDS,
 * and a second, shorter list holds values whose source is a document member or a process-wide
 * setting. The column readers at the end paste a row's code letters onto a macro name, and the
 * macro so chosen writes a member declaration or nothing. Defining the lists produces no code by
 * itself; a changed row takes effect wherever a list is expanded, once that file is compiled
 * again.
 */
#pragma once
// The one list of parameter-block fields, and of the record member and engine field that
// carry each one. Each entry:
//   X(name, type, group, sets, default, reset, refresh, copy, rec, recName, recDef,
//     eng, engName, engDef)
// type    I = int32, F = float32
// sets    B = setup and data set, S = setup set only, D = data set only
// default the value a new document holds (0 where the field is left unset)
// reset   1 = SetDefaultParameters sets the setup field to its default
// refresh 1 = SetDefaultParameters copies the setup field into the data set
// copy    C = both copies move it, K = only data -> setup, N = neither copy moves it
// rec     the parameter record (CParam23F) member recName, default recDef:
//         R = loaded from and stored back to the setup set, L = loaded only, _ = none
// eng     the run engine (CEcRun) field engName: F = filled from the setup set before the
//         run, T = the run's value taken back into the setup set after it, FT = both,
//         _ = none. With a trailing a the engine declares engName itself (a table element
//         or a run result); otherwise it is declared from this row with the default engDef.
// The record's and the engine's defaults are their own and differ from the block's in places.
// HeaderWord1's engine copy is filled before a run although no loop of this instrument reads
// it: the engine's documented fill list names it.
// Adding a carried field is one row here: the record member, the mirror row, the engine
// field and its copies follow from it.
// Entries are in setup-set order; data-only fields sit at their data-set place. The data
// set's own order (three fields moved) is derived in ParamFields.cpp.
// clang-format off
#define QEL_PARAM_FIELDS_G1(X) \
    X(Polarographic,             I, 1, B, 0,      0, 0, C, _, _,                        _,       F,   Polarographic,            0) \
    X(FourElectrode,             I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SourceExperiment,          I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SourceIntDummy,            I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SourceSimulation,          I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SourceFit,                 I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(GraphOptionFlag1,          I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(GraphOptionFlag2,          I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcSmoothing,             I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcDerivative1,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcDerivative2,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcDerivative3,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcDerivative4,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcDerivative5,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcIntegration,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcSemiIntegral,          I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcSemiDerivative,        I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcInterpolation,         I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcBaseline,              I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcPointRemoving,         I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcPointModifying,        I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcBackgroundSubtraction, I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcSignalAveraging,       I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcFourierSpectrum,       I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcXMath,                 I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProcYMath,                 I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StrippingMode,             I, 1, B, 0,      1, 0, C, _, _,                        _,       F,   StrippingMode,            0) \
    X(DepositionEOn,             I, 1, B, 0,      1, 0, C, _, _,                        _,       F,   DepositionEOn,            0) \
    X(QuietEOn,                  I, 1, B, 0,      1, 0, C, _, _,                        _,       F,   QuietEOn,                 0) \
    X(IrCompAuto,                I, 1, D, 0,      0, 0, N, _, _,                        _,       _,   _,                        _) \
    X(RdeRunOn,                  I, 1, D, 0,      0, 0, N, _, _,                        _,       _,   _,                        _) \
    X(PrecondOn,                 I, 1, B, 0,      1, 0, C, _, _,                        _,       F,   PrecondOn,                0) \
    X(Precond2On,                I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ImpFtMode,                 I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SecondElectrodeOn,         I, 1, B, 0,      1, 0, C, R, SecondElectrodeOn,        0,       F,   SecondElectrodeOn,        0) \
    X(SecondCurrentOn,           I, 1, B, 0,      1, 0, C, R, SecondCurrentOn,          0,       F,   SecondCurrentOn,          0) \
    X(SecondChannelData,         I, 1, B, 0,      0, 0, C, R, SecondChannelData,        0,       FT,  SecondChannelData,        0) \
    X(Electrode1On,              I, 1, B, 1,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode2On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode3On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode4On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode5On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode6On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode7On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode8On,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode2Scan,            I, 1, B, 0,      1, 0, C, R, Electrode2Scan,           0,       F,   Electrode2Scan,           0) \
    X(Electrode3Scan,            I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode4Scan,            I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode5Scan,            I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode6Scan,            I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode7Scan,            I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode8Scan,            I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(Electrode2DiffScan,        I, 1, B, 0,      1, 0, C, R, Electrode2DiffScan,       0,       F,   Electrode2DiffScan,       0) \
    X(ChannelSwap,               I, 1, B, 0,      1, 0, C, L, ChannelSwap,              0,       F,   ChannelSwap,              0) \
    X(AuxInputOn,                I, 1, B, 0,      1, 0, C, R, AuxInputOn,               0,       FT,  AuxInputOn,               0) \
    X(SpareFlag1,                I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(QcmOn,                     I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DisplayFlag1,              I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DisplayFlag2,              I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AutoSensitivity,           I, 1, B, 0,      1, 0, C, R, AutoSensitivity,          0,       F,   AutoSensitivity,          0) \
    X(PlotCurveMode,             I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ShowAllPoints,             I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SetupFlagA,                I, 1, B, 0,      1, 0, C, R, SetupFlagA,               0,       F,   SetupFlagA,               0) \
    X(SetupFlagB,                I, 1, B, 0,      1, 0, C, R, SetupFlagB,               0,       F,   SetupFlagB,               0) \
    X(IndividualCells,           I, 1, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AxisOptionFlag1,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AxisOptionFlag2,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AxisOptionFlag3,           I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(FullCycle,                 I, 1, B, 0,      1, 0, C, R, FullCycle,                0,       F,   FullCycle,                0) \
    X(FinalEOn,                  I, 1, B, 0,      1, 0, C, R, FinalEOn,                 0,       F,   FinalEOn,                 0) \
    X(InitEAtCenter,             I, 1, B, 0,      1, 0, C, R, InitEAtCenter,            0,       F,   InitEAtCenter,            0) \
    X(ProbeEOn,                  I, 1, B, 0,      1, 0, C, R, ProbeEOn,                 0,       F,   ProbeEOn,                 0) \
    X(DisplayFlag3,              I, 1, B, 1,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DisplayFlag4,              I, 1, B, 1,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag2,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag3,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag4,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag5,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag6,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag7,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag8,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag9,                I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag10,               I, 1, B, 1,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag11,               I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(SpareFlag12,               I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AxisReverseOption1,        I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AxisReverseOption2,        I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(CurrentDensity,            I, 1, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _)

// Group 2 rows are all int32. Reset and refresh act separately: PointsPerDecade10M has 0 and 1, so
// SetDefaultParameters does not put its default of 12 into the setup set but still copies what is
// there to the data set, while BiasMode with 1 and 0 goes back to 0 in the setup set only.
// InstrumentModel has three unequal defaults, 2304 in the block, 2600 in the record and 2360 in
// the engine, so changing one leaves the others. PointCount2 moves only from data to setup, and
// its engine field has another name, SecondPartPointCount.
#define QEL_PARAM_FIELDS_G2(X) \
    X(TechniqueId,               I, 2, B, 0,      0, 0, C, L, TechniqueId,              0,       F,   TechniqueId,              0) \
    X(InstrumentModel,           I, 2, S, 2304,   0, 0, N, L, InstrumentModel,          2600,    F,   InstrumentModel,          2360) \
    X(DataModel,                 I, 2, B, 2304,   0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ModelLetter,               I, 2, B, 6,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(FileVersion,               I, 2, B, 29,     0, 0, N, _, _,                        _,       _,   _,                        _) \
    X(SensitivityIndex,          I, 2, B, 5,      1, 1, C, R, SensitivityIndex,         4,       F,   SensitivityIndex,         0) \
    X(SensitivityIndex2,         I, 2, B, 5,      1, 1, C, R, SensitivityIndex2,        4,       F,   SensitivityIndex2,        0) \
    X(SensitivityIndex3,         I, 2, B, 0,      0, 1, C, R, SensitivityIndex3,        0,       F,   SensitivityIndex3,        0) \
    X(SensitivityIndex4,         I, 2, B, 0,      0, 1, C, R, SensitivityIndex4,        0,       F,   SensitivityIndex4,        0) \
    X(Gain5,                     I, 2, B, 0,      0, 1, C, R, Gain5,                    0,       F,   Gain5,                    0) \
    X(Gain6,                     I, 2, B, 0,      0, 1, C, R, Gain6,                    0,       _,   _,                        _) \
    X(Gain7,                     I, 2, B, 0,      0, 1, C, _, _,                        _,       _,   _,                        _) \
    X(Gain8,                     I, 2, B, 0,      0, 1, C, _, _,                        _,       _,   _,                        _) \
    X(NoiseMode,                 I, 2, B, 0,      1, 1, C, R, NoiseMode,                0,       F,   NoiseMode,                0) \
    X(ImpMode,                   I, 2, B, 1,      1, 1, C, R, ImpMode,                  0,       F,   ImpMode,                  0) \
    X(HeaderSpare1,              I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(HeaderSpare2,              I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(HeaderSpare3,              I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(HeaderWord1,               I, 2, B, 1,      1, 1, C, _, _,                        _,       F,   HeaderWord1,              1) \
    X(Filter1,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       F,   Filter1,                  0) \
    X(Filter2,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       F,   Filter2,                  0) \
    X(Filter3,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       F,   Filter3,                  0) \
    X(Filter4,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       F,   Filter4,                  0) \
    X(Filter5,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       F,   Filter5,                  0) \
    X(HeaderSpare4,              I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(BiasMode,                  I, 2, B, 0,      1, 0, C, R, BiasMode,                 0,       F,   BiasMode,                 0) \
    X(PointCount,                I, 2, B, 0,      1, 1, C, _, _,                        _,       T,   PointCount,               0) \
    X(PointCount2,               I, 2, B, 0,      1, 1, K, _, _,                        _,       T,   SecondPartPointCount,     0) \
    X(SecondSetPointCount,       I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(ThirdSetPointCount,        I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(RunCountWord,              I, 2, B, 0,      1, 1, C, R, RunCountWord,             4096,    FT,  RunCountWord,             0) \
    X(DisplayFirstPoint,         I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(DisplayLastPoint,          I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(DateTime1,                 I, 2, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DateTime2,                 I, 2, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DateTime3,                 I, 2, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DateTime4,                 I, 2, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DateTime5,                 I, 2, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(DateTime6,                 I, 2, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(FtWord1,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(FtWord2,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(FtWord3,                   I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(SegmentSelect,             I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(MarkerWord1,               I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(MarkerWord2,               I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(MarkerWord3,               I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(MarkerWord4,               I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(PlotWord1,                 I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(PlotWord2,                 I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(ChannelDisplay,            I, 2, B, 0,      1, 1, C, R, ChannelDisplay,           0,       F,   ChannelDisplay,           0) \
    X(EndCurrentMode,            I, 2, B, 0,      1, 1, C, L, EndCurrentMode,           0,       F,   EndCurrentMode,           0) \
    X(ScanDirection,             I, 2, B, 0,      1, 1, C, L, ScanDirection,            0,       F,   ScanDirection,            0) \
    X(PositionerMode,            I, 2, B, 0,      1, 1, C, R, PositionerMode,           0,       F,   PositionerMode,           0) \
    X(RevScanSpeed,              I, 2, S, 0,      1, 0, N, R, RevScanSpeed,             0,       _,   _,                        _) \
    X(PeakWord1,                 I, 2, B, 1,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(PeakWord2,                 I, 2, B, 1,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(SpecialAnalysisWord,       I, 2, S, 0,      1, 0, N, _, _,                        _,       _,   _,                        _) \
    X(PeakShape,                 I, 2, B, 1,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(PeakWord3,                 I, 2, B, 1,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(PeakWordSetup,             I, 2, S, 18,     0, 0, N, _, _,                        _,       _,   _,                        _) \
    X(CurrentSwitchingPolarity,  I, 2, B, 0,      1, 1, C, R, CurrentSwitchingPolarity, 0,       F,   CurrentSwitchingPolarity, 0) \
    X(LongMove,                  I, 2, B, 0,      1, 1, C, R, LongMove,                 0,       F,   LongMove,                 0) \
    X(ControlMode,               I, 2, B, 0,      1, 1, C, R, ControlMode,              0,       F,   ControlMode,              0) \
    X(HeaderWord2,               I, 2, B, 0,      1, 1, C, R, HeaderWord2,              0,       F,   HeaderWord2,              0) \
    X(HeaderWord3,               I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(HeaderWord4,               I, 2, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(HeaderWord5,               I, 2, B, 7,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(HeaderWord6,               I, 2, B, 7,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(PointsPerDecade10M,        I, 2, B, 12,     0, 1, C, R, PointsPerDecade10M,       1,       F,   PointsPerDecade10M,       1) \
    X(PointsPerDecade1M,         I, 2, B, 1,      1, 1, C, R, PointsPerDecade1M,        1,       F,   PointsPerDecade1M,        1) \
    X(PointsPerDecade100k,       I, 2, B, 1,      1, 1, C, R, PointsPerDecade100k,      1,       F,   PointsPerDecade100k,      1) \
    X(PointsPerDecade10k,        I, 2, B, 1,      1, 1, C, R, PointsPerDecade10k,       1,       F,   PointsPerDecade10k,       1) \
    X(PointsPerDecade1k,         I, 2, B, 1,      1, 1, C, R, PointsPerDecade1k,        1,       F,   PointsPerDecade1k,        1) \
    X(PointsPerDecade100,        I, 2, B, 1,      1, 1, C, R, PointsPerDecade100,       1,       F,   PointsPerDecade100,       1) \
    X(PointsPerDecade10,         I, 2, B, 1,      1, 1, C, R, PointsPerDecade10,        1,       F,   PointsPerDecade10,        1) \
    X(PointsPerDecade1,          I, 2, B, 0,      1, 1, C, R, PointsPerDecade1,         1,       F,   PointsPerDecade1,         1) \
    X(PointsPerDecade0_1,        I, 2, B, 0,      1, 1, C, R, PointsPerDecade0_1,       1,       F,   PointsPerDecade0_1,       1) \
    X(PointsPerDecade0_01,       I, 2, B, 0,      1, 1, C, R, PointsPerDecade0_01,      1,       F,   PointsPerDecade0_01,      1) \
    X(PointsPerDecade0_001,      I, 2, B, 0,      1, 1, C, R, PointsPerDecade0_001,     1,       F,   PointsPerDecade0_001,     1) \
    X(PointsPerDecade0_0001,     I, 2, B, 0,      1, 1, C, R, PointsPerDecade0_0001,    1,       F,   PointsPerDecade0_0001,    1) \
    X(HeaderWord7,               I, 2, B, 1,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(IrCompMethod,              I, 2, D, 0,      0, 0, N, _, _,                        _,       _,   _,                        _) \
    X(ChannelSequence,           I, 2, S, 0,      1, 0, N, _, _,                        _,       _,   _,                        _)

// Group 3 rows are all float32, and a default changed in one column leaves the others as they
// were: PulseWidth2 starts at 0.05 in the block but at 0.25f in the record and the engine, and
// HighFreq at 0, 10000 and 100000. CenterE, RunResultValue, ElectrolysisResult and RunValue1 carry
// Ta, so they are not filled before a run and come back afterwards from engine fields with other
// names, OpenCircuitE for CenterE. SensitivitySetup and RunValueSetup exist in the setup set only;
// code generated for the data set has to pass over them by the sets column.
#define QEL_PARAM_FIELDS_G3(X) \
    X(InitE,                     F, 3, B, 0,      1, 1, C, R, InitE,                    0,       FT,  InitE,                    0) \
    X(InitE2,                    F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   InitE2,                   0) \
    X(E2d,                       F, 3, B, 0,      1, 1, C, R, E2d,                      0,       F,   E2d,                      0) \
    X(FinalE,                    F, 3, B, 0,      1, 1, C, R, FinalE,                   0,       FT,  FinalE,                   0) \
    X(HighE,                     F, 3, B, 0,      1, 1, C, R, HighE,                    0,       FT,  HighE,                    0) \
    X(LowE,                      F, 3, B, 0,      1, 1, C, R, LowE,                     0,       FT,  LowE,                     0) \
    X(CenterE,                   F, 3, B, 0,      1, 1, C, _, _,                        _,       Ta,  OpenCircuitE,             _) \
    X(ScanRate,                  F, 3, B, 0.1,    1, 1, C, R, ScanRate,                 0.1f,    FT,  ScanRate,                 0.1f) \
    X(IncrE,                     F, 3, B, 0.004,  1, 1, C, R, IncrE,                    0.004f,  FT,  IncrE,                    0.004f) \
    X(InitPN,                    F, 3, B, 0,      1, 1, C, R, InitPN,                   0,       FT,  InitPN,                   0) \
    X(SweepSegments,             F, 3, B, 2,      1, 1, C, R, SweepSegments,            2,       FT,  SweepSegments,            2) \
    X(SweepSegments2,            F, 3, B, 2,      1, 0, C, R, SweepSegments2,           2,       F,   SweepSegments2,           2) \
    X(SampleInterval,            F, 3, B, 0.001,  1, 0, C, R, SampleInterval,           0.001f,  FT,  SampleInterval,           0.001f) \
    X(RunResultValue,            F, 3, B, 0,      0, 0, K, _, _,                        _,       Ta,  PreRunResult,             _) \
    X(SampleInterval2,           F, 3, B, 0.001,  1, 1, C, R, SampleInterval2,          0.001f,  F,   SampleInterval2,          0.001f) \
    X(Sensitivity,               F, 3, B, 1e-6,   1, 1, C, R, Sensitivity,              1e-6f,   F,   Sensitivity,              1e-6f) \
    X(SensitivitySetup,          F, 3, S, 0,      0, 0, N, _, _,                        _,       _,   _,                        _) \
    X(Sensitivity2,              F, 3, B, 1e-6,   1, 1, C, R, Sensitivity2,             1e-6f,   F,   Sensitivity2,             1e-6f) \
    X(Sensitivity3,              F, 3, B, 1e-6,   1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(Sensitivity4,              F, 3, B, 1e-6,   1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(Sensitivity5,              F, 3, B, 1e-6,   1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(Sensitivity6,              F, 3, B, 1e-6,   1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(Sensitivity7,              F, 3, B, 1e-6,   1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(Sensitivity8,              F, 3, B, 1e-6,   1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(QuietTime,                 F, 3, B, 2,      1, 1, C, R, QuietTime,                2,       F,   QuietTime,                2) \
    X(PulseWidth,                F, 3, B, 0.25,   1, 1, C, R, PulseWidth,               0.25f,   FT,  PulseWidth,               0.25f) \
    X(PulseWidth2,               F, 3, B, 0.05,   1, 1, C, R, PulseWidth2,              0.25f,   FT,  PulseWidth2,              0.25f) \
    X(Amplitude,                 F, 3, B, 0.025,  1, 1, C, R, Amplitude,                0.025f,  FT,  Amplitude,                0.025f) \
    X(SampleWidth,               F, 3, B, 0.02,   1, 1, C, R, SampleWidth,              0.0167f, FT,  SampleWidth,              0.0167f) \
    X(RunTime,                   F, 3, B, 400,    1, 1, C, R, RunTime,                  400,     FT,  RunTime,                  400) \
    X(Period,                    F, 3, B, 0.2,    1, 1, C, R, Period,                   0.2f,    FT,  Period,                   0.2f) \
    X(Frequency,                 F, 3, B, 100,    1, 1, C, R, Frequency,                100,     FT,  Frequency,                100) \
    X(Phase,                     F, 3, B, 0,      1, 0, C, R, Phase,                    0,       F,   Phase,                    0) \
    X(EndCurrentRatio,           F, 3, B, 0,      1, 1, C, R, EndCurrentRatio,          0,       F,   EndCurrentRatio,          0) \
    X(PreelectrolysisE,          F, 3, B, 0,      1, 1, C, R, PreelectrolysisE,         0,       F,   PreelectrolysisE,         0) \
    X(PreelectrolysisTime,       F, 3, B, 0,      1, 1, C, R, PreelectrolysisTime,      0,       F,   PreelectrolysisTime,      0) \
    X(ElectrolysisResult,        F, 3, B, 0,      1, 1, C, _, _,                        _,       Ta,  BeCharge,                 _) \
    X(LowFreq,                   F, 3, B, 0,      0, 1, C, R, LowFreq,                  1,       FT,  LowFreq,                  1) \
    X(HighFreq,                  F, 3, B, 0,      0, 1, C, R, HighFreq,                 10000,   FT,  HighFreq,                 100000) \
    X(FreqWord,                  F, 3, B, 0,      0, 1, C, R, FreqWord,                 10,      F,   FreqWord,                 10) \
    X(MeasTime,                  F, 3, B, 0,      0, 1, C, R, MeasTime,                 1,       F,   MeasTime,                 1) \
    X(Cycles10M,                 F, 3, B, 0,      0, 1, C, R, Cycles10M,                1,       F,   Cycles10M,                1) \
    X(Cycles1M,                  F, 3, B, 0,      0, 1, C, R, Cycles1M,                 1,       F,   Cycles1M,                 1) \
    X(Cycles100K,                F, 3, B, 0,      0, 1, C, R, Cycles100K,               1,       F,   Cycles100K,               1) \
    X(Cycles10K,                 F, 3, B, 0,      0, 1, C, R, Cycles10K,                1,       F,   Cycles10K,                1) \
    X(Cycles1K,                  F, 3, B, 0,      0, 1, C, R, Cycles1K,                 1,       F,   Cycles1K,                 1) \
    X(Cycles100,                 F, 3, B, 0,      0, 1, C, R, Cycles100,                1,       F,   Cycles100,                1) \
    X(Cycles1,                   F, 3, B, 0,      0, 1, C, R, Cycles1,                  10,      F,   Cycles1,                  1) \
    X(Cycles2,                   F, 3, B, 0,      0, 1, C, R, Cycles2,                  5,       F,   Cycles2,                  1) \
    X(Cycles3,                   F, 3, B, 0,      0, 1, C, R, Cycles3,                  2,       F,   Cycles3,                  1) \
    X(Cycles4,                   F, 3, B, 0,      0, 1, C, R, Cycles4,                  1,       F,   Cycles4,                  1) \
    X(Cycles5,                   F, 3, B, 0,      0, 1, C, R, Cycles5,                  1,       F,   Cycles5,                  1) \
    X(Cycles6,                   F, 3, B, 0,      0, 1, C, R, Cycles6,                  1,       F,   Cycles6,                  1) \
    X(DepositionE,               F, 3, B, 0,      1, 1, C, R, DepositionE,              0,       F,   DepositionE,              0) \
    X(QuietE,                    F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   QuietE,                   0) \
    X(DepositionTime,            F, 3, B, 15,     1, 1, C, R, DepositionTime,           0,       F,   DepositionTime,           15) \
    X(RunValue1,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       Ta,  PositiveFeedbackR,        _) \
    X(RunValueSetup,             F, 3, S, 0,      1, 0, N, _, _,                        _,       _,   _,                        _) \
    X(RunValue2,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(RdeRate,                   F, 3, B, 0,      1, 1, C, R, RdeRate,                  0,       F,   RdeRate,                  0) \
    X(Current,                   F, 3, B, 0,      1, 1, C, R, Current,                  0,       FT,  Current,                  0) \
    X(AnodicCurrent,             F, 3, B, 0,      1, 1, C, R, AnodicCurrent,            0,       FT,  AnodicCurrent,            0) \
    X(HighEHoldTime,             F, 3, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(LowEHoldTime,              F, 3, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(G3Word1,                   F, 3, B, 100000, 1, 1, C, R, G3Word1,                  100000,  F,   G3Word1,                  100000) \
    X(RuCorr,                    F, 3, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(CdCorr,                    F, 3, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(PrecondE1,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   PrecondE1,                0) \
    X(PrecondE2,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   PrecondE2,                0) \
    X(PrecondE3,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   PrecondE3,                0) \
    X(PrecondT1,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   PrecondT1,                0) \
    X(PrecondT2,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   PrecondT2,                0) \
    X(PrecondT3,                 F, 3, B, 0,      1, 1, C, _, _,                        _,       F,   PrecondT3,                0) \
    X(PeakWidth,                 F, 3, B, 0.5,    0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(PeakParam2,                F, 3, B, 100,    0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(PeakParam3,                F, 3, B, 1e-9,   0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(PlotScale1,                F, 3, B, 1,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(PlotScale2,                F, 3, B, 1,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(RunValue3,                 F, 3, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ProbeE,                    F, 3, B, 0,      1, 1, C, R, ProbeE,                   0,       F,   ProbeE,                   0) \
    X(ProbeEOnValue,             F, 3, B, 0,      1, 1, C, L, ProbeEOnValue,            0,       F,   ProbeEOnValue,            0) \
    X(SubtE,                     F, 3, B, 0,      1, 1, C, R, SubtE,                    0,       F,   SubtE,                    0) \
    X(SubtEOnValue,              F, 3, B, 0,      1, 1, C, R, SubtEOnValue,             0,       F,   SubtEOnValue,             0) \
    X(PulseE,                    F, 3, B, 0,      1, 1, C, R, PulseE,                   0,       F,   PulseE,                   0) \
    X(PulseE2,                   F, 3, B, 0,      1, 1, C, R, PulseE2,                  0,       F,   PulseE2,                  0) \
    X(PulseT,                    F, 3, B, 0,      1, 1, C, R, PulseT,                   0,       F,   PulseT,                   0) \
    X(PulseT2,                   F, 3, B, 0,      1, 1, C, R, PulseT2,                  0,       F,   PulseT2,                  0) \
    X(Delay,                     F, 3, B, 0.1,    1, 1, C, R, Delay,                    0,       F,   Delay,                    0) \
    X(IncrDist,                  F, 3, B, 1,      1, 1, C, R, IncrDist,                 0,       F,   IncrDist,                 0) \
    X(IncrTime,                  F, 3, B, 0.04,   1, 1, C, R, IncrTime,                 0,       F,   IncrTime,                 0) \
    X(XDistance,                 F, 3, B, 100,    1, 1, C, R, XDistance,                0,       F,   XDistance,                0) \
    X(YDistance,                 F, 3, B, 100,    1, 1, C, R, YDistance,                0,       F,   YDistance,                0) \
    X(MaxIncr,                   F, 3, B, 1,      1, 1, C, R, MaxIncr,                  0.5f,    F,   MaxIncr,                  0.5f) \
    X(ProbeWord1,                F, 3, B, 5,      1, 1, C, _, _,                        _,       F,   ProbeWord1,               5) \
    X(ProbeWord2,                F, 3, B, 0,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(WithdrawDist,              F, 3, B, 50,     1, 0, C, L, WithdrawDist,             50,      F,   WithdrawDist,             50) \
    X(EndCurrentLevel,           F, 3, B, 0,      1, 0, C, L, EndCurrentLevel,          0,       F,   EndCurrentLevel,          0) \
    X(CurrentMax,                F, 3, B, 0.01,   1, 0, C, L, CurrentMax,               0,       F,   CurrentMax,               0.01f) \
    X(TotalPoints,               F, 3, B, 1,      1, 0, C, R, TotalPoints,              5,       F,   TotalPoints,              5) \
    X(ProbeWord3,                F, 3, B, 1,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(ProbeWord4,                F, 3, B, 1,      1, 1, C, _, _,                        _,       _,   _,                        _) \
    X(AuxAxisMinX,               F, 3, B, -0.1,   0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AuxAxisMaxX,               F, 3, B, 0.1,    0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AuxAxisMinY,               F, 3, B, -1e-6,  0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AuxAxisMaxY,               F, 3, B, 1e-6,   0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AuxAxisMinY2,              F, 3, B, -1e-6,  0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(AuxAxisMaxY2,              F, 3, B, 1e-6,   0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(ClockRate,                 F, 3, B, 8e6,    0, 0, C, _, _,                        _,       _,   _,                        _) \
    X(G3Word2,                   F, 3, B, 0,      0, 0, C, _, _,                        _,       _,   _,                        _)

// Twelve int32 rows that only the two sets hold: rec and eng are both _, so the member macros
// below turn them into nothing. Each row has reset 1 and refresh 0, so SetDefaultParameters puts
// the setup value back to 0 but does not copy it on; a 7 in the data set's IntTable3 stays 7
// through that step. Both copies move these values, as copy is C. The rows stand in setup-set
// order, so a row added or moved here shifts the place of the group 5 rows after it in any layout
// built from the list.
#define QEL_PARAM_FIELDS_G4(X) \
    X(IntTable1,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable2,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable3,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable4,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable5,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable6,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable7,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable8,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable9,                 I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable10,                I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable11,                I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(IntTable12,                I, 4, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _)

// Group 5 holds the numbered step and sweep values, all float32. Block names count from 1 and the
// engine's arrays from 0: StepE1 goes with StepE[0] and SweepRate6 with SegScanRate[5], so each of
// the five arrays needs at least six elements. StepE7 to StepE20 stay in the two sets, with no
// record member or engine element. Defaults differ by column and by row: StepTime2 is 0.1 in the
// block and 100 in the record, while StepTime1 and StepTime4 start at 0 in the block. Carrying a
// seventh step takes a record name, StepE[6] and an array of at least seven.
#define QEL_PARAM_FIELDS_G5(X) \
    X(StepE1,                    F, 5, B, 0,      1, 0, C, R, StepE1,                   0,       FTa, StepE[0],                 _) \
    X(StepE2,                    F, 5, B, 0,      1, 0, C, R, StepE2,                   0,       FTa, StepE[1],                 _) \
    X(StepE3,                    F, 5, B, 0,      1, 0, C, R, StepE3,                   0,       FTa, StepE[2],                 _) \
    X(StepE4,                    F, 5, B, 0,      1, 0, C, R, StepE4,                   0,       FTa, StepE[3],                 _) \
    X(StepE5,                    F, 5, B, 0,      1, 0, C, R, StepE5,                   0,       FTa, StepE[4],                 _) \
    X(StepE6,                    F, 5, B, 0,      1, 0, C, R, StepE6,                   0,       FTa, StepE[5],                 _) \
    X(StepE7,                    F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE8,                    F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE9,                    F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE10,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE11,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE12,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE13,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE14,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE15,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE16,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE17,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE18,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE19,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepE20,                   F, 5, B, 0,      1, 0, C, _, _,                        _,       _,   _,                        _) \
    X(StepTime1,                 F, 5, B, 0,      1, 0, C, R, StepTime1,                100,     FTa, StepTime[0],              _) \
    X(StepTime2,                 F, 5, B, 0.1,    1, 0, C, R, StepTime2,                100,     FTa, StepTime[1],              _) \
    X(StepTime3,                 F, 5, B, 0.1,    1, 0, C, R, StepTime3,                100,     FTa, StepTime[2],              _) \
    X(StepTime4,                 F, 5, B, 0,      1, 0, C, R, StepTime4,                100,     FTa, StepTime[3],              _) \
    X(StepTime5,                 F, 5, B, 0.1,    1, 0, C, R, StepTime5,                100,     FTa, StepTime[4],              _) \
    X(StepTime6,                 F, 5, B, 0.1,    1, 0, C, R, StepTime6,                100,     FTa, StepTime[5],              _) \
    X(SweepInitE1,               F, 5, B, 0,      1, 0, C, R, SweepInitE1,              0,       FTa, SegInitE[0],              _) \
    X(SweepInitE2,               F, 5, B, 0,      1, 0, C, R, SweepInitE2,              0,       FTa, SegInitE[1],              _) \
    X(SweepInitE3,               F, 5, B, 0,      1, 0, C, R, SweepInitE3,              0,       FTa, SegInitE[2],              _) \
    X(SweepInitE4,               F, 5, B, 0,      1, 0, C, R, SweepInitE4,              0,       FTa, SegInitE[3],              _) \
    X(SweepInitE5,               F, 5, B, 0,      1, 0, C, R, SweepInitE5,              0,       FTa, SegInitE[4],              _) \
    X(SweepInitE6,               F, 5, B, 0,      1, 0, C, R, SweepInitE6,              0,       FTa, SegInitE[5],              _) \
    X(SweepFinalE1,              F, 5, B, 0,      1, 0, C, R, SweepFinalE1,             0,       FTa, SegFinalE[0],             _) \
    X(SweepFinalE2,              F, 5, B, 0,      1, 0, C, R, SweepFinalE2,             0,       FTa, SegFinalE[1],             _) \
    X(SweepFinalE3,              F, 5, B, 0,      1, 0, C, R, SweepFinalE3,             0,       FTa, SegFinalE[2],             _) \
    X(SweepFinalE4,              F, 5, B, 0,      1, 0, C, R, SweepFinalE4,             0,       FTa, SegFinalE[3],             _) \
    X(SweepFinalE5,              F, 5, B, 0,      1, 0, C, R, SweepFinalE5,             0,       FTa, SegFinalE[4],             _) \
    X(SweepFinalE6,              F, 5, B, 0,      1, 0, C, R, SweepFinalE6,             0,       FTa, SegFinalE[5],             _) \
    X(SweepRate1,                F, 5, B, 0.1,    1, 0, C, R, SweepRate1,               0,       FTa, SegScanRate[0],           _) \
    X(SweepRate2,                F, 5, B, 0.1,    1, 0, C, R, SweepRate2,               0,       FTa, SegScanRate[1],           _) \
    X(SweepRate3,                F, 5, B, 0.1,    1, 0, C, R, SweepRate3,               0,       FTa, SegScanRate[2],           _) \
    X(SweepRate4,                F, 5, B, 0.1,    1, 0, C, R, SweepRate4,               0,       FTa, SegScanRate[3],           _) \
    X(SweepRate5,                F, 5, B, 0.1,    1, 0, C, R, SweepRate5,               0,       FTa, SegScanRate[4],           _) \
    X(SweepRate6,                F, 5, B, 0.1,    1, 0, C, R, SweepRate6,               0,       FTa, SegScanRate[5],           _)

// Joins the groups in the order 1 to 5 and puts no comma or semicolon between rows, so the macro
// passed as X has to end its own output. X is only a name here; it is called later with a row's
// fourteen columns, and a macro that names fewer must end in three dots to take the rest. One that
// writes a name and a comma gives a list with a trailing comma, which an enum or a braced list
// accepts and a function call does not. The order of the groups is also the order in which
// generated members are declared and initialised.
#define QEL_PARAM_FIELDS(X) \
    QEL_PARAM_FIELDS_G1(X) QEL_PARAM_FIELDS_G2(X) QEL_PARAM_FIELDS_G3(X) \
    QEL_PARAM_FIELDS_G4(X) QEL_PARAM_FIELDS_G5(X)

// Record values the document or a process-wide setting holds instead of the setup set:
//   X(name, type, src, from, rec, recName, recDef, eng, engName, engDef)
// src D = the document member `from`, G = the process-wide setting `from`; the other
// columns as above (the engine is only filled from these).
#define QEL_DOC_CARRIED_FIELDS(X) \
    X(AltDialogs,      I, D, m_bAltDialogs,       L, AltDialogs,      0, Fa, SecondChannelHardware, _) \
    X(ExternalTrigger, I, G, g_bExternalTrigger,  R, ExternalTrigger, 0, F,  ExternalTrigger,       0) \
    X(ReturnToOrigin,  I, G, g_bReturnToOrigin,   L, ReturnToOrigin,  0, F,  ReturnToOrigin,        0) \
    X(ProbeOptionFlag, I, G, g_bProbeOption,      L, ProbeOptionFlag, 0, _,  _,                     _) \
    X(PacMode,         I, D, m_nPacMode,          R, PacMode,         0, F,  PacMode,               0) \
    X(IntDummyCell,    I, D, m_bIntDummyCell,     R, IntDummyCell,    0, F,  IntDummyCell,          0) \
    X(SimulationOn,    I, D, m_bSimulationOn,     R, SimulationOn,    1, F,  SimulationOn,          0) \
    X(ScalesDuringRun, I, G, g_nScalesDuringRun,  R, ScalesDuringRun, 3, Fa, PanelCount,            _) \
    X(ZeroFileLoaded,  I, D, m_bZeroFileLoaded,   R, ZeroFileLoaded,  0, _,  _,                     _)

// clang-format on

// Column readers for the lists: the declarations of a record member and of an engine field.
#define QEL_PF_RT_I int
#define QEL_PF_RT_F float
#define QEL_PF_ET_I int32_t
// The engine keeps F values as float, like the record, so a value that goes from the setup set
// into an FT field and back is not rounded on the way. Whole-number defaults convert exactly:
// G3Word1's 100000 is well below 16777216, up to which a float holds each whole number. With
// double here, 0.1f would arrive as 0.10000000149 and results would be rounded when taken back, so
// a value computed in the engine and the stored one could differ in the later digits. This type
// and the record's are separate definitions and have to be changed separately.
#define QEL_PF_ET_F float
// The name ends in two underscores because the code for none is itself an underscore:
// QEL_PF_REC_DECL_ pasted with _ gives this macro. Its body is empty, so a row such as InitE2,
// whose rec, recName and recDef are all _, adds nothing to the record. The placeholders are passed
// in but not used, so they need not be valid names or values. Without this definition the pasted
// name would stay in the class and break it. Changing rec to R or L has to go with a real recName
// and recDef, or the member would be called _.
#define QEL_PF_REC_DECL__(type, name, def)
// Writes a member with its semicolon, because the list puts nothing between rows. NoiseMode goes
// through QEL_PF_RECORD_MEMBER to QEL_PF_REC_DECL_R(I, NoiseMode, 0) and ends as int NoiseMode =
// 0;. Two steps are needed: the first pastes rec to choose this macro, the second pastes type to
// choose int or float. Name and default come from recName and recDef, not from the row's first
// columns, so RunCountWord starts at 4096 in the record and at 0 in the block. The default applies
// only where a constructor does not initialise the member itself.
#define QEL_PF_REC_DECL_R(type, name, def) QEL_PF_RT_##type name = def;
// Gives the same text as the R reader, since a member that is only loaded has to exist just like
// one that is also stored back. The difference between L and R lies in the copying, so a row
// changed from one to the other keeps its declaration: TechniqueId is int TechniqueId = 0; either
// way. By the column's meaning, a change to an L member stays in the record: WithdrawDist set
// there from 50 to 60 leaves 50 in the setup set. If the form of a record member changes, this
// reader and the R one have to change together.
#define QEL_PF_REC_DECL_L(type, name, def) QEL_PF_RT_##type name = def;
// Empty reader for a row without an engine field. The record and engine columns are read
// independently, so a value may be carried by one and not the other: Gain6 and RevScanSpeed have R
// in rec and _ in eng, which gives a record member and no engine field, while Filter1 has _ and F
// and gives the reverse. Engine code that names such a missing field does not compile. To carry
// the value, all three engine columns have to be filled in, since changing the code alone would
// declare a field called _ with _ as its default.
#define QEL_PF_ENG_DECL__(type, name, def)
// The F at the end of this name is the eng code for filled before the run, not the type code for
// float; the type arrives as the first argument. PrecondE1 gives float PrecondE1 = 0; and
// TechniqueId gives int32_t TechniqueId = 0;. The default is what the engine holds until it is
// filled, so it matters for an engine used earlier than that: InstrumentModel would read 2360
// there, not the block's 2304. A value the engine changes in such a field stays in the engine,
// because F has no way back to the setup set.
#define QEL_PF_ENG_DECL_F(type, name, def) QEL_PF_ET_##type name = def;
#define QEL_PF_ENG_DECL_FT(type, name, def) QEL_PF_ET_##type name = def;
// Fields that are taken back after a run but not filled before it. Two rows use this: PointCount
// keeps its name, and PointCount2 becomes int32_t SecondPartPointCount = 0;. A setup PointCount of
// 500 therefore does not reach the engine through this column, and a new engine that stores no
// count gives 0 back, which overwrites the 500. The default acts only when the engine object is
// made, so an engine used for a second run still holds the first run's counts until something sets
// them again.
#define QEL_PF_ENG_DECL_T(type, name, def) QEL_PF_ET_##type name = def;
// The trailing a leaves the declaration out, while the F before it still tells the copying code to
// fill the field. In the lists above, Fa stands only in QEL_DOC_CARRIED_FIELDS: AltDialogs goes to
// SecondChannelHardware and ScalesDuringRun to PanelCount. The engine declares these itself, with
// a type that takes an int32 and a start value of its own, since engDef is _ and not used. F in
// place of Fa would declare the field a second time, with _ as its initialiser. Renaming
// PanelCount in the engine needs the same change in the row.
#define QEL_PF_ENG_DECL_Fa(type, name, def)
// Used by the group 5 rows that name one element of an engine array, such as StepE[0] for StepE1.
// An element cannot be declared on its own: the FT reader would write float StepE[0] = _; and the
// next row would declare StepE again. In a copy the same text works, because an array element can
// be read and assigned like any other float. The array's length and start values are set where the
// engine declares it, and an index past its end in a row would go unnoticed here. In the record,
// StepE1 to StepE6 are separate members made from recName.
#define QEL_PF_ENG_DECL_FTa(type, name, def)
// Used by four group 3 rows, whose engine fields are OpenCircuitE, PreRunResult, BeCharge and
// PositiveFeedbackR. The engine declares them, and their type has to convert to float when the
// value is taken back; a double would be rounded to about seven digits. Their rec column is _, so
// these results do not pass through the record. RunResultValue also has copy K, so once in the
// setup set it is not copied on to the data set, unlike the other three. An eng code without a
// reader in this block forms an undefined name and stops the compile.
#define QEL_PF_ENG_DECL_Ta(type, name, def)
// X-functions for QEL_PARAM_FIELDS and QEL_DOC_CARRIED_FIELDS.
#define QEL_PF_RECORD_MEMBER(name, type, g, s, d, r, f, c, rec, recName, recDef, ...) \
    QEL_PF_REC_DECL_##rec(type, recName, recDef)
#define QEL_PF_ENGINE_MEMBER(name, type, g, s, d, r, f, c, rec, recName, recDef, eng, engName, \
                             engDef)                                                           \
    QEL_PF_ENG_DECL_##eng(type, engName, engDef)
// Record reader for the shorter list, whose rows have ten columns; the three dots take the last
// three, which belong to the engine. The columns src and from are not used, since where a value
// comes from does not alter its declaration; the copying code needs them. ScalesDuringRun gives
// int ScalesDuringRun = 3; and SimulationOn gives int SimulationOn = 1;. All nine rows have R or
// L, so each makes a member. When this list and the main one are expanded in the same class, a
// recName used in both would be declared twice and rejected.
#define QEL_PF_DOC_RECORD_MEMBER(name, type, src, from, rec, recName, recDef, ...) \
    QEL_PF_REC_DECL_##rec(type, recName, recDef)
// Five of the nine rows give a field, each an int32_t starting at 0: ExternalTrigger,
// ReturnToOrigin, PacMode, IntDummyCell and SimulationOn. AltDialogs and ScalesDuringRun end in
// the empty Fa reader, ProbeOptionFlag and ZeroFileLoaded in the empty one for _. SimulationOn
// starts at 0 here but at 1 in the record, so the two disagree until they are filled. This macro
// and QEL_PF_ENGINE_MEMBER cannot stand in for each other: eng is the eighth of ten columns here
// and the twelfth of fourteen there. No row of this list has a T code, so the engine's values do
// not go back.
#define QEL_PF_DOC_ENGINE_MEMBER(name, type, src, from, rec, recName, recDef, eng, engName, \
                                 engDef)                                                   \
    QEL_PF_ENG_DECL_##eng(type, engName, engDef)
