/*
 * Defines the program's process-wide settings and objects and restores their starting values.
 * Plain int and float settings sit in macro lists that are expanded twice, once into definitions
 * and once into assignments, so an entry added there is reset without further work. Arrays,
 * colours, fonts and strings are written out one by one and need their own step in
 * ResetGlobalsForTests. That function leaves the plot look to SetDefaultColors and
 * SetDefaultFonts, which can also be called alone. Objects here are constructed from top to
 * bottom, so moving a definition changes the order.
 */
#include "app/Globals.h"

#include "app/ProfileKeys.h"
#include "platform/Locations.h"

// Plain settings with their initial values; one list serves the definitions and the reset.
// clang-format off
#define QEL_INT_GLOBALS(X) \
    X(g_bStopRun, 0) X(g_bPauseRun, 0) X(g_bReverseScan, 0) X(g_bZeroCurrent, 0) \
    X(g_bZeroTime, 0) X(g_bSkipWait, 0) X(g_bReverseAllowed, 0) \
    X(g_nCurrentTechnique, 0) \
    X(g_bMacroStopRequest, 0) X(g_bExitAfterMacro, 0) X(g_bTerminateRequest, 0) \
    X(g_nComPort, 1) X(g_hComPort, -1) X(g_bLinkOK, 0) X(g_iBaud, 0) \
    X(g_nDataLength, 0) X(g_nDataLengthSetting, 1) X(g_nCfgVersion, 42) \
    X(g_nRomVersion, 0) X(g_bIdentityRead, 0) X(g_nModelLetter, 6) \
    X(g_nProgramVersion, 2405) X(g_nInstrumentModel, 2300) \
    X(g_nViewCount, 0) X(g_nViewWidth, 640) X(g_nViewHeight, 480) \
    X(g_bTextMemo, 1) X(g_bTextParameters, 1) \
    X(g_bTextResults, 1) X(g_bTextNumericData, 1) X(g_bTextNanoscopeHeader, 0) \
    X(g_bTextDigiSimFormat, 0) X(g_bTextExcel3D, 0) X(g_bTextImpedance3Col, 0) \
    X(g_bTextCharge, 0) X(g_bTextTime, 0) X(g_bTextMottSchottky, 0) \
    X(g_bCathodicPositive, 1) X(g_bPotentialAxisLeft, 1) X(g_bCurrentAxisUp, 1) \
    X(g_bOverrideWarning, 0) X(g_bSaveRetrieve, 0) X(g_bSaveTextToo, 0) \
    X(g_bReportPeakArea, 1) X(g_bReportPeakPotential, 1) \
    X(g_bReportHalfPeakPotential, 0) X(g_bReportPeakCurrent, 1) \
    X(g_bSmoothAfterRun, 0) X(g_bReturnToOrigin, 1) X(g_bProbeOption, 1) \
    X(g_bRotateDeposition, 1) X(g_bRotateQuiet, 0) X(g_bRotateRun, 0) \
    X(g_bRotateBetweenRuns, 0) X(g_bPurgeBetweenRuns, 0) \
    X(g_bStirBetweenRuns, 0) X(g_bStirPurgeTogether, 0) X(g_nStirLineLevel, 1) \
    X(g_nCfgReserved, 0) X(g_bCheckConnection, 0) X(g_bExternalTrigger, 0) \
    X(g_bCellOnBetweenRuns, 0) X(g_bReturnToInitE, 1) X(g_bFourElectrodeMode, 0) \
    X(g_bFanOnDuringRun, 1) X(g_bFanOnBetweenRuns, 1) X(g_bTextSegmentSeparator, 0) \
    X(g_bCheckComIdle, 0) X(g_bTextBatteryCP, 0) X(g_bTextChargeResetPerSegment, 0) \
    X(g_bTextCvSelectedSegments, 0) X(g_bAutoSave, 0) X(g_nXLabelStyle, 0) \
    X(g_nYLabelStyle, 0) X(g_nLineFrequency, 60) X(g_nTextSeparator, 0) \
    X(g_nTextSigFigures, 4) X(g_nTextPointInterval, 1) X(g_nGridStyle, 0) \
    X(g_nAxisThickness, 1) X(g_nInsertTextSize, 6) X(g_nYTitleRotation, 1) \
    X(g_nScalesDuringRun, 1) X(g_nColorBar, 1) X(g_nQuietCurrentDisplay, 0) \
    X(g_nStaticDischargeMode, 0) X(g_nTriggerPoint, 1) X(g_nWindowsLanguage, 0) \
    X(g_nTextCompareLimit, 0) X(g_nTextSegmentFrom, 1) X(g_nTextSegmentTo, 1) \
    X(g_bReduce2AAmplifierPower, 1) X(g_bSpectrometerOn, 0) \
    X(g_bInsertTextDisplay, 1)

#define QEL_FLOAT_GLOBALS(X) \
    X(g_fImpCheckRef1, 0.0f) X(g_fImpCheckRef2, 0.0f) \
    X(g_fImpCheckResult1, 0.0f) X(g_fImpCheckResult2, 0.0f)
// clang-format on

#define QEL_DEFINE_GLOBAL(name, init) decltype(name) name = init;
// The type comes from the extern declaration through decltype: X(g_nComPort, 1) becomes int
// g_nComPort = 1, and a name that has no declaration fails to compile.
QEL_INT_GLOBALS(QEL_DEFINE_GLOBAL)
QEL_FLOAT_GLOBALS(QEL_DEFINE_GLOBAL)
#undef QEL_DEFINE_GLOBAL

const int g_nFileSignature = 62080;

int g_bMuxChannel[64] = {};
int g_bChannelRunning[8] = {};
int g_nCurveLegend[10] = {};
int g_nCurveSize[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// The same six sizes stand in kDefaultFontSizes, which SetDefaultFonts copies over these; a
// changed default has to go into both.
int g_nFontSize[6] = {11, 16, 12, 8, 8, 12};

namespace {

// Holds the values in which the plot fonts differ; MakeDefaultFont gives the other LogFont fields
// the same content for all eight. Negative heights follow the Windows convention of character
// height without internal leading: 11 points at 96 dots per inch are 11 * 96 / 72 = 14.7, which
// fits the -15 of the axis labels.
struct FontDefault {
    int height, weight, pitchAndFamily;
    const char* face;
};
// Axis Label, Axis Title, Header, Parameter, Results, Spare, Numerical, Insert Text.
constexpr FontDefault kFontDefaults[8] = {
    {-15, 400, 34, "Arial Narrow"}, {-21, 700, 18, "Times New Roman"},
    {-16, 700, 34, "Arial"},        {-11, 400, 34, "Arial"},
    {-11, 400, 34, "Arial"},        {-11, 400, 50, "Arial Narrow"},
    {-16, 700, 50, "Courier New"},  {-10, 400, 50, "Arial Narrow"},
};

// Does not check i, which must be 0..7; the loop in SetDefaultFonts stays inside that range and
// DefaultFontRecord corrects its index first.
LogFont MakeDefaultFont(int i) {
    LogFont lf;
    lf.height = kFontDefaults[i].height;
    lf.width = 0;
    lf.escapement = 0;
    lf.orientation = 0;
    lf.weight = kFontDefaults[i].weight;
    lf.italic = lf.underline = lf.strikeOut = false;
    lf.charSet = 0;
    lf.outPrecision = 3;
    lf.clipPrecision = 2;
    lf.quality = 1;
    lf.pitchAndFamily = kFontDefaults[i].pitchAndFamily;
    lf.faceName = kFontDefaults[i].face;
    return lf;
}
}  // namespace

// These initial colours repeat the kDefault tables of the header, and SetDefaultColors writes
// those tables over them, so the two must be kept equal.
COLORREF g_crCurve[10] = {0x0000FF, 0xFF0000, 0x000080, 0x008000, 0x800000,
                          0x00FF00, 0x008080, 0x800080, 0x808000, 0xC0C000};
COLORREF g_crBackground = 0xFFFFFF, g_crGrid = 0x008040, g_crAxis = 0x800000;
COLORREF g_crAxisLabel = 0x800000, g_crAxisTitle = 0x008000, g_crHeader = 0x808000;
COLORREF g_crParameter = 0x000080, g_crResults = 0xFF0000, g_crNumerical = 0x800080;
COLORREF g_crInsertText = 0x800080;
COLORREF g_crCustom[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                           0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                           0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// The font table is constexpr and so is ready before these calls run at program start; the number
// is the row in kFontDefaults.
LogFont g_lfAxisLabel = MakeDefaultFont(0);
LogFont g_lfAxisTitle = MakeDefaultFont(1);
LogFont g_lfHeader = MakeDefaultFont(2);
LogFont g_lfParameter = MakeDefaultFont(3);
LogFont g_lfResults = MakeDefaultFont(4);
LogFont g_lfSpare = MakeDefaultFont(5);
LogFont g_lfNumerical = MakeDefaultFont(6);
LogFont g_lfInsertText = MakeDefaultFont(7);

// The process-wide objects, in the order they must be constructed (and, reversed,
// destroyed). The application object comes first; it lives with the application code.
std::string g_strIdleStatusText;
std::string g_strInstrumentSerial;
FileStatus g_secmCfgStatus;
std::string g_strDataFilePath;
std::string g_strDataFolder;
std::string g_strMacroText;
std::string g_strFirmwarePath;
std::string g_strCalibCurveText[6];
std::string g_strStdAddText[6];
std::string g_strReportText[6];
std::string g_strTimeDepText[6];
std::string g_strProgramPathNoExt;
std::string g_strCvFitTitle;
CSecmPlot3D* g_secmImagePlot = nullptr;
MenuImage* g_bmpMenuImage[16] = {};
LogPen g_penCircuit[4] = {
    {PS_SOLID, 1, 0x000000},
    {PS_SOLID, 32, 0x000000},
    {PS_SOLID, 64, 0xFFFFFF},
    {PS_SOLID, 16, 0x0000FF},
};
std::string g_strCategorySeparator = "|";
CProfileSection g_sectionCM2360(ProfileKeys::kTechniqueSection);
// The 10 is a minimum bucket count for the hash table; the map itself starts empty.
std::unordered_map<std::string, std::string> g_mapCategory(10);
CProfileSection g_sectionCMacro(ProfileKeys::kMacroSection);

void SetDefaultColors() {
    for (int i = 0; i < 10; ++i) {
        g_crCurve[i] = kDefaultCurveColors[i];
        g_nCurveLegend[i] = 0;
        g_nCurveSize[i] = 1;
    }
    g_crBackground = kDefaultBackground;
    g_crGrid = kDefaultGrid;
    g_crAxis = kDefaultAxis;
    // Same order as kDefaultTextColors: the pointer at position 2 is the header, which gets
    // 0x808000. Swapping entries on one side only would recolour the wrong texts.
    COLORREF* text[7] = {&g_crAxisLabel, &g_crAxisTitle, &g_crHeader,   &g_crParameter,
                         &g_crResults,   &g_crNumerical, &g_crInsertText};
    for (int i = 0; i < 7; ++i) *text[i] = kDefaultTextColors[i];
    for (COLORREF& c : g_crCustom) c = 0xFFFFFF;
    g_nGridStyle = 0;
    g_nAxisThickness = 1;
}

void SetDefaultFonts() {
    LogFont* fonts[8] = {&g_lfAxisLabel, &g_lfAxisTitle, &g_lfHeader,    &g_lfParameter,
                         &g_lfResults,   &g_lfSpare,     &g_lfNumerical, &g_lfInsertText};
    for (int i = 0; i < 8; ++i) *fonts[i] = MakeDefaultFont(i);
    // This table has no spare entry: position 5 is Numerical here but Spare in the font list
    // above, where Numerical is 6.
    for (int i = 0; i < 6; ++i) g_nFontSize[i] = kDefaultFontSizes[i];
    g_nInsertTextSize = 6;
}

LogFont DefaultFontRecord(int index) {
    // An index outside 0..7 falls back to the axis label font: -1 and 8 both give row 0.
    return MakeDefaultFont(index < 0 || index > 7 ? 0 : index);
}

std::string GetProgramFolder() {
    return Locations::ProgramFolder();
}

void ResetGlobalsForTests() {
#define QEL_RESET_GLOBAL(name, init) name = init;
    // In this expansion of the lists each pair becomes an assignment, so X(g_nViewWidth, 640) ends
    // as g_nViewWidth = 640.
    QEL_INT_GLOBALS(QEL_RESET_GLOBAL)
    QEL_FLOAT_GLOBALS(QEL_RESET_GLOBAL)
#undef QEL_RESET_GLOBAL
    Modes().LeaveAll();
    for (int& m : g_bMuxChannel) m = 0;
    for (int& c : g_bChannelRunning) c = 0;
    SetDefaultColors();
    SetDefaultFonts();
    g_nYTitleRotation = 1;
    g_nColorBar = 1;
    g_strIdleStatusText.clear();
    g_strInstrumentSerial.clear();
    g_secmCfgStatus = FileStatus{};
    g_strDataFilePath.clear();
    g_strDataFolder.clear();
    g_strMacroText.clear();
    GraphPrefs() = GraphSettings{};
    g_strFirmwarePath.clear();
    // In the braced list the arrays decay to std::string pointers and lose their length, so the
    // inner loop has to repeat the 6. A table of another length needs a loop of its own.
    for (auto* table : {g_strCalibCurveText, g_strStdAddText, g_strReportText, g_strTimeDepText})
        for (int i = 0; i < 6; ++i) table[i].clear();
    g_strProgramPathNoExt.clear();
    g_strCvFitTitle.clear();
    g_mapCategory.clear();
}
