#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ProbeDataSet.h"
#include "app/EcParamBlock.h"
#include "app/MacroState.h"
#include "app/ZplotSource.h"
#include "platform/Commands.h"

class CImpCircuit;
class CCvFitEngine;
class CEcDoc;

// Owns a part of the document whose type app only declares: whoever makes the part gives its
// deleter (a std::unique_ptr<T> converts), so app never names the part's destructor.
template <class T>
struct DocPartDeleter {
    void (*destroy)(T*) = nullptr;
    DocPartDeleter() = default;
    DocPartDeleter(std::default_delete<T>) : destroy([](T* p) { delete p; }) {}
    void operator()(T* p) const {
        if (destroy) destroy(p);
    }
};

// A data array of the document. The document takes its arrays already cleared from the system
// (calloc: large blocks come as fresh pages, made only when first touched, so a start with the
// largest data length does not write hundreds of MiB of zeros). A caller may still put an
// array from new[] in its place: the deleter comes with the pointer, so each array is given
// back the way it was taken. Replace an array by assigning a whole one, never by reset(p).
struct DocArrayDeleter {
    void (*release)(float*, size_t) = [](float* p, size_t) { delete[] p; };
    size_t bytes = 0;  // the array's length where its release needs it (a mapped view)
    DocArrayDeleter() = default;
    DocArrayDeleter(std::default_delete<float[]>) {}
    void operator()(float* p) const { release(p, bytes); }
};
using DocArray = std::unique_ptr<float[], DocArrayDeleter>;
// n cleared floats, or an empty array when the memory is not there.
DocArray AllocateClearedArray(size_t n);

// A folder's part of every new document: its commands in the document's command table (and
// the objects it keeps in the document). The document runs them in the order they were added;
// the last answer for a command holds.
using DocRegistrar = void (*)(CEcDoc&);
class CvKernel;
class CComPort;
class DataRecord;
class DrawContext;
class ViewSurface;

// Set by the link while an exchange with the instrument is under way (a run, a batch, a
// firmware upload pumping messages): the idle port check leaves the port alone then.
extern int g_bLinkExchangeActive;
// The channel shown (1..8) and the all-channels view of the eight-channel instrument.
extern int g_nChannel;
extern int g_bAllChannels;
// One view refresh of the active document is pending (set when simulation mode ends).
extern int g_bRefreshOnIdle;
// Count of idle macro starts.
extern int g_nIdleMacroRuns;
// Set by the application when the program closes (ends the idle macro's repeated runs).
extern int g_bProgramClosing;

// The display name of an instrument model ("designation+letter description") and the main
// window title made from it with the model letter index.
std::string ModelDisplayName(int model);
std::string MainWindowTitle(int model, int letter);
// Sensitivity (A/V) of a channel's sensitivity index: 0 gives 2.5, unknown indexes 0.001.
double ChannelSensitivity(int index);

// Points per data array for a data-length setting 0..7; another setting keeps `current`.
int DataLengthForSetting(int setting, int current);
// The impedance zero-correction tables from a data file's point buffer: only technique 14,
// only when the buffer holds the 2N values it is read for; at most 108 entries. Returns 1
// when the tables were filled (storedCount = entries filled).
int FillZeroTables(int techniqueId, int pointCount, const std::vector<float>& points,
                   float* table3, float* table4, int& storedCount);

// The document: both parameter sets, the six data arrays with their capacity, the run state,
// the channel store, the CV simulation settings and the command table of the document's menu
// commands. Members keep the names the rest of the system uses.
class CEcDoc {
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

    // ---- framework side ------------------------------------------------------------------
    int OnNewDocument();                       // 0 while the circuit editor is open
    int OnOpenDocument(const std::string& path);  // data files (datafile)
    // Asks before discarding unsaved data; returns 1 when the document may close.
    int OnCloseDocument();
    int IsModified() const { return m_bModified; }
    void SetModifiedFlag(int modified = 1) { m_bModified = modified; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    // The file the window stands for: the one its data were loaded from or saved to, and only
    // while they are still those data. A run, a simulation, a retrieval or a processing step
    // (each bumps m_nDataGeneration) leaves the window without a file, so opening that file
    // again opens it beside this window instead of bringing forward data it no longer holds.
    const std::string& GetPathName() const {
        static const std::string none;
        return m_nPathGeneration == m_nDataGeneration ? m_strPathName : none;
    }
    void SetPathName(const std::string& path) {
        m_strPathName = path;
        m_nPathGeneration = m_nDataGeneration;
    }

    // Views: surfaces the document's data are painted into.
    void AddView(ViewSurface* view);
    void RemoveView(ViewSurface* view);
    const std::vector<ViewSurface*>& Views() const { return m_views; }
    // Invalidates every view surface (one coalesced render pass each, never synchronous).
    void UpdateAllViews();

    // The document's command table (ids and menu paths from app/AppIds.h).
    CommandTable& Commands() { return m_commands; }
    const CommandTable& Commands() const { return m_commands; }

    // Capacity of each of the six data arrays, in points.
    int Capacity() const { return m_nCapacity; }

    // ---- parameter block (app/EcParamBlock) --------------------------------------------
    void SetDefaultParameters();
    void CopySetupToData();
    void CopyDataToSetup();

    // ---- configuration file (app/ConfigFile) ----------------------------------------------
    int ReadConfigFile();
    int WriteConfigFile(int first);

    // ---- errors ---------------------------------------------------------------------------
    void ShowError(unsigned code);
    void ShowPiezoVoltageWarning(int code);
    void ClearResultMarkers();

    // ---- command-state rules ----------------------------------------------------------------
    int HasNoData() const;        // all three point counts of the setup set below 1
    int IsCombinedPlot() const;   // display mode 1, 2 or 3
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
    void OnViewDatainformation();
    void OnViewEquations();
    void OnViewClock();
    void OnViewProbeStatus();
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnChannelCh(int n);  // n = 1..8
    void OnChannelAllch();
    void LoadChannelParams(int index);
    void ShowChannel(int n);
    void OnChannel(int channel);
    void SelectChannelByIndex(int index);

    // ---- seams: members other subsystems own (temporary bodies in app/Seams.cpp) ----------
    // link
    int OpenComPort();
    int DetectInstrumentPort();
    int RedetectInstrument(int a, int b);
    void OpenSecondComPort();
    void WriteWord(int value);
    void SendDeviceCommand(int n);
    void ScanComPorts(std::vector<int>& candidates);
    // run
    void RunExperiment(DrawContext& dc);
    // results
    void ApplySmoothing();
    void ClampScanRate();
    void PrepareDisplayData();
    // datafile (datafile/FileCommands.cpp, FileSelection.cpp, RunLogRetrieve.cpp,
    // TextImport.cpp)
    // Writes the data set: m_nSaveMode 0 asks for a name, 1 and 2 write m_strSavePath.
    // 1 when a file was written.
    int SaveDataAs();
    void OnFileRetrieve();
    int LoadBinaryData(const std::string& path);  // 1 when the file is now the data set
    int ImportTextFile(const std::string& path);  // ".txt"/".csv" as the data set
    void OnFileOpenData();
    void OnFileSaveAs();
    void OnFileListdatafile();
    void OnFileConverttotext();
    void OnFileTextfileformat();
    void OnFileDelete();
    void OnFilePrintmultiplefiles();
    void OnFileUpdateinstrumentprogram();
    void OnFileImporttextfile();
    void OnUpdateFileSendMail(CommandState& s);
    // The text writer over a record (Save As ".txt"/".csv", Convert to Text); it takes the
    // record's arrays.
    void WriteTextFile(class CDataFile& record, const std::string& textPath);
    int SelectMultipleFiles();
    void RememberDataFolder();
    void ParseSelectedFiles();  // next name of m_strSeriesRest into m_strWorkPath
    // The next file of the selection read into `record` through the installed RecordReader
    // and derived there; 1 on success, 0 with nothing else touched (plot/SecondaryData.cpp).
    int LoadSecondaryData(DataRecord& record);
    // export
    // Mode 0 shows the listing, 1 writes m_strTextPath; 1 when it was shown or written.
    int ListData(int mode);
    void OnViewDatalisting();
    // plot interaction: Graphics commands (plot/interact)
    void OnGraphicsPresentdataplot();
    void AddFileToOverlayList();   // m_strWorkPath unless already listed
    void AddFileToParallelList();
    void OnGraphicsOverlayplots();
    void OnGraphicsAdddatatooverlay();
    void OnGraphicsParallelplots();
    void OnGraphicsAdddatatoparallel();
    void OnGraphicsReplotoverlay() { ReplotSeries(0); }
    void OnGraphicsReplotparallel() { ReplotSeries(1); }
    void OnGraphicsManageoverlay() { ManageSeries(0); }
    void OnGraphicsManageparallel() { ManageSeries(1); }
    std::vector<std::string>* GetSeriesList(int which);  // 0 overlay, 1 parallel, else null
    void AddFileToSeriesList(int which);
    int OpenFirstSeriesFile();
    void ReplotSeries(int which);
    void ManageSeries(int which);
    // Clears the markers, derives and shows `mode`, or error 37 with mode 0.
    void ShowSeries(int mode);
    // Graphics commands do nothing during a run, a simulation or the circuit editor.
    bool GraphicsBlocked() const;
    void OnGraphicsZoomin();
    void OnGraphicsManualresults();
    void OnGraphicsCopytoclipboard();
    void OnGraphicsPeakparameterplot();
    void MeasurePeakInFile(float from, float to);
    void OnGraphicsXyplot();
    void OnGraphicsSemilogplot();
    void OnGraphicsSpecialplots();
    // graph options, colours, fonts, peak definition (plot/interact)
    void OnGraphicsGraphoptions();
    void OnGraphicsColorandlegend();
    void OnGraphicsFont();
    void OnGraphicsPeakdefinition();
    // Applies a plot kind the caller stepped in m_nGraphWordB or the setup's ChannelDisplay.
    void ApplyGraphSettings();
    // The 3-D plot follows the displayed kind: error 37 when no point is shown; else
    // m_b3DPlot and the 3-D sources made or released as it turns on or off.
    void ApplyZplotRule();
    // After the Color, Font and Axis Options dialogs: write the configuration file,
    // derive again when no special mode holds the plot, redraw or report error 37.
    void RefreshPlotSettings();
    // impsim (impsim/CircuitCommands.cpp)
    void OnCircuitExit();
    void StoreImpedanceSimResult();
    void SetCircuitMode(int mode);
    void ChooseCircuitFile(int open);
    void OnCircuitReadImpFile();
    void OnCircuitSaveImpFile();
    void OnCircuitParam();
    void OnCircuitSimulate();
    void OnImpFitting();
    void OnImpFittingStop();
    void OnUpdateImpFitting(CommandState& s);
    void OnUpdateCircuitExit(CommandState& s);
    // cvsim
    void OnSimMechanism();
    void OnSimCvsimulate();
    void EditCvSimulation(DrawContext& dc);
    void RunCvSimulation(DrawContext& dc);
    // A finished simulation becomes the data set "Sim Unsaved".
    void LandSimulationResult(const CvKernel& engine);
    // Stamps the setup set with the local time, the instrument model and the versions, as a
    // newly made data set takes them, and forgets the CV fit of the data set it replaces.
    void StampNewDataSet();
    void RunCvFitting(DrawContext& dc);
    void OnSimCvfitting();
    void OnUpdateSimCvfitting(CommandState& s);
    // The stored fit values (m_fitResult, m_fitKfKo ...) become what the plot and its result
    // panel draw (m_bCvFitResult, m_fCvFitError, m_cvFitResults).
    void PublishCvFitResults();
    // macro (macro/MacroRunner.cpp, macro/MacroInterpreter.cpp)
    int RunMacroFile(const std::string& path);
    void RunMacro();
    void SplitMacroLine();
    int ExecuteMacroLine();
    void OnControlMacrocommand();
    void OnUpdateControlMacrocommand(CommandState& s);
    // The impedance band code of a sensitivity (the macro's band keywords): k + 2 for the
    // decade 10^-(k+1) A/V the value snaps to.
    int MacroSensitivityCode(float value) const;
    // 3-D plots (plot/3d/ZplotDoc.cpp). The build shows a message and answers 0 while
    // sources stand or for an unknown m_iVtkZplotType; its callers set m_bVtkSourceMade
    // from the answer. The release touches no flag.
    int vtk_makeSource_Zplot();
    int MakeZplotSource() { return vtk_makeSource_Zplot(); }
    void ReleaseZplotSource();
    void OnGraphicsTestvtk();
    void OnUpdateGraphicsTestvtk(CommandState& s);
    // variants
    void ReloadChannelFiles();
    void ReloadChannelFile(int c);
    void RetrieveMultiChannel();

    // ---- run procedure, Setup and Control menus, batches (run/) -------------------------
    void DoSetupTechnique() { OnSetupTechnique(); }
    void OnSetupTechnique();
    void OnSetupParameters();
    void OnSetupSystem();
    void OnSetupHardwaretest();
    void OnControlRunexperiment();
    void OnControlPauseresume();
    void OnControlStoprun();
    void OnControlReversescan();
    void OnControlZerocurrent();
    void OnControlZerotime();
    void OnControlRunstatus();
    void OnControlRepetitiveruns();
    void OnControlMultiplexer();
    void OnControlOpencircuitpotential();
    void OnControlIrcompensation();
    void OnControlFiltersetting();
    void OnControlCell();
    void OnControlStepfunctions();
    void OnControlPreconditioning();
    void OnControlRotatingdiskelectrode();
    void OnControlOther();
    void OnControlStrippingmode();
    void OnControlSecmprobe();
    void SleepMs(int ms);
    void SaveChannelData(int channel);
    void PollPiezoPositions();
    float ReadReplyLong();
    float ConvertPiezoReading(int raw, int second);

    // ---- Analysis commands (dataproc/) --------------------------------------------------------
    void OnAnalysisCalibrationcurve();
    void OnAnalysisStandardaddition();
    void OnAnalysisSpecialanalysis();
    void OnAnalysisDatafilereport();
    void OnAnalysisTimedependence();

    // ---- DataProc commands (dataproc/) --------------------------------------------------------
    void OnDataprocSmooth();
    void OnDataprocDerivatives();
    void OnDataprocIntegration();
    void OnDataprocSemiintegandsemideriv();
    void OnDataprocInterpolation();
    void OnDataprocLinearbaselinecorrection();
    void OnDataprocDatapointremoving();
    void OnDataprocDatapointmodifying();
    void OnDataprocBackgroundsubtraction();
    void OnDataprocSignalaveraging();
    void OnDataprocMathematicaloperation();
    void OnDataprocFourierspectrum();
    void OnDataprocBaselinefittingsubtraction();
    int FindPeakBoundaries();  // 1 when the search completed, 0 when it gave up

    // ---- result derivation (results/) ------------------------------------------------------
    // A further data file loaded for drawing or printing is derived in its own record; the
    // document's sets and arrays are never touched by it.
    void PrepareRecordDisplayData(DataRecord& record);
    void SelectSegmentRange(int firstSegment, int lastSegment);
    void SelectRecordSegmentRange(int firstSegment, int lastSegment);  // the data set in place
    void SelectRecordSegmentRange(DataRecord& record, int firstSegment, int lastSegment);
    void SelectStepSegmentRange(int firstStep, int lastStep);
    void AutoRangeAxes(int first, int end);
    void AutoRangeAuxAxes(int first, int end);
    float FindApproachDistance(float current);
    // Roots of a/x + b exp(-c/x) = d: up to 4 in roots[], f(root) - d in residuals[].
    int SolveApproachEquation(double a, double b, double c, double d, double roots[4],
                              double residuals[4]);

    // Tests: forget that a document was made in this process (port scan, data length).
    static void ResetProcessStateForTests();
    static int DocumentsCreated();
    // Tests: the allocation of the data arrays fails after `afterArrays` arrays.
    static void FailAllocationForTests(int afterArrays);
    // Tests: arrays of more than `points` points cannot be allocated (0: no limit).
    static void LimitAllocationForTests(int points);

    // ---- data ---------------------------------------------------------------------------
    EcParamBlock m_setup{};  // what the next run uses
    EcParamBlock m_data{};   // what describes the data held

    std::unique_ptr<CImpCircuit, DocPartDeleter<CImpCircuit>> m_circuit;
    std::unique_ptr<CCvFitEngine, DocPartDeleter<CCvFitEngine>> m_cvFit;
    std::shared_ptr<CComPort> m_comPort;  // made by the link when it first opens the port
    std::string m_strMechanism;
    std::string m_strFitLabel;
    std::string m_strChannelText[10][8];

    struct Annotation {
        int32_t words[4] = {0, 0, 0, 0};
        std::string text;
    };
    int m_nAnnotationCount = 0;
    Annotation m_annotations[50];

    // Parameter texts: setup strings and their data-set twins.
    std::string m_strTechShortName, m_strTechLongName, m_strHeader, m_strNote;
    std::string m_strGraphCaption1, m_strGraphCaption2, m_strGraphCaption3, m_strGraphCaption4;
    std::string m_strSerialNumber;
    std::string m_strDataTechShortName, m_strDataTechLongName, m_strDataHeader, m_strDataNote;
    std::string m_strDataGraphCaption1, m_strDataGraphCaption2, m_strDataGraphCaption3,
        m_strDataGraphCaption4;
    std::string m_strDataSerialNumber;
    std::string m_strDataGraphCaption5;  // twin of g_strGraphCaption5
    std::string m_strMacroWork;          // used by the macro runner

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

    // CV fit results (they travel with the data file).
    int m_fitResult = 0;
    float m_fitError = 1e38f, m_cvFitError = 0;
    float m_fitKfKo[14] = {}, m_fitKbEo[14] = {}, m_fitAlpha[14] = {};
    float m_fitCapacitance = 0;
    // Impedance fit range and 3-D plot choice of the data set.
    int m_iImpFit_Be = 0, m_iImpFit_End = 0, m_iVtkZplotType = 0, m_bVtkProjectionsOnly = 0;

    // File dialogs of the multi-file commands.
    std::string m_strFileFilter, m_strFileDialogTitle;
    // Print Multiple Files: set while a record prints; the name shown on its page.
    int m_bBatchPrint = 0;
    std::string m_batchFileName;
    std::string m_strDataFile;  // the file a listing names

    // File names.
    std::string m_strDataName, m_strSavePath, m_strWorkFileName, m_strBaseName;
    std::string m_strMacroFile;
    std::string m_strTextPath, m_strTextPath2, m_strTextPath3;
    std::string m_strCfgPath, m_strLegacyCfgPath, m_strSecmCfgPath, m_strLegacySecmCfgPath;
    struct FileStatus {
        std::string fullPath;  // the path the query looked at
        bool exists = false;
    };
    FileStatus m_fileStatus, m_cfgStatus;
    std::vector<std::string> m_overlayFiles, m_parallelFiles;

    // Data arrays: m_nCapacity points each. The zero-correction tables hold 108 values.
    static constexpr int kZeroTableLength = 108;
    int m_nCapacity = 0;
    DocArray m_pAcqX, m_pAcqY, m_pDataX, m_pDataY, m_pAuxX, m_pAuxY;
    DocArray m_pZeroTable1, m_pZeroTable2, m_pZeroTable3, m_pZeroTable4;

    // Run state and document words.
    int m_bRunning = 0, m_bRunStarted = 0, m_bSimulating = 0, m_bSimPending = 0;
    int m_bRunFailed = 0, m_bRunStopped = 0, m_bBatchRun = 0, m_bSmoothingRun = 0;
    int m_bShowErrors = 1, m_bLinkStatus = 0, m_bDataSaved = 1, m_bTitlePending = 0;
    int m_bTitleShown = 0;
    int m_bAltDialogs = 0, m_nStepFunction = 0;
    int m_bSimulationOn = 0, m_bIntDummyCell = 0;
    int m_nDisplayMode = 0, m_bAutoRange = 0;
    int m_bZoomMode = 0, m_bZoomed = 0, m_nMarkState1 = 0, m_nMarkState2 = 0;
    int m_nManualResultsMode = 0, m_bManualResults = 0;
    int m_bXYPlot = 0, m_bCalibrationShown = 0, m_bStdAdditionShown = 0;
    int m_bTimeDependenceShown = 0, m_bPeakParamPlot = 0, m_bSemilogPlot = 0;
    int m_bSpecialPlot = 0, m_bSpecialAnalysis = 0;
    int m_bXAxisReverse = 0, m_bYAxisReverse = 0, m_bAuxAxisReverse = 0;
    int m_nSimToolbarMode = 0;
    int m_bZeroCorrValid = 0, m_bZeroFileLoaded = 0, m_bZeroFileFound = 0;
    int m_bUseOcpAsInitE = 0, m_bOcpRelative = 0, m_bInitEOcpOffset = 0;
    int m_bFinalEOcpOffset = 0, m_bHighEAtOcp = 0, m_bLowEAtOcp = 0, m_bFinalEAtOcp = 0;
    float m_fInitEOcpOffset = 0, m_fFinalEOcpOffset = 0;
    float m_fIncrInitE = 0, m_fIncrFinalE = 0, m_fIncrHighE = 0, m_fIncrLowE = 0;
    float m_fIncrE2 = 0, m_fIncrE3 = 0, m_fIncrE4 = 0, m_fIncrE5 = 0, m_fIncrE6 = 0,
          m_fIncrE7 = 0, m_fIncrE8 = 0;
    float m_fIncrProbeE = 0, m_fIncrSubtE = 0;
    int m_nPacMode = 0;
    int m_bStabCapAuto = 1, m_bStabCapOn = 0;
    int m_bAutoFilter = 1;
    int m_nDropsBeforeRun = 0, m_nDropCount = 50, m_nPurgeTime = 240, m_nStirTime = 10,
        m_nCellOnTime = 10;
    float m_fDropInterval = 1.0f;
    int m_bIrCompTestHeld = 0, m_bIrCompNextRun = 0, m_nIrCompWord = 0, m_bIrCompAuto = 1;
    int m_nIrCompMethod = 0, m_nIrCompCellRc = 6, m_nIrCompState = 0;
    int m_nRunPrompt = 0, m_nRepInterval = 0, m_nRepCount = 1;
    int m_nMuxChannel = 1, m_nMuxReference = 0;
    int m_nMuxChannelWord = 0, m_nMuxChannelWord2 = 0, m_nMuxReply = 0;
    int m_bMuxRelay = 0, m_nDigitalLineCommand = 0, m_nDigitalLineValue = 0;  // 108, 114
    int m_nSaveMode = 0;
    // Run procedure, Run Status, iR compensation and the Control-menu settings (run/).
    int m_nAccessoryCode = 0, m_bClearNote = 1;
    int m_b3DPlot = 0;  // A.C. impedance shown as a 3-D plot
    float m_fZeroCorrAmplitude = 0, m_fZeroCorrFrequency = 0, m_fZeroCorrValue = 0;
    float m_fProbeEOffset1 = 0, m_fProbeEOffset2 = 0;
    // The surface pattern a patterning run writes: 512 x 512 cells (row-major), allocated on
    // first use; empty means every cell off.
    std::vector<float> m_fPattern;
    // The approach-curve simulation and fit (probe): the curve in tip radii and io
    // units, tip radius (µm), RG ratio, current at infinite distance (A), substrate (0
    // insulator, 1 conductor), and the fitted Z of contact (µm).
    int m_bPacDimensionless = 1;
    float m_fPacTipRadius = 5, m_fPacTipRg = 5, m_fPacCurrentInf = 1e-9f;
    int m_iPacSubstrate = 0;
    float m_fPacOffset = 0;
    // Sim/CV Simulation (fit 0) and Sim/CV Fitting (fit 1) for the probe curves.
    void OnSimPacCurve(int fit);
    int m_nAbortMode = 0, m_nQuietAbortMode = 0, m_nCurrentBias = 0, m_bE2On = 0;
    float m_fAbortCurrentAbove = 2.0f, m_fAbortCurrentBelow = 0, m_fAbortCharge = 100000.0f,
          m_fAbortChange10s = 0, m_fAbortChangeAbove = 10.0f, m_fQuietAbortLevel = 0;
    float m_fBiasCurrent = 0, m_fE2 = 0;
    int m_bIrCompAlways = 0, m_nIrCompFilter = 0;
    float m_fIrCompTestE = 0, m_fIrCompStepAmp = 0.05f, m_fIrCompCompLevel = 100.0f,
          m_fIrCompOvershoot = 2.0f, m_fIrCompManualR = 0, m_fIrCompTestR = 0,
          m_fIrCompTestRc = 0, m_fIrCompTestLevel = 0;
    float m_fCellOnPotential = 0;
    int m_bPrecondStir = 0, m_bPrecondPurge = 0;
    int m_bPurgeDuringDeposition = 1, m_bStirDuringDeposition = 1;
    float m_fStepFnStartE = 0, m_fStepFnDuration = 0, m_fStepFnE1 = 0, m_fStepFnTime1 = 0.1f,
          m_fStepFnE2 = 0, m_fStepFnTime2 = 0.1f, m_fStepFnSegments = 2.0f;
    int m_bStepFnGalvanostatic = 0;
    int m_bRepAveraging = 0, m_bRepReport = 0;
    float m_fPiezoPosition[3] = {};
    int m_nPiezoRaw[3] = {}, m_nPiezoSecond[3] = {}, m_nPiezoChannel = 0;
    int m_nReplyBytes[4] = {};
    int m_nSecmGridStyle = 2, m_nSecmColorBar = 0, m_nSecmPlotSetting = 1;
    ProbeDataSet m_probe;  // the probe image shown as a surface
    int m_nGraphWordA = 0, m_nGraphWordB = 0, m_nGraphWordC = 0, m_nGraphWordD = 0,
        m_nGraphWordE = 0;
    // Graph Options: the Data 2 selection (-1 none), the kind a special plot was made for,
    // and the probe overlay delay (ms).
    int m_iDataSelect2 = -1, m_iPeakView = 0;
    float m_fOverlayDelay = 0;
    int m_nImpSensitivity[12] = {};
    int m_bProbeStatus = 0, m_bToolbarShown = 1, m_bStatusBarShown = 1;
    int m_nBaselineFitMode = 0;
    int m_nFileWord1 = 2, m_nFileWord2 = 0;
    int m_nRomVersion = 0, m_nProgVersion = 0;
    int m_nSimFitMode = 0;
    float m_fSimFitValue1 = 5.0f, m_fSimFitValue2 = 1e-9f;

    // Result derivation: smoothing settings of the Smoothing dialog, the zero-current
    // potential of the LSV window, the analysis-plot values the auto-range reads.
    int m_nSmoothMethod = 0, m_nSmoothPoints = 7, m_bSmoothOverride = 1;
    float m_fSmoothCutoff = 30.0f;
    // DataProc settings: the dialogs' last values and each command's override option.
    int m_nDerivOrder = 1, m_nDerivPoints = 7, m_bDerivOverride = 1;
    int m_bIntegOverride = 1, m_nSemiMode = 0, m_bSemiOverride = 1;
    int m_nInterpFactor = 2, m_bInterpOverride = 1;
    float m_fBaselineWindow[10] = {};  // five (From, To) pairs; (0, 0) unused
    int m_nBaselineOrder = 6, m_nBaselineAction = 0, m_nBaselineAlgorithm = 0;
    int m_bBaselineOverride = 1, m_bRemoveOverride = 1, m_bModifyOverride = 1;
    int m_nModifyChoice = 1, m_bBkgndOverride = 1, m_bAverageOverride = 1;
    int m_bMathOverride = 1, m_nMathOperation = 0, m_nMathData = 1;
    float m_fMathOperand = 1.0f;
    int m_bFourierOverride = 1, m_nFourierXScale = 0, m_nFourierYScale = 0,
        m_nFourierExpression = 0;
    float m_fZeroCurrentE = 0.0f;
    int m_iPeakParamPlotType = 1;
    int m_iPeakParamPlotShown = 1;  // the kind the peak parameter plot on screen was made as
    float m_fStdAddExtent = 0.0f;
    // Analysis results the plot texts list. Peak Parameters Plot settings ("Intercept = 0",
    // "Report Parameter", the parameter to report and the five known values), the last
    // Calibration Curve / Standard Addition results, and the corrosion results of Analysis/
    // Special Analysis (all 0 until a calculation stores them).
    int m_bPeakParamZeroIntercept = 0, m_bPeakParamReport = 0, m_iPeakParamReportParam = 4;
    float m_fPeakParamConcentration = 0.001f, m_fPeakParamDiameter = 4.0f,
          m_fPeakParamViscosity = 0.01f, m_fPeakParamElectrons = 1.0f,
          m_fPeakParamDiffusion = 5e-6f;
    float m_fConcentrationResult = 0.0f;
    float m_fStdAddSlope = 0.0f, m_fStdAddIntercept = 0.0f, m_fStdAddCorrelation = 0.0f;
    float m_fCathodicTafelSlope = 0, m_fAnodicTafelSlope = 0, m_fLinearPolarizationR = 0,
          m_fCorrosionCurrent = 0, m_fCorrRateMilYear = 0, m_fCorrRateAngsMin = 0,
          m_fCorrRateGramHour = 0;
    // CV fit constants (the CV fitting stores them; present with m_bCvFitResult). A second
    // constant of 1e-8 is one the fit has not decided yet.
    struct CvFitReaction {
        int kind = 0;  // below 3 electron transfer (Ko, Eo, alpha), else chemical (Kf, Kb)
        float rate = 0, second = 0, alpha = 0;
        int rateFixed = 0, secondFixed = 0, alphaFixed = 0;
    };
    struct CvFitResults {
        int reactionCount = 0;
        CvFitReaction reactions[14];
        float capacitance = 0;  // uF
        int capacitanceFixed = 0;
        int capacitanceOff = 1;
        int fitting = 0;  // a CV fit is running
    };
    CvFitResults m_cvFitResults;
    uint32_t m_crFitNormal = 0x00000000, m_crFitFixed = 0x000000FF;  // fit text colours
    // Bumped whenever new data enter the document (run, load, import, processing): a
    // derivation message already shown for the same data and choice is not shown again.
    int m_nDataGeneration = 0;
    std::vector<std::string> m_derivationMessagesShown;

    // Macro interpreter state. The unlettered loop's flags are slot 0 of the runner's loops,
    // so the idle road and the runner share them.
    std::string m_strMacroLine;
    int m_nMacroLineNumber = 0;
    MacroState m_macro;
    int& m_bForActive = m_macro.loopActive[0];
    int& m_bForStart = m_macro.loopStart[0];
    int& m_bForRepeat = m_macro.loopRepeat[0];

    // CV simulation settings (kept in the configuration file).
    int m_bSimShowProfile = 1, m_bSimEquilibrium = 0, m_bSimDimensionless = 0;
    int m_nCvSimMode = 1, m_nSimSystem = 0, m_nSimMechCount1 = 2, m_nSimMechCount2 = 1;
    float m_fSimTemperature = 25.0f, m_fSimResistance = 0.0f, m_fSimCapacitance = 1.0f;
    float m_fSimTableA[14] = {}, m_fSimTableB[14] = {}, m_fSimTableC[14] = {};
    float m_fSimTableD[10] = {}, m_fSimTableE[10] = {};
    int16_t m_nSimCodes[10] = {};
    int16_t m_nSimMatrix[112] = {};
    struct SimParamSet {
        float temperature = 25.0f, resistance = 0.0f, capacitance = 1.0f;
        float tableA[14] = {}, tableB[14] = {}, tableC[14] = {};
        float tableD[10] = {}, tableE[10] = {};
        int count = 0;
        float limit = 1e38f;
    };
    SimParamSet m_simSet2;
    // CV simulation values the configuration file does not keep: the equilibrium
    // concentrations of the last preparation and the live display's settings (profile ranges
    // as fractions 0..1, the delay after each step in us).
    float m_eqConc[10] = {};
    std::string m_strFittedFile;  // the data file last loaded into the CV fit engine
    float m_concRange = 1.0f, m_distRange = 1.0f;
    float m_delayLoop = 0.0f;

    // File selection of the multi-file commands: the full list, what is left of it, the file
    // count, and the path the next file was taken into.
    std::string m_strSeriesList, m_strSeriesRest;
    int m_nSeriesFiles = 0;
    std::string m_strWorkPath, m_strWorkFolder;

    // Plot state the view reads.
    int m_nCurveInterval[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // Color Selection "Interval"
    int m_bSimStarted = 0;         // the paint that runs a live CV simulation has begun it
    int m_bPrintingPermitted = 1;  // 0 after a refused portrait page (multi-file print stops)
    int m_bShowInsertedTexts = 1;  // inserted texts drawn with the plot
    int m_bSpectrumOneShot = 0, m_bSpectrumOverride = 0;  // Fourier Spectrum display
    int m_bXYPlotFit = 0, m_bSemilogFit = 1, m_bPeakParamLinearFit = 1;
    int m_bPointModifying = 0;
    int m_bCvFitResult = 0;
    float m_fCvFitError = 1e38f;
    // Corrosion results of the Tafel analysis: indices into the acquisition arrays (two
    // cathodic range ends, two anodic range ends, the corrosion potential), intercepts (log i)
    // and line gradients (log i per volt).
    int m_bCorrosionResults = 0;
    int m_nCorrIndex[5] = {};
    float m_fCathodicIntercept = 0, m_fAnodicIntercept = 0;
    float m_fCathodicGradient = 0, m_fAnodicGradient = 0;
    // Corrosion inputs the Special Analysis dialog keeps: the metal, the equilibrium
    // potential, the two Tafel ranges, their default width, the fix flags, the segment.
    float m_fCorrDensity = 0, m_fCorrFormulaWeight = 0, m_fCorrElectrons = 0, m_fCorrEeq = 0;
    float m_fCorrAnodicHigh = 0, m_fCorrCathodicHigh = 0, m_fCorrAnodicLow = 0,
          m_fCorrCathodicLow = 0, m_fCorrTafelRange = 0.06f;
    int m_bCorrFixAnodic = 0, m_bCorrFixCathodic = 0, m_nCorrSegment = 0;
    std::string m_strDataNameSaved;  // the data name an analysis plot replaced
    // A run whose readings passed the converter's overflow level, known by the date and time
    // stamp of its data set: its plot and listing say so while that data set is shown.
    int m_bRunOverflowed = 0;
    int m_overflowStamp[6] = {};
    void MarkRunOverflow(bool overflowed);
    bool DataOverflowed() const;
    // X-Y Plot: the dialog's last texts, its fit flag and the ".xy" file last read or written.
    std::string m_strXYData, m_strXYXTitle, m_strXYXUnit, m_strXYYTitle, m_strXYYUnit,
        m_strXYHeader, m_strXYNote, m_strXYFileName;
    int m_bXYFit = 0;
    // Peak Parameters Plot: the potential window and the two-potential option; what the file
    // read last gave (technique, scan rate V/s, rotation rate rpm, peak potential and current).
    float m_fPeakParamEFrom = 0, m_fPeakParamETo = 0;
    int m_bTwoPotentialCurrent = 0;
    int m_iFileTechnique = 0;
    float m_fFileScanRate = 0, m_fFileRotationRate = 0;
    float m_fFoundPeakPotential = 0, m_fFoundPeakCurrent = 0;
    // Semilog window and the polarization resistance window (centre and width, V).
    float m_fSemilogEFrom = 0, m_fSemilogETo = 0;
    float m_fPolarE0 = 0, m_fPolarWindow = 0.03f;

    // The 3-D plot's sources, built from the impedance data for m_iVtkZplotType.
    ZplotSource m_zplotSource;
    int m_bVtkSourceMade = 0;      // the 3-D plot sources are made
    int m_iVtkZplotTypeMade = 0;   // the plot type the view's pipeline was last made for

    // Channel store of the eight-channel instrument: entry i belongs to channel i + 1.
    struct ChannelEntry {
        int TechniqueId = 0, PointCount = 0, PointCount2 = 0, SensitivityIndex = 0;
        int CurrentSwitchingPolarity = 0, GraphWordB = 0, GraphWordC = 0;
        int PeakWord1 = 0, PeakWord2 = 0;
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
        float InitPN = 0, SweepSegments = 0, PlotScale2 = 0;
        float AuxAxisMinX = 0, AuxAxisMaxX = 0, AuxAxisMinY = 0, AuxAxisMaxY = 0;
        float PulseSampleInterval = 0, HoldSampleInterval = 0;  // rows the channel logs carry
        // Points: first count, then second count. Empty until the channel files are read.
        std::vector<float> x, y, aux;
    };
    ChannelEntry m_channels[8];
    // The all-channels plot: the channels shown (0 is the data set itself, 1..7 the stored
    // channels), the instrument's channel count that sizes the panel grid, and the layout
    // (0 a panel per channel, 1 all channels in one frame).
    int m_bChannelShown[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int m_nChannelCount = 8;
    int m_nChannelLayout = 0;

    // The registrars every new document runs (the program's start list fills them).
    static void AddRegistrar(DocRegistrar registrar);
    static void ClearRegistrars();
    // Each folder's commands (the registrars the start list names).
    void AddSimCommands();       // cvsim/CvSimCommands.cpp
    void AddZplotCommands();     // plot/3d/ZplotCommands.cpp
    void AddPlotCommands();      // plot/PlotCommands.cpp
    void AddFileCommands();      // datafile/FileCommands.cpp
    void AddRunCommands();       // run/EcDocRunCommands.cpp
    void AddControlCommands();   // control/EcDocControlCommands.cpp
    void AddDataProcCommands();  // dataproc/DataProcCommands.cpp
    void AddInteractCommands();  // plot/interact/InteractCommands.cpp
    void AddMacroCommands();     // macro/MacroRunner.cpp
    void AddAnalysisCommands();  // dataproc/AnalysisCommands.cpp
    void AddCircuitCommands();   // impsim/CircuitCommands.cpp
    void LoadZeroCorrectionTable();  // datafile/ZeroCorrectionTable.cpp

private:
    void BuildCommandTable();
    int AllocateArrays(int capacity);

    CommandTable m_commands;
    std::vector<ViewSurface*> m_views;
    std::string m_strTitle, m_strPathName;
    int m_nPathGeneration = 0;  // m_nDataGeneration when the path was taken
    int m_bModified = 0;
    // Idle port check: throttled, the last result shown between checks.
    bool m_bIdlePortChecked = false;
    uint32_t m_nIdlePortTick = 0;
    int m_bIdleLinkOK = 0;
    bool m_bInitialized = false;
    bool m_bConfigReady = false;
};
