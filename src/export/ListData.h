#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class CEcDoc;
class CDataProc;
struct Column;

// Where the listing's lines go: the screen text or the text file.
class ListSink {
public:
    virtual ~ListSink() = default;
    virtual void Line(const std::string& utf8) = 0;
};

// The text listing of one data set. A caller fills the record (the data set's parameters,
// flags and values, the text-format and peak-report settings), then shows it as the
// "Data List" dialog (m_bScreen 1) or writes m_strTextFile with WriteTextFile (m_bScreen 0).
// The sections read only this record.
class CListData : public Dialog {
public:
    CListData();
    explicit CListData(const CEcDoc&) : CListData() {}

    bool OnInitDialog() override;
    // Writes the text file through a temporary file; 1 on success. A link, folder, pipe or
    // device at the name, or a file the user may not write, is never replaced: the box names
    // the file and what stands there. Every other failure names the file and the system's
    // reason. An existing file is left as it was on any failure.
    int WriteTextFile();
    // The same text written straight to an open descriptor (a tool's standard output).
    int WriteTextTo(int fd);
    // The screen listing without the dialog (what OnInitDialog puts into control 349).
    const std::string& BuildScreenListing();

    // Sections.
    void WriteSections();
    void WriteHeader();
    void MakeTechniqueName();
    void WriteParameters();
    void WriteResults();
    void WriteChannelResults(int channel);
    void WriteDataSection();
    std::string CaptionLine();
    std::string CaptionSeparator() const;  // captions stay on one line
    void WriteFitTable();
    // The segments a DigiSim file lists: the first and last, the lines, and whether they are
    // the whole run.
    struct DigiSimRun {
        long first = 0, last = 0, couples = 0;
        bool whole = false;
    };
    void WriteDigiSimHeader(const DigiSimRun& listed);
    void WriteSpectrum();
    void WriteImpedanceFit();
    void WriteProbeImages();
    void WriteBattery();
    void WriteHoldTimes();

    // Services of the sections.
    void EmitLine();
    void AppendSeparator();
    static std::string SeparatorText(int type);
    static std::string FormatAuto(float x);
    static std::string FormatFixed(float x, int n);
    static std::string FormatExp(float x, int n);
    // FormatFixed and FormatExp appended to a line.
    static void AppendFixed(std::string& line, float x, int n);
    static void AppendExp(std::string& line, float x, int n);
    static bool IsAnsiSafe(const std::string& text);
    static void FreeBlock(std::vector<float>& block);

    // Array reads: an index beyond what the record stores reads as absent (0).
    float X(long i) const { return At(m_pX, i); }
    float Y(long i) const { return At(m_pY, i); }
    float Z(long i) const { return At(m_pWork1, i); }
    static float At(const std::vector<float>& v, long i) {
        return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : 0.0f;
    }
    bool Spectrum() const { return m_bProc[15] != 0; }
    bool SideFormatFile() const;  // a file whose layout a side format replaces

    // CV fit results.
    float m_fFitError = 0;
    float m_fFitKf[14] = {}, m_fFitKb[14] = {}, m_fFitAlpha[14] = {};
    char16_t m_szFitStep[14][8] = {};

    int m_bScreen = 0;

    // Text-format settings.
    int m_bMemo = 0, m_bParams = 0, m_bResults = 0, m_bNumData = 0;
    int m_bNanoscope = 0, m_bDigiSim = 0, m_bExcel3D = 0, m_b3ColImp = 0;
    int m_bCharge = 0, m_bChargeReset = 0, m_bTime = 0, m_bBattery = 0, m_bSegSeparator = 0;
    int m_bRefElectrode = 0, m_bMottSchottky = 0;

    // Data-set identity and history.
    int m_bOverflow = 0;  // the run's readings passed the converter's overflow level
    int m_bPolar = 0, m_b4Electrode = 0, m_bExperiment = 0, m_bIntDummy = 0, m_bSimulation = 0;
    int m_bFit = 0;
    int m_bProc[18] = {};
    int32_t m_nQuantityChain = 0;  // the chain of steps behind the signal (kChainWord)
    int m_bStrip = 0, m_bDepositE = 0, m_bRde = 0, m_bPrecond = 0, m_bFinalE = 0, m_bImpFt = 0;
    int m_bSubtE = 0, m_bSecondWE = 0, m_bCurrentCol = 1, m_bExtVoltage = 0, m_bCpHold = 0;
    int m_bQcmFreq = 0, m_bQcmRes = 0, m_bAutoSens = 0, m_bCenterE = 0;
    int m_bThreeCurrent = 0, m_bFourCurrent = 0;
    // The currents (charges of chronocoulometry) are per cm^2 of electrode: the document's
    // display values in current-density mode.
    int m_bPerArea = 0;
    // No segment plan describes the points (a reversed sweep, imported rows): the window
    // shows every one of them, and so does the listing.
    int m_bAllPoints = 0;

    // Peak report and polarity.
    int m_iPolarity = 0;
    int m_bRepPeakE = 0, m_bRepHalfE = 0, m_bRepPeakI = 0, m_bRepArea = 0;

    // Technique, model and modes.
    int m_iTechnique = 0, m_iModel = 2360, m_iModelNo = 2360, m_iModelLetter = 0;
    int m_iHarmonic = 0, m_iPeakShape = 0, m_iPeakPolarity = 1, m_iFtKind = 0, m_iSens = 0;
    // A spectrum's coefficients: their unit ("" when unknown) and whether they are logarithms.
    std::string m_strFtUnit;
    int m_bFtLog = 0;
    int m_nPoints = 0, m_nHoldPoints = 0, m_nLinePoints = 0, m_nLines = 0, m_nStepPoints = 0;
    int m_iSeparator = 0, m_nSigFigs = 4, m_iTextInt = 1, m_nCompare = 0;
    int m_iFirst = 0, m_iLast = 0, m_iSegFrom = 0, m_iSegTo = 0;
    int m_iYear = 0, m_iMonth = 0, m_iDay = 0, m_iHour = 0, m_iMinute = 0, m_iSecond = 0;
    int m_iSwitchPolarity = 0, m_iLongMove = 0, m_iProbeMode = 0, m_iScanAxis = 0;
    int m_iEndCurrentMode = 0, m_iProbeStep = 0, m_iOcMode = 0, m_iIrComp = 0, m_iImpMode = 0;
    int m_iImpFit_Be = 0, m_iImpFit_End = 0, m_nFitSteps = 0, m_iDataWork = 0;

    // Electrochemical parameters.
    float m_fInitE = 0, m_fFinalE = 1.0f, m_fHighE = 1.0f, m_fLowE = -1.0f, m_fCenterE = 0;
    float m_fScanRate = 0.1f, m_fIncrE = 0.004f, m_fInitPN = 0, m_fSegments = 1.0f;
    float m_fSampleInterval = 0.001f, m_fSens = 1e-6f, m_fQuietTime = 2.0f;
    float m_fPulseWidth = 0.05f, m_fPulseWidth2 = 0.05f, m_fSampleWidth = 0.1f, m_fRunTime = 1.0f;
    float m_fPeriod = 1.0f, m_fAmplitude = 0.05f, m_fFrequency = 100.0f, m_fPhase = 0;
    float m_fEndCurrentRatio = 0, m_fPreelecE = 0, m_fPreelecTime = 0, m_fResidueI = 0;
    float m_fLowFreq = 1.0f, m_fHighFreq = 100000.0f, m_fMeasTime = 1.0f;
    float m_fCycles[6] = {1, 1, 1, 1, 1, 1};
    float m_fDepositE = 0, m_fDepositTime = 0, m_fCompR = 0, m_fUcR = 0, m_fRdeRate = 0;
    float m_fCurrent1 = 0, m_fCurrent2 = 0, m_fHoldTime1 = 0, m_fHoldTime2 = 0;
    float m_fPrecondE[3] = {}, m_fPrecondT[3] = {};
    float m_fProbeE = 0, m_fProbeEOn = 0, m_fSubtE = 0, m_fSubtEOn = 0, m_fIncrDist = 0;
    float m_fIncrTime = 0, m_fXDist = 0, m_fYDist = 0, m_fMaxIncr = 0.5f;
    float m_fWithdrawDist = 50.0f, m_fEndCurrentLevel = 0, m_fTotalPoints = 5.0f;
    float m_fDepositCharge = 0;

    // Peak search settings.
    float m_fPeakRange = 0.5f, m_fPeakWidthMax = 100.0f, m_fPeakThreshold = 1e-9f;

    // Step tables.
    int m_iSsfSeg[12] = {};
    float m_fStepE[20] = {};
    float m_fStepT[6] = {100, 100, 100, 100, 100, 100};
    float m_fSweepInitE[6] = {}, m_fSweepFinalE[6] = {}, m_fSweepRate[6] = {};

    // Texts (UTF-8).
    std::string m_strTechnique, m_strHeader, m_strNote, m_strRefElectrode;
    std::string m_strDataFile, m_strTextFile, m_strListing;
    // Asked now and then by WriteTextFile with the lines written: false stops the writing and
    // leaves the file unwritten, without a message (the one who stopped it says so).
    std::function<bool(size_t)> m_keepGoing;

    // The data: X up to 3N, Y up to 4N values, the QCM resistance N; the image planes of
    // the probe listings.
    std::vector<float> m_pX, m_pY, m_pWork1, m_pImageA, m_pImageB, m_pWork2, m_pWork3;

    std::string m_szLine;  // the line under construction
    bool m_bNoMemory = false;  // a work object could not be made: nothing is written

private:
    // The sections into an opened sink (null: it could not be opened), then commit().
    // `failure` gives the box shown when the text could not be written.
    int WriteThrough(ListSink* sink, const std::function<bool()>& commit,
                     const std::function<std::string()>& failure);
    void FreeBlocks();
    void PeakLines(const CDataProc& proc, bool secondCurrent);
    void WriteSecondCurrent();
    void EvaluateCurrent(bool second);
    void DataLine(long i, const std::vector<Column>& cols, float q, float t);
    float HarmonicValue(long i) const;
    float HoldTime(bool high) const;
    bool HalfCycleEnds(long i, bool charging) const;
    void WriteStepPairs();
    void WriteProbeCurrents();
    void WriteHarmonics();
    void SsfSteps(float& qStep, float& tStep) const;
    void SsfSegments(long i, bool separators);
    void SetPeakInputs(CDataProc& proc) const;
    ListSink* m_sink = nullptr;
    std::string m_strShown;  // the text bound to control 349
public:
    // Shown as it stands instead of this record's listing when not empty: the listings of an
    // overlay's files, each under its heading.
    std::string m_strPrepared;
};

// The further files the overlay on screen draws, their paths in its order (the plot fills
// it): View/Data Listing lists them after the data set. Empty: no overlay is shown.
std::function<std::vector<std::string>(const CEcDoc&)>& OverlaidFilesHook();
