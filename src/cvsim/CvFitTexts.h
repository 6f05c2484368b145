#pragma once
#include <cstdint>

// Texts, colours, positions and tables of the CV fit.
namespace CvFitText {

// clang-format off
inline constexpr const char* kCaptionError  = "Error";
inline constexpr const char* kTooManyPoints = "Too many data points for CV fitting.";
inline constexpr const char* kSimulatedData = "This window holds an unsaved simulation, not measured data.\n"
                                              "Save it first to fit the mechanism to it, or open the measured CV.";
inline constexpr const char* kProcessedData = "This window holds processed data (a charge, derivative, semi-integral\n"
                                              "or semi-derivative), not the measured current.\n"
                                              "Open the measured CV to fit the mechanism to it.";
// Said when the fit cannot run where the command was given.
inline constexpr const char* kNotCv        = "CV Fitting fits a cyclic voltammogram: the data in this window are not one.";
inline constexpr const char* kCaptionFit   = "CV Fitting";
inline constexpr const char* kOwnDataOnly  = "CV Fitting fits this window's own data, %s, not the further files drawn with it.\n"
                                              "The window shows its own data alone for the fit.";
inline constexpr const char* kNotStarted   = "The CV fit did not start: it runs in the window's plot of the data set\n"
                                              "alone, which was not drawn. Show the window and choose Sim/CV Fitting again.";
// The least dimensionless current a simulation must reach to be a curve the fit can scale.
inline constexpr double kLeastPsi = 1e-9;
inline constexpr const char* kNoSimulatedCurrent = "The CV fit ends without a result: no values it tried simulate a current\n"
                                                   "over this window's data. Enter a formal potential near the scan and fit again.";
inline constexpr const char* kFitError      = "FitError = %6.4g   ";
inline constexpr const char* kTime          = "Time = %2.2d:%2.2d:%2.2d              ";
inline constexpr const char* kEquation      = "Equation:";
inline constexpr const char* kFittingData   = "Fitting Data:";
inline constexpr const char* kHeadFk        = "fk";
inline constexpr const char* kHeadFb        = "fb(Eo)";
inline constexpr const char* kHeadAlpha     = "alpha";
inline constexpr const char* kValueLine     = "%d> ";
inline constexpr const char* kValue         = "%.3f";
inline constexpr const char* kShortValue    = "%.3g";
inline constexpr const char* kShorterValue  = "%.2g";
inline constexpr double kSmallFitValue      = 0.01;  // below: significant figures
inline constexpr const char* kDecided       = "Decidek";
inline constexpr const char* kCapFixed      = "Capacitance fix= %.3guF";
inline constexpr const char* kCapFree       = "Capacitance = %.3fuF";
inline constexpr const char* kCapSigma      = "  +/- %.2guF";
// The capacitance's standard error above this share of it: the window does not fix it.
inline constexpr double kCapUndeterminedShare = 0.25;
inline constexpr const char* kCapUndetermined = "  +/- %.2guF: not fixed by this window";
inline constexpr const char* kRuSimulated   = "Ru = %gohm in the simulation";
inline constexpr const char* kRuLeftOut     = "Ru = %gohm left out: dimensionless current";
inline constexpr const char* kWindowLabel   = "%sV";
inline constexpr const char* kSearchSummary = "CV fit: %ld simulations of %ld points at skip %d (%ld more taken "
                                              "back) in %.3f s of search: %.3f ms a simulation, %.3f s "
                                              "simulating, %.3f s drawing and polling\n";
inline constexpr const char* kPromptA = "L e f t   b u t t o n   d o w n  t o   r e t u r n . ";
inline constexpr const char* kPromptB = " L e f t   b u t t o n   d o w n  t o   r e t u r n .";

inline constexpr uint32_t kReportColour1 = 0x003F3F00;  // RGB(0, 63, 63)
inline constexpr uint32_t kReportColour2 = 0x0000007F;  // RGB(127, 0, 0)
inline constexpr uint32_t kMarkerColour  = 0x00FF7F7F;  // RGB(127, 127, 255)
inline constexpr uint32_t kMeasuredColour = 0x000000FF; // RGB(255, 0, 0)

inline constexpr int kFullX = 9800, kFullY = 9400;     // the full report's fit error
inline constexpr int kCompactX = 110, kCompactY = 880; // the compact report's fit error
inline constexpr int kCompactTimeX = (kCompactX * 8 + 12000) / 10;  // ... and its time (1288)
inline constexpr int kLineHeight = 410;
// The full report's value columns (fk after "n> ", fb(Eo), alpha) and the page's right edge
// where the plot takes 0.8 of the width.
inline constexpr int kSecondColumnX = 10700, kThirdColumnX = 11400, kPageRight = 12500;
inline constexpr int kBandLow = 2010, kBandHigh = 9490;

// Simplex step sizes, taken modulo their count.
inline constexpr double kStepTable[6] = {0.003082, 0.000618, 0.03082, 0.0000618, 0.3082, 0.5};
// clang-format on

// Start "fk" of a reaction from its peak separation (V, 0 or more).
inline float StartRate(float separation) {
    // clang-format off
    struct Row { float below; float fk; };
    constexpr Row kRows[] = {
        {0.001f, 1000}, {0.002f, 100}, {0.02f, 10}, {0.1f, 1}, {0.2f, 0.1f}, {0.7f, 0.01f},
    };
    // clang-format on
    for (const Row& r : kRows)
        if (separation < r.below) return r.fk;
    return 0.001f;
}

}  // namespace CvFitText
