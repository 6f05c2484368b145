#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/DocAnalysis.h"
#include "app/DocCommands.h"
#include "app/DocCvSimSettings.h"
#include "app/DocDataSet.h"
#include "app/DocEngines.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocProbeState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunSettings.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/EcParamBlock.h"
#include "app/MacroState.h"
#include "platform/Commands.h"


// A folder's part of every new document: its commands in the document's command table (and
// the objects it keeps in the document). The document runs them in the order they were added;
// the last answer for a command holds.
using DocRegistrar = void (*)(CEcDoc&);
class CvKernel;
class CComPort;
class DataRecord;
class DrawContext;
class ViewSurface;

// The display name of an instrument model ("designation+letter description") and the main
// window title made from it with the model letter index.
std::string ModelDisplayName(int model);
std::string MainWindowTitle(int model, int letter);
// Sensitivity (A/V) of a channel's sensitivity index: 0 gives 2.5, unknown indexes 0.001.
double ChannelSensitivity(int index);

// The document: its parts (the data set, its views, the run state, the plot state, the analysis
// values, the processing and CV simulation settings, the file names), the channel store, the
// run procedure's settings and the command table of the document's menu commands. Members keep
// the names the rest of the system uses. Code that needs only some parts includes their
// headers and reaches them with their accessors (DataSetOf, PlotStateOf, ...).
class CEcDoc : public DocDataSet,
               public DocViews,
               public DocCommands,
               public DocEngines,
               public DocRunState,
               public DocRunSettings,
               public DocProbeState,
               public DocPlotState,
               public DocAnalysis,
               public DocProcSettings,
               public DocCvSimSettings,
               public DocFileNames {
public:
    CEcDoc();
    ~CEcDoc();
    CEcDoc(const CEcDoc&) = delete;
    CEcDoc& operator=(const CEcDoc&) = delete;

    // The construction steps (configuration file, port, data length, arrays, zero-correction
    // table, defaults, retrieve). Returns 0 when the data arrays cannot be allocated: the
    // failure has been reported ("Not enough memory for data.") and the document must not be
    // used; File/New and File/Open then fail.
    int Initialize();
    bool IsInitialized() const { return m_bInitialized; }

    // Runs a handler of the document or of one of its parts with the parts its signature
    // names, each this document's own: a handler asks for the parts it uses and no more.
    template <class Part, class... Parts>
    void Call(void (Part::*handler)(Parts&...)) {
        (static_cast<Part&>(*this).*handler)(static_cast<Parts&>(*this)...);
    }

    // ---- framework side ------------------------------------------------------------------
    int OnNewDocument();                       // 0 while the circuit editor is open
    // Asks before discarding unsaved data; returns 1 when the document may close.
    int OnCloseDocument();


    // ---- parameter block (app/EcParamBlock) --------------------------------------------
    void SetDefaultParameters();

    // ---- configuration file (app/ConfigFile) ----------------------------------------------
    int ReadConfigFile();
    int WriteConfigFile(int first);

    // ---- errors ---------------------------------------------------------------------------
    void ShowPiezoVoltageWarning(int code);

    // ---- command-state rules ----------------------------------------------------------------
    int HasNoData() const;        // all three point counts of the stored values below 1
    int IsCombinedPlot() const;   // display mode 1, 2 or 3
    // Data a technique chosen anew left shown: described by their own parameters alone.
    int HoldsDataOfAnotherRun() const;
    int CanReverseScan() const;
    int CanZeroCurrent() const;
    int CanZeroTime() const;
    void ResetRotatorSettingsByModel();
    void OnUpdateFileSaveAs(CommandState& s);
    void OnUpdateFilePrint(CommandState& s);
    void OnUpdateFileRetrieve(CommandState& s);
    void OnUpdateDisabledWhileRunning(CommandState& s);
    void OnUpdateSetupSystem(CommandState& s);
    void OnUpdateControlPauseResume(CommandState& s);
    void OnUpdateControlStopRun(CommandState& s);
    void OnUpdateControlReverseScan(CommandState& s);
    void OnUpdateControlZeroCurrent(CommandState& s);
    void OnUpdateControlZeroTime(CommandState& s);
    void OnUpdateControlIrCompensation(CommandState& s);
    void OnUpdateControlFilterSetting(CommandState& s);
    void OnUpdateControlRotatingDisk(CommandState& s);
    void OnUpdateControlOther(CommandState& s);
    void OnUpdateControlStrippingMode(CommandState& s);
    void OnUpdateChannel(int channel, CommandState& s);
    void OnUpdateChannelAllch(CommandState& s);
    void OnUpdateGraphicsPresentdataplot(CommandState& s);  // the idle status hook
    void OnUpdateGraphicsOverlay(CommandState& s);
    void OnUpdateGraphicsParallel(CommandState& s);
    void OnUpdateGraphicsAddOverlay(CommandState& s);
    void OnUpdateGraphicsAddParallel(CommandState& s);
    void OnUpdateGraphicsReplotOverlay(CommandState& s);
    void OnUpdateGraphicsReplotParallel(CommandState& s);
    void OnUpdateGraphicsZoomIn(CommandState& s);
    void OnUpdateGraphicsManualResults(CommandState& s);
    void OnUpdateGraphicsPeakDefinition(CommandState& s);
    void OnUpdateGraphicsSemilogPlot(CommandState& s);
    void OnUpdateGraphicsSpecialPlots(CommandState& s);
    void OnUpdateDataprocSmooth(CommandState& s);
    void OnUpdateDataprocDerivatives(CommandState& s);
    void OnUpdateDataprocIntegration(CommandState& s);
    void OnUpdateDataprocInterpolation(CommandState& s);
    void OnUpdateDataprocBackgroundSubtraction(CommandState& s);
    void OnUpdateDataprocBaselineFitting(CommandState& s);
    void OnUpdateDataprocLinearBaseline(CommandState& s);
    void OnUpdateDataprocSignalAveraging(CommandState& s);
    void OnUpdateDataprocPointRemoving(CommandState& s);
    void OnUpdateDataprocPointModifying(CommandState& s);
    void OnUpdateDataprocMathOperation(CommandState& s);
    void OnUpdateDataprocFourierSpectrum(CommandState& s);
    void OnUpdateAnalysisSpecialAnalysis(CommandState& s);
    void OnUpdateSimMechanism(CommandState& s);
    void OnUpdateSimCvSimulate(CommandState& s);
    void OnUpdateViewDatalisting(CommandState& s);
    void OnUpdateViewDatainformation(CommandState& s);
    void OnUpdateViewProbeStatus(CommandState& s);
    // Dispatches every waiting message until the queue is empty.
    void PumpWaitingMessages();

    // ---- View and Channel commands ------------------------------------------------------------
    void OnViewClock();
    void OnViewProbeStatus();
    void OnChannelCh(int n);  // n = 1..8
    void OnChannelAllch();
    void LoadChannelParams(int index);
    void ShowChannel(int n);
    void OnChannel(int channel);
    void SelectChannelByIndex(int index);

    // ---- seams: members other subsystems own (temporary bodies in app/Seams.cpp) ----------
    // results
    void ClampScanRate();


    // ---- Analysis commands (dataproc/) --------------------------------------------------------

    // Tests: forget that a document was made in this process (port scan, data length).
    static void ResetProcessStateForTests();
    static int DocumentsCreated();
    // Tests: the allocation of the data arrays fails after `afterArrays` arrays.
    static void FailAllocationForTests(int afterArrays);
    // Tests: arrays of more than `points` points cannot be allocated (0: no limit).
    static void LimitAllocationForTests(int points);

    // ---- data ---------------------------------------------------------------------------
    std::shared_ptr<CComPort> m_comPort;  // made by the link when it first opens the port
    std::string m_strFitLabel;
    std::string m_strChannelText[10][8];

    std::string m_strMacroWork;  // used by the macro runner

    // Circuit copy of the circuit editor: element records 1..m_nCircuitElementCount and
    // wire records 1..m_nCircuitWireCount, the 276- and 180-byte records of the circuit.
    struct ElementRecord {
        int32_t words[69] = {};
    };
    struct WireRecord {
        int32_t head[3] = {2, 1, 0};
        int32_t pairs[21][2] = {};
    };
    ElementRecord m_circuitElements[21];
    WireRecord m_circuitWires[41];
    int m_nCircuitElementCount = 2, m_nCircuitWireCount = 0;

    // Document words: the dialogs' style, the step function, simulation mode, zero correction.
    int m_bAltDialogs = 0, m_nStepFunction = 0;
    int m_bSimulationOn = 0, m_bIntDummyCell = 0;
    int m_nPacMode = 0;
    int m_bProbeStatus = 0;
    int m_nFileWord1 = 2, m_nFileWord2 = 0;
    int m_nSimFitMode = 0;
    float m_fSimFitValue1 = 5.0f, m_fSimFitValue2 = 1e-9f;

    // Macro interpreter state. The unlettered loop's flags are slot 0 of the runner's loops,
    // so the idle road and the runner share them.
    std::string m_strMacroLine;
    int m_nMacroLineNumber = 0;
    MacroState m_macro;
    int& m_bForActive = m_macro.loopActive[0];
    int& m_bForStart = m_macro.loopStart[0];
    int& m_bForRepeat = m_macro.loopRepeat[0];

    // Channel store of the eight-channel instrument: entry i belongs to channel i + 1.
    struct ChannelEntry {
        int TechniqueId = 0, PointCount = 0, SecondPartPointCount = 0, SensitivityIndex = 0;
        int CurrentSwitchingPolarity = 0, GraphWordB = 0, GraphWordC = 0;
        int FirstShownSegment = 0, LastShownSegment = 0;
        int DateTime[6] = {};
        int AxisOptionFlag[3] = {};
        int XAxisReverse = 0, YAxisReverse = 0;
        int GraphOptionFlag1 = 0, GraphOptionFlag2 = 0, PlotCurveMode = 0;
        int ProcFourierSpectrum = 0;
        int FtWord[3] = {};
        float InitE = 0, FinalE = 0;
        float StepE[6] = {}, SweepInitE[6] = {};
        float SampleInterval = 0, RunTime = 0, Current = 0, AnodicCurrent = 0;
        float HighE = 0, LowE = 0, ScanRate = 0, HighEHoldTime = 0, LowEHoldTime = 0;
        float StepTime[6] = {}, SweepFinalE[6] = {};
        float InitPN = 0, SweepSegments = 0, ElectrodeArea = 0;
        float AuxAxisMinX = 0, AuxAxisMaxX = 0, AuxAxisMinY = 0, AuxAxisMaxY = 0;
        float PulseSampleInterval = 0, HoldSampleInterval = 0;  // rows the channel logs carry
        // Points: first count, then second count. Empty until the channel files are read.
        std::vector<float> x, y, aux;
    };
    ChannelEntry m_channels[8];

    // The registrars every new document runs (the program's start list fills them).
    static void AddRegistrar(DocRegistrar registrar);
    static void ClearRegistrars();
    // Each folder's commands (the registrars the start list names).

private:
    void BuildCommandTable();
    int AllocateArrays(int capacity);

    // Idle port check: throttled, the last result shown between checks.
    bool m_bIdlePortChecked = false;
    uint32_t m_nIdlePortTick = 0;
    int m_bIdleLinkOK = 0;
    bool m_bInitialized = false;
    bool m_bConfigReady = false;
};
