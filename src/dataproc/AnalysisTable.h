#pragma once
#include <cstdint>
// The Analysis commands' dialog ids, control ids, captions, messages and file type codes.

namespace AnalysisText {
// clang-format off
inline constexpr int kIdCalib = 522, kIdStdadd = 523;
inline constexpr const char* kCalibration = "Calibration Curve";
inline constexpr const char* kStandardAddition = "Standard Addition";

// File type codes and the version every settings file is written with.
inline constexpr int kTypeCalib = 100, kTypeStdadd = 101, kTypeReport = 102, kTypeTimeDep = 103;
inline constexpr int kFileVersion = 1;
inline constexpr int kMaxTextUnits = 255;
// The largest settings file a reader opens: eleven full texts and the numbers fit many times.
inline constexpr uint64_t kMaxFileBytes = 1 << 20;

// Buttons and fields shared by the calibration and standard-addition dialogs.
inline constexpr int kIdRead = 380, kIdSave = 381, kIdCalculate = 1147, kIdPlot = 530, kIdHelp = 9;
inline constexpr int kIdSlope = 1159, kIdIntercept = 1160, kIdUnknownConc = 1171, kIdCorrelation = 1177;
inline constexpr int kIdUnknownHeight = 368, kIdHeader = 269, kIdNote = 281;
inline constexpr int kIdXTitle = 260, kIdXUnit = 498, kIdYTitle = 262, kIdYUnit = 499;
inline constexpr int kIdConc[6] = {1165, 1166, 1167, 1168, 1169, 1170};
inline constexpr int kIdHeight[6] = {1172, 1173, 1174, 1175, 1176, 367};

// Calibration messages (caption kCalibError).
inline constexpr const char* kCalibError = "Calibration Curve Error";
inline constexpr const char* kCalibTooFew = "At least 3 data points for calibration curve.";
inline constexpr const char* kCalibNotFile = "Not a calib data file.";
inline constexpr const char* kCalibExtension = "File must have a .cal extension.";
inline constexpr const char* kCalibFilter = "Data Files (*.cal) |*.cal||";

// Standard-addition messages (caption kStdaddError).
inline constexpr const char* kStdaddError = "Standard Addition Error";
inline constexpr const char* kStdaddTooFew = "At least 2 data points for standard addition.";
inline constexpr const char* kStdaddZeroHeight = "Unknown peak height can not be zero.";
inline constexpr const char* kStdaddSlope = "Slope should be greater than zero.";
inline constexpr const char* kStdaddNotFile = "Not a standard addition data file.";
inline constexpr const char* kStdaddExtension = "File must have a .sa extension.";
// The line is not the ordinary least-squares line: the dialog says how it is held.
inline constexpr const char* kStdaddLineNote =
    "The line is fitted by least squares with the unknown's point counted 1001 times and each "
    "addition once, so it passes next to the unknown's height; with one addition it joins the two points.";
inline constexpr const char* kStdaddFilter = "Data Files (*.sa) |*.sa||";

// File boxes shared by the settings files.
inline constexpr const char* kFileExists = "This file already exists.\n\nReplace existing file?";
inline constexpr const char* kSaveAs = "Save As";
inline constexpr const char* kCannotWrite = "Can not open file for write.";
inline constexpr const char* kCannotRead = "Can not open file for read.";
inline constexpr const char* kError = "Error";
// clang-format on
}  // namespace AnalysisText

// Data File Report and Time Dependence: the two dialogs that measure stored files.
namespace ReportText {
// clang-format off
inline constexpr int kIdReport = 525, kIdTimeDep = 526;
inline constexpr const char* kReportCaption = "Data File Report";
inline constexpr const char* kTimeDepCaption = "Time Dependence";

inline constexpr int kIdSpecies[4] = {1200, 1201, 1202, 1203};
inline constexpr int kIdEpFrom[4] = {1204, 1205, 1206, 1207};
inline constexpr int kIdEpTo[4] = {1208, 1209, 1210, 1211};
inline constexpr int kIdSlopes[4] = {1212, 1213, 1214, 1215};
inline constexpr int kIdIntercepts[4] = {1216, 1217, 1218, 1219};
inline constexpr int kIdNumSpecies = 1220, kIdConcUnit = 1221, kIdReportName = 1222;
inline constexpr int kIdPeakShape = 1223, kIdDataType = 1224, kIdConcRadio = 1225, kIdCurrentRadio = 1226;
inline constexpr int kIdReportButton = 1227, kIdBaseName = 1234, kIdFolderBrowse = 1235;
inline constexpr int kIdCombineFiles = 1236, kIdOnePoint = 1237, kIdCombine = 1238;

// Spellings mended in both lists: they first read "Gausian" and "Sygmoidal".
inline constexpr const char* kReportShapes[3] = {"Gaussian", "Diffusive", "Sigmoidal"};
inline constexpr const char* kReportDataTypes[3] = {"Original", "Semi-derivative", "Derivative"};
inline constexpr const char* kTimeDepShapes[3] = {"Gaussian", "Diffusive", "Sigmoidal"};
inline constexpr const char* kTimeDepDataTypes[3] = {"Original", "Semi-derivative", "derivative"};

// What the report's values measure, written under them.
inline constexpr const char* kMeasureShape = "Peak Shape: ";
inline constexpr const char* kMeasureBaselines[3] = {
    " (height above the straight line through both ends of the peak)",
    " (height above the tangent at the foot of the peak)",
    " (height between the plateau lines of the wave)",
};
// Files whose own results (the plot's result panel) measure their peaks by another shape:
// the count, that shape's name and its baseline.
inline constexpr const char* kMeasureOtherBaseline =
    "The result panel of %d of these files measures ip as a %s peak%s, so its ip differs "
    "from the values above.";
inline constexpr const char* kMeasureDataType = "Data Type: ";
// A species whose window holds no peak of the file, and the marks of a file whose run marked
// readings, after its values.
inline constexpr const char* kNoPeak = "no peak";
inline constexpr const char* kRowOverflow = "Overflow!";
inline constexpr const char* kRowBadReadings = "Bad readings!";

// Messages by code (index 0 unused); caption kReportError or kTimeDepError.
inline constexpr const char* kReportError = "Data File Report Error";
inline constexpr const char* kTimeDepError = "Time Dependence Error";
inline constexpr const char* kMessages[9] = {
    "",
    "Slope can not be zero or negative.",
    "Ep From and Ep To can not be the same.",
    "No data file selected.",
    "Exceeds maximum allow points.",
    "No proper data files are found.",
    "Not a time based data file.",
    "Not a report file.",
    "File must have a .rep extension.",
};
inline constexpr const char* kTimeDepNotFile = "Not a time dependence file.";
inline constexpr const char* kTimeDepExtension = "File must have a .td extension.";
inline constexpr const char* kReportFilter = "Data Files (*.rep) |*.rep||";
inline constexpr const char* kTimeDepFilter = "Data Files (*.td) |*.td||";
inline constexpr const char* kBinFilter = "Data Files (*.bin) |*.bin||";

inline constexpr const char* kWarning = "Warning";
inline constexpr const char* kNoReportName = "Report name is not given, Report will not be saved.\nDo you still want to continue?";
inline constexpr const char* kReportExists = "Report name exists, Do you want to override?";
inline constexpr const char* kTempReport = "temp.txt";
inline constexpr const char* kNoBaseName = "No file base name is given.";
inline constexpr const char* kErrorBang = "Error!";
// clang-format on
}  // namespace ReportText

namespace CorrText {
// clang-format off
inline constexpr int kIdCorr = 524;
inline constexpr const char* kCaption = "Corrosion Rate Calculation";
inline constexpr int kIdPolarR = 1189, kIdEeq = 535, kIdAnodicHigh = 1186, kIdCathodicHigh = 1184;
inline constexpr int kIdAnodicLow = 1185, kIdCathodicLow = 1183, kIdAnodicSlope = 1188, kIdCathodicSlope = 1187;
inline constexpr int kIdCorrCurrent = 1190, kIdSegment = 377, kIdRateAngstrom = 1390, kIdArea = 520;
inline constexpr int kIdDensity = 1389, kIdFormulaWeight = 1387, kIdElectrons = 1388, kIdRateMil = 1391;
inline constexpr int kIdFixAnodic = 1427, kIdFixCathodic = 1426, kIdTafelRange = 1428;
inline constexpr int kIdAnodicIntercept = 1430, kIdCathodicIntercept = 1429, kIdRateGram = 1431;
inline constexpr int kIdDefault = 207, kIdFit = 1148, kIdCalculate = 1147, kIdHelp = 9;
inline constexpr const char* kError = "Error";
inline constexpr const char* kMessages[6] = {
    "",
    "Equilibrium Potential is out of potential range.",
    "Potential at least 80 mV more negative than equilibrium potential is required for fitting.",
    "Potential at least 80 mV more positive than equilibrium potential is required for fitting.",
    "Potential at zero current not found.",
    "Only 1 segment data is available.",
};
inline constexpr const char* kTooFewTafel = "Not enough points in Tafel range.";
inline constexpr float kFaraday = 96484.0f;
// clang-format on
}  // namespace CorrText
