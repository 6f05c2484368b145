/*
 * Gives the derived-plot and series commands their dialog template ids, control ids, captions,
 * file filters, axis titles and message formats as inline constants, so every source that includes
 * it shares one definition. Control ids need to be unique only inside one dialog: 349, 350 and 450
 * recur in three sections below. The kErr values are indices into AppTexts::kErrors, as
 * CIpV::OnSelectFiles shows, so they must keep step with the order of that table. CInstext and
 * CIpV pull the names in with a using-directive and pass them to their base class and Add calls.
 */
#pragma once
// Ids, captions and texts of the Graphics commands that change what the plot shows: the
// series commands and "Manage" list, Insert Text, Peak Parameters Plot, X-Y Plot, the
// semilog and polarization resistance plots.

namespace Graphics {

// Error codes of the document's error table these commands raise.
inline constexpr unsigned kErrClipboard = 4;
inline constexpr unsigned kErrXEqual = 14;
inline constexpr unsigned kErrYEqual = 15;
// Raised by CIpV::OnSelectFiles when both ends of the peak potential window are equal, before any
// file is asked for.
inline constexpr unsigned kErrZeroWindow = 16;
inline constexpr unsigned kErrTooFewFiles = 17;
inline constexpr unsigned kErrTooFewPeaks = 18;
inline constexpr unsigned kErrNoWave = 19;
inline constexpr unsigned kErrBadWindow = 23;
inline constexpr unsigned kErrNoZeroCurrent = 25;
inline constexpr unsigned kErrNoData = 37;

// ---- series: overlay and parallel plots ----
inline constexpr const char* kBinFilter = "Data Files (*.bin) |*.bin||";
// File dialog filters pair a description with a pattern, separated by bars, and the doubled bar
// closes the list. Dropping it would leave the list without its end.
inline constexpr const char* kXyFilesFilter = "XY Files (*.xy) |*.xy||";
inline constexpr const char* kXyDataFilter = "Data Files (*.xy) |*.xy||";
inline constexpr const char* kTitleOverlay = "Overlay Data Display";
inline constexpr const char* kTitleParallel = "Parallel Data Display";
inline constexpr const char* kTitleAddOverlay = "Add Data to Overlay";
inline constexpr const char* kTitleAddParallel = "Add Data to Parallel Plots";
inline constexpr const char* kNeedTwoFiles =
    "Error: Overlay/Parallel Plot requires 2 or more data files.";
inline constexpr const char* kOverwriteParallel =
    "Overwrite existing parallel plots?\n\nThis will remove all but the first plot; to add "
    "data series, use the Add Data to Parallel command instead.\nTo display the current plot, "
    "use the Replot Parallel command.";
inline constexpr const char* kFilesNotFound = "The following files could not be found:";
inline constexpr const char* kPressCtrlC = "Press Ctrl+C to copy this information.";
// The window's title once a file's data set has a new file list to be saved with it.
inline constexpr const char* kOverlayUnsaved = "Overlay Unsaved";
inline constexpr const char* kParallelUnsaved = "Parallel Unsaved";

// ---- "Manage Overlay Files" ----
inline constexpr int kDlgFileList = 859;
inline constexpr const char* kCaptionManageOverlay = "Manage Overlay Files";
inline constexpr const char* kCaptionManageParallel = "Manage Parallel Files";
inline constexpr int kIdFileListBox = 275;
// Interact defines kIdHelp, kIdDefault and kIdMonochrome with the same values. A source with
// using-directives for both namespaces could not use these names unqualified, which is why
// InsertTextDialog.cpp opens Graphics alone and spells out Interact::FontRowIds.
inline constexpr int kIdHelp = 57670;
inline constexpr int kIdAdd = 1720, kIdMoveUp = 1718, kIdMoveDown = 1719, kIdRemove = 1716;
inline constexpr const char* kTitleAddFiles = "Add Files";

// ---- Insert Text ----
inline constexpr int kDlgInsertText = 501;
inline constexpr const char* kCaptionInsertText = "Insert Text";
inline constexpr int kIdText = 1241, kIdErase = 1242, kIdTextX = 1243, kIdTextY = 1239;
inline constexpr int kIdRotation = 1240, kIdTextEnabled = 1244;
inline constexpr int kIdFontName = 1234, kIdFontStyle = 1235, kIdFontSize = 1236;
inline constexpr int kIdFontSwatch = 1237, kIdFontChange = 1238;
inline constexpr int kIdDefault = 207, kIdMonochrome = 1193;

// ---- Peak Parameters Plot ----
inline constexpr int kDlgIpV = 160;
inline constexpr const char* kCaptionIpV = "Peak Parameters Plot";
// kIdPlotType starts a run: CIpV gives its five plot types the ids 201 to 205, so none of these
// may go to another control of that dialog.
inline constexpr int kIdIpFit = 450, kIdEpFrom = 349, kIdEpTo = 350, kIdPlotType = 201;
inline constexpr int kIdTwoPotential = 452, kIdZeroIntercept = 453, kIdReport = 454;
// Both start runs of five. The known-value fields take 353 to 357 through kIdKnownFirst + 0 to +
// 4, and the matching report choices take 206 to 210, directly after the plot types.
inline constexpr int kIdKnownFirst = 353, kIdReported = 206, kIdSelectFiles = 501;
inline constexpr const char* kTitlePeakFiles = "Peak Parameter vs Scan Rate Plot";
inline constexpr const char* kRotationZero = "Rotation rate should not be zero in the data file.";
// The argument is the number of files left unread. The 100 is written into the text, so it has to
// change together with kMaxPeakPoints.
inline constexpr const char* kPeakCapacity =
    "Only the first 100 peaks are plotted; %d file(s) were not read.";
inline constexpr int kMaxPeakPoints = 100;
struct AxisTexts {
    // An empty unit leaves the title to stand alone, as for roots and logarithms; the reciprocal
    // current carries its (A) inside the title instead. The rows of kPeakAxes follow the order of
    // the plot type choices in CIpV, so row 1 belongs to the square root plot that the dialog
    // preselects.
    const char *xTitle, *xUnit, *yTitle, *yUnit;
};
// clang-format off
inline constexpr AxisTexts kPeakAxes[5] = {
    {"Scan Rate",              "(V/s)", "Peak Current",    "A"},
    {"Sqrt (Scan Rate)",       "",      "Peak Current",    "A"},
    {"Log (Scan Rate)",        "",      "Peak Potential",  "V"},
    {"Sqrt (Angular Freq)",    "",      "Current",         "A"},
    {"1 / sqrt(Angular Freq)", "",      "1 / Current (A)", ""},
};
// clang-format on

// ---- X-Y Plot ----
inline constexpr int kDlgXyPlot = 262;
inline constexpr const char* kCaptionXyPlot = "X-Y Plot";
inline constexpr const char* kCaptionXyError = "XY Plot Error";
inline constexpr int kIdXyFit = 450, kIdXyHeader = 269, kIdXyNote = 281, kIdXyXTitle = 260;
inline constexpr int kIdXyXUnit = 498, kIdXyYUnit = 499, kIdXyEditor = 349, kIdXyYTitle = 262;
inline constexpr int kIdXyOverlay = 529, kIdXyParallel = 531, kIdXyPlot = 530;
inline constexpr int kIdXyRead = 380, kIdXySave = 381;
// Takes the line number, then the reason. The closing newline keeps errors apart when several are
// joined into one message.
inline constexpr const char* kXyLineError = "Error in line %i: %s\n";
inline constexpr const char* kXyBothValues = "Both X and Y data should appear in the line.";
inline constexpr const char* kXyNoData = "No data found.";
inline constexpr const char* kXyNoPresentData = "Present data not available.";
inline constexpr const char* kXyNotXyFile = "Not a xy data file.";
inline constexpr const char* kXyNeedsExtension = "File must have a .xy extension.";
inline constexpr const char* kXyFileExists = "File exists, please select from list directory.";
inline constexpr const char* kCannotRead = "Can not open file for read.";
inline constexpr const char* kCannotWrite = "Can not open file for write.";
inline constexpr const char* kNewXyName = "New";

// ---- Semilog and Special Plots ----
inline constexpr int kDlgSemilog = 236;
inline constexpr const char* kCaptionSemilog = "Current-Potential Semilog Plot";
inline constexpr int kDlgPolarR = 360;
inline constexpr const char* kCaptionPolarR = "Polarization Resistance Plot";
inline constexpr int kIdWindowFit = 450, kIdWindowFrom = 349, kIdWindowTo = 350;
// The ratio is positive only while i lies between 0 and id, so the logarithm exists only there. It
// is 0 at half the limiting current: with id = 2 and i = 1 the ratio is 1.
inline constexpr const char* kSemilogXTitle = "log (id-i)/i";
inline constexpr const char* kSemilogYTitle = "Potential";

}  // namespace Graphics
