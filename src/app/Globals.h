#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/GraphSettings.h"  // Graph Options' program-wide settings
#include "app/ProfileSection.h"
#include "app/ProgramModes.h"  // the modes that were flags here
#include "platform/DrawContext.h"

// Process-wide state of the program. Everything here is defined once, in Globals.cpp, in
// the order the objects must come into being. Flags are int 0/1.

// ---- Run control (set by the Control menu, polled by the run engine) ----
extern int g_bStopRun;
extern int g_bPauseRun;
extern int g_bReverseScan;
extern int g_bZeroCurrent;
extern int g_bZeroTime;
extern int g_bSkipWait;
extern int g_bReverseAllowed;
// A run, the circuit editor, the simulation tool bar and a macro are modes: app/ProgramModes.h.
extern int g_nCurrentTechnique;  // technique id of the active document
// Stop, Exit or a termination asked the running macro to end: it ends before its next line
// or inside its wait.
extern int g_bMacroStopRequest;
// Exit was chosen while a macro ran: the main window is closed again once the macro is over.
extern int g_bExitAfterMacro;
// The process was asked to terminate: runs and macros stop and nothing asks a question.
extern int g_bTerminateRequest;

// ---- Instrument link ----
extern int g_nComPort;  // COM port number (configuration file)
extern int g_hComPort;  // open port handle stand-in, -1 when closed
extern int g_bLinkOK;
extern int g_iBaud;  // 0 = 115200, 1 = 250000 baud (configuration file)

// ---- Data length, signature, instrument identity and model ----
extern int g_nDataLength;           // points per data array, fixed by the first document
extern int g_nDataLengthSetting;    // 0..7 (configuration file)
extern const int g_nFileSignature;  // 62080: configuration file and data file type code
extern int g_nCfgVersion;           // configuration layout this build writes (42)
extern std::string g_strInstrumentSerial;
extern int g_nRomVersion;
extern int g_bIdentityRead;
extern int g_nModelLetter;      // 6 = "F"
extern int g_nProgramVersion;   // 2405
extern int g_nInstrumentModel;  // 2300, written to the INI at exit

// ---- Views ----
extern int g_nViewCount;
extern int g_nViewWidth;   // 640 until the first child is sized
extern int g_nViewHeight;  // 480

// ---- Settings kept in the configuration file (initial values in Globals.cpp) ----
extern int g_bTextMemo, g_bTextParameters, g_bTextResults, g_bTextNumericData;
extern int g_bTextNanoscopeHeader, g_bTextDigiSimFormat, g_bTextExcel3D;
extern int g_bTextImpedance3Col, g_bTextCharge, g_bTextTime, g_bTextMottSchottky;
extern int g_bCathodicPositive, g_bPotentialAxisLeft, g_bCurrentAxisUp;
extern int g_bOverrideWarning, g_bSaveRetrieve, g_bSaveTextToo;
extern int g_bReportPeakArea, g_bReportPeakPotential, g_bReportHalfPeakPotential;
extern int g_bReportPeakCurrent;
extern int g_bSmoothAfterRun, g_bReturnToOrigin, g_bProbeOption;
extern int g_bRotateDeposition, g_bRotateQuiet, g_bRotateRun, g_bRotateBetweenRuns;
extern int g_bPurgeBetweenRuns, g_bStirBetweenRuns, g_bStirPurgeTogether, g_nStirLineLevel;
extern int g_nCfgReserved;
extern int g_bCheckConnection, g_bExternalTrigger, g_bCellOnBetweenRuns, g_bReturnToInitE;
extern int g_bFourElectrodeMode;
extern int g_bMuxChannel[64];
// Channels of a multi-channel instrument that are measuring now (nothing in this build sets
// them; the channel-selection dialogs and records read them).
extern int g_bChannelRunning[8];
extern int g_bFanOnDuringRun, g_bFanOnBetweenRuns;
extern int g_bTextSegmentSeparator;
extern int g_bCheckComIdle;
extern int g_bTextBatteryCP, g_bTextChargeResetPerSegment, g_bTextCvSelectedSegments;
extern int g_bAutoSave;
extern int g_nXLabelStyle, g_nYLabelStyle;
extern int g_nLineFrequency;  // 60 or 50 Hz
extern int g_nTextSeparator, g_nTextSigFigures, g_nTextPointInterval;
extern int g_nCurveLegend[10];
extern int g_nCurveSize[10];
extern int g_nGridStyle, g_nAxisThickness;
extern int g_nFontSize[6];  // Axis Label, Axis Title, Header, Parameter, Results, Numerical
extern int g_nInsertTextSize, g_nYTitleRotation;
extern int g_nScalesDuringRun, g_nColorBar, g_nQuietCurrentDisplay;
extern int g_nStaticDischargeMode, g_nTriggerPoint, g_nWindowsLanguage;
extern int g_nTextCompareLimit, g_nTextSegmentFrom, g_nTextSegmentTo;
extern float g_fImpCheckRef1, g_fImpCheckRef2, g_fImpCheckResult1, g_fImpCheckResult2;
extern COLORREF g_crCurve[10];
extern COLORREF g_crBackground, g_crGrid, g_crAxis, g_crAxisLabel, g_crAxisTitle;
extern COLORREF g_crHeader, g_crParameter, g_crResults, g_crNumerical, g_crInsertText;
extern COLORREF g_crCustom[16];
extern LogFont g_lfAxisLabel, g_lfAxisTitle, g_lfHeader, g_lfParameter, g_lfResults;
extern LogFont g_lfSpare, g_lfNumerical, g_lfInsertText;

// Settings of the same dialogs that start at their initial values with every program start.
extern int g_bReduce2AAmplifierPower;  // 1
extern int g_bSpectrometerOn;          // 0

// Insert Text "Text Display Enabled": inserted texts are drawn at all (1; configuration file).
extern int g_bInsertTextDisplay;

// ---- Process-wide objects ----
// Time Dependence dialog texts.
extern std::string g_strTimeDepText[6];
extern std::string g_strIdleStatusText;
struct FileStatus {  // path of the last status query and whether the file was there
    std::string fullPath;
    bool exists = false;
};
extern FileStatus g_secmCfgStatus;
extern std::string g_strDataFilePath;
extern std::string g_strDataFolder;
extern std::string g_strMacroText;
extern std::string g_strFirmwarePath;
extern std::string g_strCalibCurveText[6];
extern std::string g_strStdAddText[6];
extern std::string g_strReportText[6];
extern std::string g_strProgramPathNoExt;
extern std::string g_strCvFitTitle;
class CSecmPlot3D;
extern CSecmPlot3D* g_secmImagePlot;  // empty slot; the probe image plot owns it later
struct MenuImage;
extern MenuImage* g_bmpMenuImage[16];       // empty slots; the view loads them on first use
extern LogPen g_penCircuit[4];              // circuit editor pens
extern std::string g_strCategorySeparator;  // "|"
extern CProfileSection g_sectionCM2360;     // technique dialog settings
extern std::unordered_map<std::string, std::string> g_mapCategory;
extern CProfileSection g_sectionCMacro;  // macro dialog setting

// ---- Defaults ----
inline constexpr COLORREF kDefaultCurveColors[10] = {0x0000FF, 0xFF0000, 0x000080, 0x008000,
                                                     0x800000, 0x00FF00, 0x008080, 0x800080,
                                                     0x808000, 0xC0C000};
inline constexpr COLORREF kDefaultBackground = 0xFFFFFF, kDefaultGrid = 0x008040,
                          kDefaultAxis = 0x800000;
// Axis label, axis title, header, parameter, results, numerical, inserted text.
inline constexpr COLORREF kDefaultTextColors[7] = {0x800000, 0x008000, 0x808000, 0x000080,
                                                   0xFF0000, 0x800080, 0x800080};
// Point sizes of the first six of them.
inline constexpr int kDefaultFontSizes[6] = {11, 16, 12, 8, 8, 12};
// The plot colours, legends, sizes, grid style and axis thickness of a new document (the
// curve intervals are the document's: it sets its own ten to 1).
void SetDefaultColors();
// The eight plot fonts and their point sizes.
void SetDefaultFonts();
// The default record of plot font `index` (0..7, in the order of the configuration file).
LogFont DefaultFontRecord(int index);
// Folder of the running program (the configuration file, data files and run log live there).
std::string GetProgramFolder();

// The record that carries the graph texts between the document and the Graph Options
// dialogs: header, note, captions 1..4 of the document and the reference electrode
// (GraphSettings::refElectrode).
struct GraphTextRecord {
    std::string m_strHeader;
    std::string m_strNote;
    std::string m_strGraphCaption1;
    std::string m_strGraphCaption2;
    std::string m_strGraphCaption3;
    std::string m_strGraphCaption4;
    std::string m_strGraphCaption5;
};

// Tests: every global above back to its initial value (the program never calls this).
void ResetGlobalsForTests();
