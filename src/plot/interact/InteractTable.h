/*
 * Supplies the graph settings dialogs and the view's mouse handling with control ids, list texts
 * and message formats. Rows of like controls are kept as id tables, so dialog code can loop over
 * curves or text styles instead of naming each control. List texts are stored in display order,
 * which makes an entry's position its selection index. The result formats near the end are filled
 * in by the manual results code, and their argument types have to match the calls there.
 */
#pragma once
// Ids, captions and list texts of the graph settings dialogs: Color Selection, Font
// Selection, Axis Options, Graph Options and Peak Definition.
#include <cstdint>

namespace Interact {

// Dialog templates and captions.
inline constexpr int kDlgColor = 142;
inline constexpr int kDlgFont = 153;
inline constexpr int kDlgAxisOptions = 1035;
// Two templates exist for the peak definition, but only one caption, kCaptionPeak.
inline constexpr int kDlgPeakGE = 221;
inline constexpr int kDlgPeakIt = 222;
inline constexpr const char* kCaptionColor = "Color Selection";
inline constexpr const char* kCaptionFont = "Font Selection";
inline constexpr const char* kCaptionAxisOptions = "Axis Options";
inline constexpr const char* kCaptionGraphOptions = "Graph Options";
// An area of 0 would divide by zero, and a negative one would turn the sign of every current
// density.
inline constexpr const char* kAreaNotPositive =
    "Enter an electrode area above 0 (cm^2): currents are divided by it for Current Density.";
inline constexpr const char* kCaptionPeak = "Peak Definition";

// Buttons shared by the style dialogs.
inline constexpr int kIdHelp = 57670;
inline constexpr int kIdDefault = 207;
inline constexpr int kIdMonochrome = 1193;
inline constexpr const char* kHelp = "&Help";
inline constexpr const char* kDefault = "&Default";
inline constexpr const char* kMonochrome = "&Monochrome";
inline constexpr const char* kChange = "Change";

// ---- Color Selection ----
struct CurveRowIds {
    // The ids of one curve's row of controls. They have no constant step between rows: row 0 holds
    // 198, 200, 202, 203, 206 and row 1 holds 199, 201, 221, 233, 241. Go through kCurveRows
    // rather than computing an id.
    int swatch, change, legend, size, interval;
};
// clang-format off
inline constexpr CurveRowIds kCurveRows[10] = {
    {198, 200, 202, 203, 206},
    {199, 201, 221, 233, 241},
    {204, 213, 222, 231, 254},
    {205, 214, 223, 232, 255},
    {242, 215, 224, 234, 256},
    {243, 216, 225, 235, 257},
    {244, 217, 226, 236, 258},
    {245, 218, 228, 237, 259},
    {246, 219, 229, 238, 260},
    {247, 220, 230, 239, 261},
};
// clang-format on
inline constexpr int kIdGridSwatch = 250, kIdGridChange = 251, kIdGridList = 262;
inline constexpr int kIdBkgndSwatch = 248, kIdBkgndChange = 249;
inline constexpr int kIdAxisSwatch = 252, kIdAxisChange = 253, kIdThicknessList = 240;
inline constexpr int kIdColorBarList = 263;

// From index 2 to 11 the shapes come in pairs, the frame at the even index and its solid form at
// the next odd one: 4 is Frame Square and 5 Solid Square. Inserting an entry shifts the index of
// all that follow.
inline constexpr const char* kLegendList[15] = {
    "Solid Line",   "Point",          "Frame Circle",  "Solid Circle",  "Frame Square",
    "Solid Square", "Frame Diamond",  "Solid Diamond", "Frame Triangle", "Solid Triangle",
    "Frame Star",   "Solid Star",     "Normal Cross",  "Diagonal Cross", "Asterisk"};
// Powers of two merged with the 1-2-5 series, in ascending order. The index is not the interval:
// index 7 stands for 20, so the text or a parallel table has to give the value.
inline constexpr const char* kIntervalList[17] = {"1",  "2",  "4",   "5",   "8",   "10",
                                                  "16", "20", "32",  "50",  "64",  "100",
                                                  "128", "200", "256", "500", "512"};
// The order differs from the Windows pen styles, where solid is 0 and dash comes before dot, so an
// index cannot serve as a pen style without translation.
inline constexpr const char* kGridList[6] = {"Point",        "Dotted Line",     "Dashed Line",
                                             "DashDot Line", "DashDotDot Line", "Solid Line"};
inline constexpr const char* kColorBarList[6] = {"Multi-color", "Two Color",  "Mono-Grey",
                                                 "Mono-Red",    "Mono-Green", "Mono-Blue"};

// ---- text styles and the font row ----
struct FontRowIds {
    // The five controls of one font row, as the shared font row functions expect them. CInstext
    // fills in a set of its own. In kFontRows the swatches form a separate run: row n has its name
    // at 209 + 4n but its swatch at 234 + n, so row 2 has 217 and 236.
    int name, style, size, swatch, change;
};
// clang-format off
inline constexpr FontRowIds kFontRows[6] = {
    {209, 210, 211, 234, 212},  // "Axis Label:"
    {213, 214, 215, 235, 216},  // "Axis Title:"
    {217, 218, 219, 236, 220},  // "Header:"
    {221, 222, 223, 237, 224},  // "Parameter:"
    {225, 226, 227, 238, 228},  // "Results:"
    {229, 230, 231, 239, 232},  // "Numerical:"
};
// clang-format on
inline constexpr const char* kFontRowLabels[6] = {"Axis Label:", "Axis Title:", "Header:",
                                                  "Parameter:",  "Results:",    "Numerical:"};
// 377 is also kIdLongDivisions and kIdThresholdList, and 441 is both kIdShortTicks and
// kIdPolarityList. They belong to different dialogs; within one dialog they would collide.
inline constexpr int kIdRotationList = 377;  // Font Selection
inline constexpr const char* kRotationLabel = "Y axis Title Rotation on Printer";
// The leading blank pads 90 to the width of 270, and it is part of the text for any comparison.
inline constexpr const char* kRotationList[2] = {" 90 degree", "270 degree"};

// ---- Axis Options ----
inline constexpr int kIdAxisRotationList = 378;
inline constexpr int kIdLongDivisions = 377, kIdShortTicks = 441;
inline constexpr int kIdAxisGridChange = 257, kIdAxisAxisChange = 256;

// ---- The view's mouse, keys and context menu ----
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kTooManyTexts = "No more than 50 texts can be inserted.";
inline constexpr const char* kDerivedNotOverridden =
    "The present plot shows a derived quantity; the correction is shown but the data are not "
    "overridden.";
inline constexpr const char* kBaselineDataName = "Baseline Corr Unsaved";
inline constexpr const char* kModifyDataName = "Data Modifying Unsaved";
// What a baseline correction of the shown range changed, on the status bar until other data
// are shown: a sweep shows one segment while it is corrected, and the others keep their values.
inline constexpr const char* kBaselineCommand = "Linear Baseline Correction";
// Takes the command name, then the first point, last point and total as long values.
inline constexpr const char* kCorrectedPoints = "%s: points %ld to %ld of %ld corrected.";
// The segment number is an int, while the three point numbers after it are long.
inline constexpr const char* kCorrectedSegment =
    "%s: segment %d (points %ld to %ld of %ld) corrected; the other segments are unchanged.";
// Begins with a blank so it can be appended to either sentence above.
inline constexpr const char* kCorrectedOnPlotOnly = " Shown only: the stored data are unchanged.";
// What the mouse does next, on the status bar while a mouse mode waits for it.
inline constexpr const char* kHintBaseline =
    "Linear Baseline Correction: drag the baseline on the plot with the left mouse button "
    "(press at one end, release at the other); a level line subtracts a constant.";
inline constexpr const char* kHintManualPeak =
    "Manual Results: drag a baseline under the peak with the left mouse button.";
// Two drags, because a wave's height is the distance between its foot line and its top line.
// ManualResultsRelease waits for the second one when PeakShape is 2.
inline constexpr const char* kHintManualWave =
    "Manual Results: drag a line along the foot of the wave, then a second along its top.";
inline constexpr const char* kHintManualLine =
    "Manual Results: drag across the range the straight line is fitted to.";
// The second drag only supplies a potential; the line itself comes from the first.
inline constexpr const char* kHintManualTafel =
    "Manual Results: drag across the linear Tafel range, then drag to the potential at which "
    "the line is read.";
inline constexpr const char* kHintManualCircle =
    "Manual Results: click three points of the semicircle.";
inline constexpr const char* kHintManualLocked =
    "Manual Results: the cursor is locked to data points, so the mouse draws nothing. Choose "
    "Free under Cursor Lock in Graph Options, or Exit Cursor Lock from the menu of a right "
    "click outside the plot.";
// Two points always lie exactly on a line, so the correlation would say nothing about the fit.
inline constexpr const char* kFitTooFewLine = "At least 3 points for curve fitting.";
// Spelling mended: the text first read "Gausian".
inline constexpr const char* kFitTooFewGaussian = "At least 10 points to define a Gaussian peak.";
inline constexpr const char* kFitTooFewDiffusive = "At least 5 points to define a diffusive peak.";
inline constexpr const char* kRescaleHint =
    "Left-click and drag this axis to rescale it (the mouse cursor will become a double-headed "
    "arrow).";
// clang-format off
inline constexpr const char* kSlope        = "Slp = %s";
inline constexpr const char* kIntercept    = "Int = %s";
inline constexpr const char* kCorrelation  = "Cor = %.5f";
inline constexpr const char* kPeakE        = "Ep = %.3fV";
inline constexpr const char* kHalfE        = "Eh = %.3fV";
// Used for PSA, whose ordinate is time per potential: the value is followed directly by the unit
// s/V.
inline constexpr const char* kPeakIPerV    = "ip = %ss/V";
inline constexpr const char* kPeakI        = "ip = %sA";
// The second argument is the unit, which WriteResultTexts picks by technique: VA, C or s.
inline constexpr const char* kPeakArea     = "Ap = %s%s";
inline constexpr const char* kHalfArea     = "Ah = %s%s";
inline constexpr const char* kWaveE        = "Ew = %.3fV";
inline constexpr const char* kWaveI        = "iw = %sA";
inline constexpr const char* kCircleOrigin = "Xorg=%.3f  Yorg=%.3f ";
inline constexpr const char* kDiameter     = "Diameter = %.3f  ";
inline constexpr const char* kXLeft        = "Xleft = %.3f  ";
inline constexpr const char* kXRight       = "Xright = %.3f  ";
inline constexpr const char* kYMax         = "Ymax = %.3f  ";
// clang-format on
// View commands of the context menu and the items the builders insert.
inline constexpr int kIdViewHelp = 33120, kIdViewAxisOptions = 33121, kIdViewRescaleAxis = 33122;
inline constexpr int kIdViewInsertText = 33123, kIdViewExitCursorLock = 33124;
inline constexpr int kHelpCommandBase = 0x10000;

// ---- Graph Options ----
inline constexpr int kIdDataList = 266, kIdData2List = 270;
inline constexpr int kIdLock = 201, kIdFree = 202;
inline constexpr int kIdNyquist = 1627, kIdBode = 1628;

// ---- Peak Definition ----
inline constexpr int kIdPeakArea = 292, kIdPeakPotential = 290, kIdHalfPeak = 293;
inline constexpr int kIdPeakCurrent = 291, kIdPeakRange = 288, kIdPeakWidthMax = 289;
inline constexpr int kIdGaussian = 201, kIdDiffusive = 202, kIdSigmoidal = 203;
inline constexpr int kIdThresholdList = 377, kIdPolarityList = 441;
inline constexpr const char* kPolarityList[2] = {"Reduction", "Oxidation"};
inline constexpr int kThresholdCount = 28;

}  // namespace Interact
