#pragma once
// The DataProc commands' dialog ids, captions, titles and messages.

namespace DataProcText {
// clang-format off
// Dialog resources and captions.
inline constexpr int kIdSmooth = 150,    kIdDeriv = 151,   kIdInteg = 152,  kIdConvo = 153;
inline constexpr int kIdFt = 154,        kIdInsert = 155,  kIdBaseline = 135, kIdMathOp = 165;
inline constexpr int kIdModifyCC = 166,  kIdModifyCV = 167, kIdModifyGE = 169, kIdRemove = 228;
inline constexpr int kIdSecm = 325,      kIdBaseCorr = 518, kIdModify27 = 697, kIdMathop27 = 724;
inline constexpr const char* kSmoothing = "Smoothing";
inline constexpr const char* kDerivative = "Derivative";
inline constexpr const char* kIntegration = "Integration";
inline constexpr const char* kConvolution = "Semi-derivative and Semi-integral";
inline constexpr const char* kInterpolation = "Interpolation";
inline constexpr const char* kBaseCorr = "Baseline Fitting & Subtraction";
inline constexpr const char* kRemoving = "Data Point Removing";
inline constexpr const char* kModifying = "Data Point Modifying";
inline constexpr const char* kSecmModifying = "SECM Data Point Modifying";
inline constexpr const char* kMathOp = "Math Operation";
inline constexpr const char* kFourier = "Fourier Spectrum";
inline constexpr const char* kBaselineCorrection = "Baseline Correction";
inline constexpr const char* kOverride = "&Override Present Data";
// Baseline Fitting & Subtraction: the From/To pairs are the stretches (the peaks) that the
// fit leaves out.
inline constexpr const char* kBaseCorrWindows = "Regions Left Out of the Fit (the Peaks)";
inline constexpr const char* kBaseCorrFrom = "Leave Out From";
inline constexpr const char* kBaseCorrTo = "To";
// What each fitting choice computes: the second is not the ordinary least-squares fit.
inline constexpr const char* kBaseCorrMethodNote =
    "Orthogonal L.S.: the least-squares polynomial of every point outside the regions. "
    "Least Square: of the polynomials through Orders + 1 evenly spaced points outside the "
    "regions, the one whose relative deviations from all those points have the least sum of squares.";
inline constexpr int kIdOverride = 172;

// Titles of the processed data.
inline constexpr const char* kTitleSmooth = "Smooth Unsaved";
inline constexpr const char* kTitleDerivative = "Derivative Unsaved";
inline constexpr const char* kTitleIntegration = "Integration Unsaved";
inline constexpr const char* kTitleConvolution = "Convolution Unsaved";
inline constexpr const char* kTitleInterpolation = "Interpolation Unsaved";
inline constexpr const char* kTitleRemoving = "Data Removing Unsaved";
inline constexpr const char* kTitleBkgndSub = "BkgndSub Unsaved";
inline constexpr const char* kTitleAveraging = "Averaging Unsaved";
inline constexpr const char* kTitleMathOp = "MathOp Unsaved";
inline constexpr const char* kTitleFourier = "FT Unsaved";
inline constexpr const char* kTitleBaseline = "Baseline Corr Unsaved";

// Messages (the document's error table holds the numbered ones).
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCannotOpen = "Can not open file for read.";
inline constexpr const char* kBeyondLimit = "Parameters beyond the limit.";
inline constexpr const char* kNotEnoughPoints = "Not enough data points for baseline fitting.";
inline constexpr const char* kNoMemory = "Not enough memory for data.";
// Averaging or subtracting values of two quantities gives neither: the command, the file and
// both quantities.
inline constexpr const char* kOtherQuantity =
    "%s: %s holds %s, the present data hold %s. Only data of one quantity can be combined; the "
    "data are left unchanged.";
inline constexpr const char* kAveragingName = "Signal Averaging";
inline constexpr const char* kSubtractionName = "Background Subtraction";
// Smoothing on data a technique chosen anew left shown: the dialog's settings are the next
// run's, and the data shown are those of a run of another technique.
inline constexpr const char* kSmoothHeldData =
    "The data shown were measured with another technique than the one chosen for the next run: "
    "they are not smoothed. The smoothing settings are kept for the next run.";
inline constexpr const char* kNoSemiStep =
    "The semi-derivative needs the data's X increment, which is 0. The data are left unchanged.";
inline constexpr const char* kNoDerivativeStep =
    "The derivative needs the data's X increment, which is 0. The data are left unchanged.";

// File choosers.
inline constexpr const char* kDataFilter = "Data Files (*.bin) |*.bin||";
inline constexpr const char* kDataPattern = "*.bin";
// The present data are one of the averaged sets: the chooser asks for the others.
inline constexpr const char* kAveragingTitle =
    "Signal Averaging: Files to Average with the Present Data";
inline constexpr const char* kBackgroundTitle = "Background Subtraction";   // string 32923
inline constexpr const char* kOverrideBox = "Override";
// clang-format on
}  // namespace DataProcText
