#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ParamFields.h"
#include "link/ComPort.h"
#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "plot/CurveBatch.h"
#include "plot/GraphDraw.h"
#include "run/AutoFilter.h"
#include "run/RunBuffers.h"
#include "run/RunLog.h"

struct ImpRunState;
struct ProbeRunState;

// Owns a part of the engine whose type run only declares: whoever makes the part gives its
// deleter (a std::unique_ptr<T> converts), so run never names the part's destructor.
template <class T>
struct EnginePartDeleter {
    void (*destroy)(T*) = nullptr;
    EnginePartDeleter() = default;
    EnginePartDeleter(std::default_delete<T>) : destroy([](T* p) { delete p; }) {}
    void operator()(T* p) const {
        if (destroy) destroy(p);
    }
};

// The run engine: one measurement from the parameters to the data. It holds a private copy
// of every value a run needs, the link, the live-plot drawer, the filter chooser, the run
// log, the data buffers and the parameter words of every instrument command. One engine
// lives for one run; its owner allocates it on the heap. Its data buffers are RunBuffers.
//
// Field names and defaults follow the engine's field tables; the command layer sends
// the low 16 bits of a word field (32-bit words as two halves where the layout says so).
class CEcRun : public RunBuffers {
public:
    // Reader outcomes in ReadStatus.
    // ReadBroken: a reading's bytes did not come together, so bytes were lost on the line.
    enum { ReadOk = 0, ReadStopped = 1, ReadTimedOut = 2, ReadLinkLost = 3, ReadBroken = 4 };
    // Once the first byte of a value has arrived, the rest must follow within this time (a
    // point stream's readings within ReadingCompletionLimitMs).
    static constexpr uint32_t kValueCompletionMs = 1000;
    // capacity: the buffers' (RunBuffers).
    explicit CEcRun(int capacity = 0);
    ~CEcRun();
    CEcRun(const CEcRun&) = delete;
    CEcRun& operator=(const CEcRun&) = delete;

    // ---- Embedded objects ----
    CursorKind ArrowCursor = CursorKind::Arrow;
    CursorKind WaitCursor = CursorKind::Wait;
    CComPort Port;
    CGraphDraw Plot;
    CAutoFilter AutoFilter;
    LogFont StatusFont;
    int LogFd = -1;       // the run log while it is open
    int LogWriteError = 0;  // errno of the first failed write; the log is then given up

    // ---- Parameters the run takes from the setup set, the document and settings ----
    // Declared from their rows in app/ParamFields.h (name, type, the engine's default);
    // RunProcedure::FillEngine and TakeRunResults copy them by the same rows.
    QEL_PARAM_FIELDS(QEL_PF_ENGINE_MEMBER)
    QEL_DOC_CARRIED_FIELDS(QEL_PF_DOC_ENGINE_MEMBER)

    // ---- Options and switches ----
    int32_t CurrentPolarity = 0;
    int32_t PotentialAxis = 0;
    int32_t CurrentAxis = 0;
    int32_t XAxisReversed = 0;
    int32_t YAxisReversed = 0;
    int32_t XGrid = 0;
    int32_t YGrid = 0;
    int32_t CpEndReason = 0;
    int32_t ImpedancePlotFlag = 1;
    int32_t ProgressPlotFlag = 0;
    int32_t PurgeDuringDeposition = 1;
    int32_t StirDuringDeposition = 1;
    int32_t PrecondPurgeOn = 0;
    int32_t PrecondStirOn = 0;
    int32_t CellOnBetweenRuns = 0;
    int32_t ReturnToInitE = 1;
    int32_t RotateDuringDeposition = 1;
    int32_t RotateDuringQuiet = 0;
    int32_t RotateDuringRun = 0;
    int32_t RotateBetweenRuns = 0;
    int32_t PurgeBetweenRuns = 0;
    int32_t StirBetweenRuns = 0;
    int32_t StirLineLevel = 0;
    int32_t StabCapOn = 0;
    int32_t StabCapOn2 = 0;
    int32_t CheckConnection = 1;
    int32_t ProbeWordB = 0;
    int32_t SegmentsDone = 0;
    int32_t E2On = 0;
    // Cleared with the other second-electrode options when a run is prepared; no loop of this
    // instrument reads it, but the engine's documented field list names it.
    int32_t SecondChannelHardware = 0;
    int32_t OcpRelative = 0;
    int32_t LogOpen = 0;
    int32_t PurgeIsOn = 1;
    int32_t StirIsOn = 1;
    int32_t ImpZeroFlagA = 1, ImpZeroState = 0;
    int32_t FourElectrodeMode = 0;
    int32_t RedrawFlag = 0;
    int32_t ProbeImageState = 0;
    int32_t ProbeImageState2 = 0;
    int32_t ZeroCorrValid = 0;
    int32_t ImpZeroState2 = 0;
    int32_t ImpFirstPass = 0;

    // ---- Texts, identity, channel, filter and display words ----
    std::string StatusText;
    int32_t PiezoCommand = 0, PiezoValue = 0;
    int32_t SsfSegmentKind = 0;
    int32_t GainStage = 0;
    int32_t GainStage2 = 0;
    int32_t IrCompMode = 0;
    int32_t IrCompOption = 0;
    int32_t IrCompRange = 0;
    int32_t SmdeDrops = 1;
    int32_t DataLength = 0;
    int32_t BlockSize = 262120;
    int32_t AccessoryCode = 0;
    int32_t LineFrequency = 60;
    int32_t QuietAbortMode = 0;
    int32_t ZeroTableWord = 0;
    int32_t CurrentBias = 0;
    int32_t ClientWidth = 640;
    int32_t ClientHeight = 480;
    int32_t AbortMode = 0;
    int32_t QuietCurrentDisplay = 0;
    int32_t EcnGain = 0;
    int32_t ImpRangeTable[12] = {};
    int32_t GridStyle = 0;
    int32_t CurveStyle = 0;
    int32_t CurveSize = 0;
    int32_t AxisThickness = 0;
    int32_t PositionerMode2 = 0;
    int32_t Cmd142Word = 1;
    int32_t StatusPeriod = 100;
    COLORREF PlotColours[11] = {};
    LogFont TitleLogFont;
    LogFont LabelLogFont;
    LogFont StatusLogFont;

    // ---- Potentials, times and other values ----
    float OpenCircuitE = 0;
    float BeCharge = 0;
    float BeInitialCurrent = 0;  // the phase's first displayed current: the live ratio's reference
    float PositiveFeedbackR = 0;
    float ZeroCorrValue = 0;
    float AbortLevels[5] = {2, 0, 100000, 0, 10};
    float AbortQuietLevel = 0;
    float ProbeScaleX = 1;
    float ProbeScaleY = 1;
    float ChargeOffset = 0;
    float PreRunResult = 0;  // the deposition charge, taken back into RunResultValue
    float ConversionTime = 2e-6f;
    float AdcOffset = 0;
    float AdcOffset2 = 0;
    float AdcGain = 1;
    float AdcGain2 = 1;
    float OutputScale = 1.02564f;
    float PanelRanges[8] = {};
    float ImpPlotRange[8] = {};
    // The live impedance plot's Z against the stored one: the electrode area under Current
    // Density (the data set's Nyquist and Bode plots show ohm cm^2 then), else 1.
    float LiveImpedanceFactor = 1;
    float PotentialResolution = 0.0001f;
    float PotentialLimit = 3.2767f;
    float ScvSpanLimit = 6.50001f;
    float SpanLimit = 6.552f;
    float AdcFullScale = 10;
    float AdcFullScale2 = 10;
    float OverflowLevel = 9.8f;
    float ProbeDocValues[2] = {};

    // ---- Step and segment tables ----
    float StepE[12] = {};
    float StepTime[12] = {};
    float SegInitE[12] = {};
    float SegFinalE[12] = {};
    float SegScanRate[12] = {};

    // ---- Run state and instrument command words ----
    int32_t LinkOK = 0;
    int32_t Stopped = 0;
    int32_t Overflow = 0;
    int32_t Overflow2 = 0;
    // The point whose reading first set each mark (SetOverflow): a mark set only by points the
    // run later leaves out is dropped with them (KeepOverflowOfKeptPoints).
    int32_t OverflowPoint = -1;
    int32_t Overflow2Point = -1;
    int32_t Reversed = 0;
    int32_t SweepDirection = 1;
    int32_t PanelCount = 1;
    int32_t StatusLineY = 0;
    int32_t StatusLineY2 = 0;
    int32_t StatusLineBottom = 10000;
    int32_t SineWords[7] = {1, 0, 0, 0, 0, 0, 0};
    int32_t Cmd3Word = 0;
    int32_t BiasCode = 0;
    int32_t Cmd4Word = 0;
    int32_t Cmd4WordFrac = 0;
    int32_t Cmd11Word = 0;
    int32_t Cmd57Word = 0;
    int32_t RotatorWord = 0;
    int32_t ProbeCodes[2] = {}, ProbeWords[4] = {}, ProbeWordPair[2] = {},
            PiezoCommandWords[3] = {}, Cmd78Words[7] = {}, ProbeScanWords[5] = {};
    int32_t Cmd13Word6[2] = {};
    int32_t PulseWords[4] = {}, SmplWord = 0, SmplWord2 = 1, PulseTimingWords[12] = {};
    int32_t Cmd13Word4[2] = {};
    int32_t SensitivityCode = 0;
    int32_t Range121Word = 0;
    int32_t Range8Words[3] = {};
    int32_t Range123Words[3] = {};
    int32_t Mode120Word = 0;
    int32_t BiasSign = 0;
    int32_t Range122Words[3] = {};
    int32_t Switch6Words[3] = {};
    int32_t Cmd126Words[2] = {};
    int32_t SineWord = 0;
    int32_t PotentialRangeFlags[2] = {1, 1};
    int32_t SpectrometerWord = 0;
    int32_t FanOn = 0;
    int32_t TimerWords[4] = {};
    int32_t Relay91Word = 0;
    int32_t Relay94Word = 0;
    int32_t Relay92Word = 0;
    int32_t Relay93Word = 0;
    int32_t Relay95Word = 0;
    int32_t OutputRangeIndex = 1;
    int32_t Switch86Word = 0;
    int32_t Switch87Word = 0;
    int32_t CurrentWords[2] = {};
    int32_t AveragingCount = 1;
    int32_t AveragingShift = 0;
    int32_t AdcSampleCount = 1;
    int32_t AdcChannel = 0;
    int32_t RunWordA = 1;
    int32_t RunWordB = 1;
    int32_t RunWordC = 1;
    int32_t TransferMode = 0;
    int32_t RunWordD = 0;
    int32_t RunWordE = 1;
    int32_t RunWordF = 0;
    int32_t TriggerWord = 0;
    int32_t RunTailWords[8] = {};
    int32_t Cmd64Words[2] = {};
    int32_t ProbeTables[8][12] = {};  // table k, entry i
    int32_t ProbeTable6[6] = {};
    // Second word of command 14: the steps the sweep advances per timer tick (CV plan).
    int32_t StepsPerTick = 0;

    // ---- Run state values, panel ranges, clock and buffers ----
    float StartE = 0;
    float OffsetE = 0;
    float StartESaved = 0;
    float OffsetESaved = 0;
    // What the impedance pre-run check found; the run does not act on it, as the engine's
    // documented behaviour says.
    float ImpCheckValue = 0;
    float YAxisMagnitude = -9;
    float YAxisMagnitude2 = -9;
    float CurrentFrequency = 0;
    float TransferTimeLimit = 8.67e-5f;
    float TransferRateLimit = 5.765f;
    float TransferTimeLimit2 = 0.000195f;
    float TransferRateLimit2 = 5765;
    float ActiveSensitivity = 0;
    float ActiveSensitivity2 = 0;
    float FoldSpan = 0;
    float RunDuration = 100;
    float WaitRemaining = 1000000;
    float PanelYLow[6] = {};
    float PanelYHigh[6] = {};
    int32_t StartTick = 0;
    // The stop at the planned end went out while the loop was held (loops::StopAtPlannedEnd).
    int32_t HeldStopSent = 0;
    int32_t TickState = 0;
    std::vector<uint8_t> WordBuffer;  // grows to the longest table written at once

    // ---- Link health (beyond the field tables) ----
    int32_t ReadStatus = ReadOk;   // outcome of the last reader call
    int32_t LinkLost = 0;          // a reader or a handshake found the line dead
    int32_t LoopLinkLost = 0;      // ... before the run's loop ended (not in the end sequence)
    // When the loop ended, before the end sequence and its messages: the data set's time.
    LocalDateTime EndedAt;
    int32_t EndedAtTaken = 0;
    int32_t ReadSilenceLimitMs = 0;  // 0 = an untimed reader waits for its first byte forever
    // The silence rule of the point stream (src/run/PointSilence.h), armed by ExpectPoints.
    int32_t PointRuleOn = 0;
    int32_t AwaitingFirstPoint = 0;
    double FirstPointDueMs = 0;
    double PointPeriodMs = 0;
    // The schedule of a steady stream (PointSilence.h): where it was anchored, and the points
    // read by the last moment the stream was on time.
    int32_t ScheduleOn = 0;
    int32_t ScheduleAnchored = 0;
    uint32_t ScheduleTick = 0;
    int32_t ScheduleStartTickSeen = 0;
    int32_t SchedulePoints = 0;
    int32_t PointsOnTime = 0;
    double LagOnTime = 0;  // points behind the time when last on time (an instrument's clock drifts)
    // The point count at which the instrument's stream ends by the plan (0: not known, or the
    // stream goes on until the run stops it).
    int32_t ScheduleEndPoint = 0;
    // The bytes the point readers took, and their count when the schedule was anchored: the
    // bytes a point takes, by which the bytes queued count as points.
    uint32_t ReadingBytes = 0;
    uint32_t ScheduleBytes = 0;

    // The run log header, captured when the run's values are complete (before Run changes
    // anything); OpenRunLog writes it.
    RunLogHeader CapturedHeader;
    int32_t HeaderCaptured = 0;

    // ---- Object ----
    // 1 when the main buffers are there; otherwise reports error 5 and returns 0 (Run calls
    // this before it touches the instrument or the log).
    int CheckMainBuffers();
    void LogValue(const void* fourBytes);
    void LogValue(float v) { LogValue(&v); }
    // Captures the header from the engine's present values (and the local time).
    void CaptureRunLogHeader();
    // Creates the run log and writes the captured header, when "Save retrieve data during
    // run" is on. Sets LogOpen. The run goes on without a log that cannot be opened (a link,
    // a pipe or a folder at its name, a read-only folder) or written: that is said once.
    void OpenRunLog();
    void CloseRunLog();
    // Called once when the checks have passed and the live plot of the new run begins.
    std::function<void()> OnMeasurementStart;
    // What the run made of a value it was given (a polarity the window rules out, a sample
    // interval a step needs), in the order found: each is shown when found, and the run
    // procedure says them again with the run's data.
    std::vector<std::string> Notes;
    void Note(const std::string& text);
    void TakeEndTime() {
        EndedAt = GetLocalDateTime();
        EndedAtTaken = 1;
    }

    // ---- Command sender ----
    void SendCommand(unsigned command);
    // The bytes of a command's frame after the handshake: the word, the count, the words.
    std::vector<uint8_t> FrameBytes(unsigned command) const;
    // Commands whose handshake failed, so the instrument never got them.
    int32_t CommandsRefused = 0;
    // While set, SendCommand also keeps every frame in RecordedFrames.
    int32_t RecordFrames = 0;
    std::vector<std::vector<uint8_t>> RecordedFrames;
    void WriteWord(int value);
    void WriteByte(int b);
    int QueryOptions();
    void SendCommand64();
    void SendCommand65();
    void SendCommand10(int channelWord);

    // ---- Codes ----
    int PotentialCode(float e) const;
    void PotentialCode32(float e);
    void SetBiasCode(float e);  // `BiasCode`(E): the field of the same name receives it
    void SetCode11(float e);
    void SetCode57(float x);
    // The two command words of a 32-bit step of e volts, low word first.
    std::array<int32_t, 2> StepWords32(float e) const;
    // The two command words of a 32-bit current of i amperes, low word first.
    std::array<int32_t, 2> CurrentWords32(float i) const;
    // A word pair into the two command words the caller names (Cmd13Word4, Cmd13Word6, ...).
    static void PutWords(int32_t (&to)[2], const std::array<int32_t, 2>& w)
    {
        to[0] = w[0];
        to[1] = w[1];
    }
    void StepCode32B(float e);
    float SensitivityScale(int index);
    // A converter reading (mean code) in volts on channel 1 and 2, with the calibration of
    // the potential range in force.
    float ChannelVolts(float meanCode) const;
    float ChannelVolts2(float meanCode) const;
    // Amperes from a channel-1 reading in volts and a sensitivity in A/V, with the current
    // polarity convention.
    float CurrentFromVolts(float volts, float scale) const;

    // ---- Setters ----
    void SetPotentials(float e1, float e2);
    void SetInitialPotential(float e);
    void SetSecondPotential(float e);
    void SetBiasNegative(float e);
    void SetBiasPositive(float e);
    void SetPotential11(float e);
    void SetValue57(float x);
    void SetSwitches6(int a, int b, int c);
    void SetPositioner116And118(int a, int c);
    void SetPositioner116(int a);
    void SetPositioner117(int b);
    void SetPositioner118(int c);
    void SetPositioner126(int a, int b);
    void SetSensitivity(int code);
    void SetRange121(int a);
    void SetRange123(int a, int b, int c);
    void SetRange8Temp(int a, int b, int c);
    void SetRange122(int a, int b, int c);
    void SetMode120(int a, int b, int c, int d);
    void SetRelay91(int on);
    void SetRelay92(int on);
    void SetRelay93(int on);
    void SetRelay94(int on);
    void SetRelay95(int on);
    void SetSwitch86(int on);
    void SetSwitch87(int on);
    void SetOutputRange(int index);
    void SetPotentialRange(int a, int b);
    void PurgeOn();
    void PurgeOff();
    void StirOn();
    void StirOff();
    void RotatorOn();
    void RotatorOff();
    void Knock();
    void CellOff();
    void CellOn();

    // ---- Readers ----
    int ReadByteWait(DrawContext& dc);
    float ReadUInt16Wait(DrawContext& dc);
    float ReadUInt16Timed(DrawContext& dc, float timeoutMs);
    float ReadUInt24Wait(DrawContext& dc);
    float ReadUInt24Timed(DrawContext& dc, float timeoutMs);
    float ReadUInt32Wait(DrawContext& dc);
    float ReadUInt32Timed(DrawContext& dc, float timeoutMs);
    float ReadUInt40Wait(DrawContext& dc);
    float ReadUInt48Wait(DrawContext& dc);
    // A two-byte reply, least significant first, each byte bounded by the port's time limit
    // (0 and the link lost when one stays away); the bytes stay in m_iReply. The impedance
    // and positioner routines read their replies with it.
    float ReadReplyWord();
    int32_t m_iReply[4] = {};
    void IdleStep(DrawContext& dc);

    // Live-plot operations the idle step calls (completed by the live plot and the loops).
    void InitLivePlot(DrawContext& dc);
    void PlotProgress(DrawContext& dc);
    void PlotImpedanceProgress(DrawContext& dc);
    void RedrawSecmImage(DrawContext& dc);
    void RedrawSecmImageDual(DrawContext& dc);

    // ---- Run-time control ----
    void PumpMessages();
    void PumpedWait(int ms);
    void Sleep(float ms);
    int PollStopPause(DrawContext& dc);
    int PauseLoop(DrawContext& dc);
    void WaitForTrigger(DrawContext& dc);
    int CheckAbortConditions(float x);
    void ShowError(int code);
    void ShowPositionerLimit(int code);
    void AutoCalibrate();
    float MeasureOpenCircuit();

    // Draws a status text with the status font at a logical position.
    void DrawStatus(DrawContext& dc, int x, int y, const std::string& text);

    // ---- Run sequence, preparation and pre-run steps ----
    // One experiment: link, identity, calibration, preparation, live-plot set-up, the
    // technique's loop and the resting state. 1 when a loop ran, 0 when the run was refused.
    int Run(DrawContext& dc);
    // Preparation stages in their order (a test can run a prefix); the int ones return 0 when
    // the run is refused (their message shown).
    int PrepareOpenCircuitInitE();  // stage 1
    void PrepareTransferLimits();   // 2
    void PrepareWindow();           // 3
    void PrepareDuration();         // 4
    void PrepareFastSweep();        // 5
    int CheckWindow();              // 6
    void PrepareSubstitutions();    // 7
    void PrepareFilters();          // 8
    void PrepareCentring();         // 9
    void PreparePotentialSplit();   // 10
    void ApplyFirstPotentials();    // 11
    int CheckElectrodeConnection(); // 12
    void PrepareIrComp();           // 13
    void SettlingWait();            // 14
    int PrepareRun();               // 1 .. 14
    void PrepareStepCodes();        // the two step codes of CA and CC
    // The instrument's resting state after a run or a refusal that followed set-up.
    void RestInstrument();
    int PreRunPreconditioning(DrawContext& dc);
    int PreRunDeposition(DrawContext& dc);
    int PreRunTriggerAndQuiet(DrawContext& dc);
    // Set-up commands after the potential ranges were sent (a refusal then rests the
    // instrument).
    int SetupBegun = 0;

    // ---- Live plot ----
    void SetupViewport(DrawContext& dc);
    void SetupViewportDual(DrawContext& dc);
    // The columns of the stacked panels: the full width, or the left or right half.
    enum class PanelColumn { Full, Left, Right };
    // Stacked panel k (1..3) of a column; see the geometry table of the live plot.
    void SelectStackedPanel(DrawContext& dc, PanelColumn column, int k);
    void SetPlotViewport(DrawContext& dc, int x, int y, int width, int height, int panel);
    void SelectFullPage(DrawContext& dc);
    int PolarityConvention() const;
    int PolarityConventionB() const;
    void RedrawLivePlot(DrawContext& dc, int first, int end);
    void SelectImpedancePen1(DrawContext& dc);
    void SelectImpedancePen2(DrawContext& dc);
    void RedrawImpedancePlot(DrawContext& dc, float frequency, float zReal, float zImag);
    void RedrawImptPlot(DrawContext& dc, float x, float zReal, float zImag);
    void DrawImpedancePanels(DrawContext& dc, float x, float logZ, float phase);
    // One point of an impedance probe scan curve: log |Z| and the negated phase by position.
    void RedrawPscImpedancePlot(DrawContext& dc, float x, float re, float im);
    // Folds y into the drawer's Y range and plots it; a value that cannot be folded is not
    // drawn and a line restarts after it.
    void PlotFolded(DrawContext& dc, float x, float y);
    // The same through a batch of points (one loop of a redraw).
    void PlotFolded(CurveBatch& batch, float x, float y) {
        FoldSpan = Plot.m_fYMax - Plot.m_fYMin;
        if (FoldOrLift(y) == CurveBatch::Act::Plot) batch.Plot(x, y);
        else Plot.m_bPenUp = 1;
    }
    // PlotFolded for the points xy(i, x, y) gives, i from first to end - 1.
    template <class XY>
    void PlotFoldedRange(CurveBatch& batch, int first, int end, XY&& xy,
                         CurveBatch::Stored stored = {}) {
        if (first >= end) return;
        FoldSpan = Plot.m_fYMax - Plot.m_fYMin;
        const float lo = Plot.m_fYMin, hi = Plot.m_fYMax;
        const bool finite = lo < hi && FoldSpan <= 3.4e38f;
        stored.lo = lo, stored.hi = hi;
        if (!finite) stored = {};
        batch.PlotRange(first, end, 1, [&](long i, float& x, float& y) {
            xy(int(i), x, y);
            // A value already in a finite range folds onto itself.
            if (finite && y >= lo && y <= hi) return CurveBatch::Act::Plot;
            float folded = y;  // (y itself stays in a register)
            const CurveBatch::Act act = FoldOrLift(folded);
            y = folded;
            return act;
        }, stored);
    }
    // The curve (MainX[i], MainY[offset + i]), i from first to end - 1, from a lifted pen.
    void PlotMainCurve(DrawContext& dc, int offset, int first, int end);
    // The same for the points (xs[i], ys[i]).
    void PlotFoldedArrays(CurveBatch& batch, int first, int end, const float* xs,
                          const float* ys) {
        PlotFoldedRange(
            batch, first, end,
            [&](int i, float& x, float& y) {
                x = xs[i];
                y = ys[i];
            },
            {xs, ys});
    }
    // Folds y into the drawer's Y range: Plot, or Lift where it cannot be folded.
    CurveBatch::Act FoldOrLift(float& y) const;
    void RescaleLivePlot(DrawContext& dc, float y);
    void RescaleRightPanel(DrawContext& dc, float y);
    void RescaleSsfPanel(DrawContext& dc, float y, int first, int end, int panel);
    void RescaleLogPanel(DrawContext& dc, float y);
    void RescalePhasePanel(DrawContext& dc, float y);
    void RescaleNyquistPanel(DrawContext& dc, float x, float y);

    // ---- Services of the run loops ----
    // 0 when a is below b, else b (kept with the bulk-electrolysis loop; nothing calls it).
    static int ZeroBelow(int a, int b) { return a < b ? 0 : b; }
    // Timer and averaging words of the run frame from a sample interval (s).
    void SetSampleTimer(float interval);
    void SetAveragingCount(float interval);
    static float RoundUpLeadingDigit(float x);
    // After the run command: holds until the first data, Run Experiment or Stop when the
    // external trigger is awaited after the quiet time.
    void WaitForStart(DrawContext& dc);
    // The sine synthesiser words for Frequency and Amplitude; the produced frequency.
    float SetSineFrequency();
    // The stop pair of the loops: 27, the stop delay, 27, 100 ms.
    void SendStopPair();
    // A bounded read straight from the port timed out: stop the instrument and report the
    // link lost (the points so far stay).
    void PortReadTimedOut();
    // From here on every untimed reader waits for its first byte at most the silence rule's
    // limit: the first point is due `firstDueMs` after the wait starts, each later one a sample
    // period `periodMs` after the one before. A stall ends the run as a lost link (the stop
    // bytes, the points kept).
    void ExpectPoints(double firstDueMs, double periodMs);
    // The limit for the present wait in ms; 0 while no loop armed the rule.
    uint32_t PointSilenceLimitMs() const;
    // How long the rest of a value may follow its first byte (PointSilence::CompletionLimitMs).
    uint32_t ReadingCompletionLimitMs() const;
    // A point stream's reading came in pieces: stop the instrument and end the run with the
    // points before it (ReadBroken).
    void ReadingBroken();
    // A reading of the point being stored (PointCount) at the converter's limit, on the first
    // channel or the second: its mark.
    void SetOverflow(bool second = false);
    // After the points from PointCount on were left out: the marks only those set go too.
    void KeepOverflowOfKeptPoints();
    // The points of the stream armed last come one a sample period from the first, none
    // exchanged between: a stream that falls behind its time has lost bytes on the line.
    void KeepPointsOnSchedule();
    // The stream's stored points now come one every `periodMs` (a record that averages more
    // samples a point): a schedule kept is anchored again at that period.
    void PointPeriodChanged(double periodMs);
    // The run's readings cannot be told apart by their time or count: said once in the note.
    void NoteReadingsUntimed(const char* text);
    // At the first byte of a value, awaited `waitedMs`: false when the points read (and the
    // bytes queued) fall behind what the time says was sent, after the run was ended as a broken
    // reading with the points read while the stream was on time.
    bool PointsOnSchedule(uint32_t waitedMs = 0);
    // A stream held to its schedule that lost bytes keeps only the points read while it was on
    // time.
    void KeepPointsOnTime();
    // Conversions summed into one reading of the present sampling mode.
    float ConversionsPerSample = 0;

    // A loop refused its run (its message shown): Run reports no data set.
    int32_t LoopRefused = 0;

    // ---- Impedance measurement (src/impedance/) ----
    // Its state and routines: made by the impedance folder on first use (also through a const
    // engine, hence mutable).
    mutable std::unique_ptr<ImpRunState, EnginePartDeleter<ImpRunState>> ImpedancePart;

    // ---- Probe runs (src/probe/) ----
    // Their positioner, readings and live image: made by the probe folder on first use (also
    // through a const engine, hence mutable).
    mutable std::unique_ptr<ProbeRunState, EnginePartDeleter<ProbeRunState>> ProbePart;
    // The probe curves' second channel lives in the buffers' upper half while the run goes on
    // and right behind the first curve once the run has joined them (1).
    int32_t SecondCurveJoined = 0;
    // ---- State of the further voltammetry loops (src/loops/) ----
    // The sine table exchange of the A.C. runs: the amplitude code of the table the
    // instrument holds (command 67; -1 when it did not answer), and a table of 16-bit codes
    // written raw after command 23 with its count and slot, acknowledged by one byte within
    // the time the bytes need on the line plus a second. 1 when acknowledged; 0 when the link
    // failed, the byte stayed away or Stop was pressed (ReadStatus says which).
    int QuerySineAmplitude(DrawContext& dc);
    int DownloadSineTable(DrawContext& dc, const uint16_t* codes, size_t count, int slot);
    // The same exchange after any announcing command whose words the caller has set.
    int WriteRawTable(DrawContext& dc, unsigned command, const uint16_t* codes, size_t count);
    // "Open Circuit at Initial E" of the differential normal pulse run (its word 270).
    int32_t OpenCircuitAtInitE = 0;
    // The clock divisor the sampling scheme's preview chose.
    int32_t SmplDivisor = 0;
    // A table of 16-bit codes written raw (least significant byte first) right after the
    // command that announces it, acknowledged by one byte within the time the bytes need on
    // the line plus a second. 1 when acknowledged; 0 otherwise (ReadStatus says why).
    int WriteRawTable(DrawContext& dc, const uint16_t* codes, size_t count);
    float AcDcOffset = 0;  // the tracked DC offset of "Bias DC Current" (V)
    // The sampling scheme's own settings: points, the gain stages (words 191-193) and the
    // converter channel (0: command 47, 1: command 48).
    int32_t SmplPoints = 1000;
    int32_t SmplGains[3] = {};
    int32_t SmplChannel = 0;
    int32_t AcBiasWord = 0;  // word 260: the DC offset tracking of the A.C. run is on
    // ---- State of the current-controlled loops (src/loops/) ----
    int32_t SwitchByTime = 0;       // chronopotentiometry's switching priority: 1 by time
    int32_t AuxCurrentControl = 0;  // the second channel records the current-control signal
    int32_t DualPanel = 0;          // the hold currents get their own panel
    int32_t HoldPoints = 0;

    // ---- Link steps for loops that frame their own commands ----
    // 1 when the instrument answered the handshake (LinkOK set).
    int Handshake();
    // The port reports the line gone.
    bool PortLost() const;
    // Ends a reader with `status` (a Read* outcome): ReadStatus set, the link marked lost.
    void LinkFailure(int status);

private:
    void StopSequence(int firstGapMs);
    float ReadValueWait(DrawContext& dc, int bytes);
    float ReadValueTimed(DrawContext& dc, int bytes, float timeoutMs, bool shortSecond);
    int WaitFirstByte(DrawContext& dc, bool sleepBetween);
    int ReadRestByte(uint32_t firstByteTick, bool pumpAndStop, DrawContext* dc);
};

// Number of words after the count of a run command; -1 when the number goes out bare.
int CommandWordCount(unsigned command);
