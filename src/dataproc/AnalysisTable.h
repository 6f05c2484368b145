#pragma once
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
inline constexpr const char* kStdaddFilter = "Data Files (*.sa) |*.sa||";

// File boxes shared by the settings files.
inline constexpr const char* kFileExists = "This file already exists.\n\nReplace existing file?";
inline constexpr const char* kSaveAs = "Save As";
inline constexpr const char* kCannotWrite = "Can not open file for write.";
inline constexpr const char* kCannotRead = "Can not open file for read.";
inline constexpr const char* kError = "Error";
// clang-format on
}  // namespace AnalysisText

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
