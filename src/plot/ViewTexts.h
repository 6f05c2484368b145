#pragma once
#include "plot/3d/DataHeaderTexts.h"

// Texts of the view.
namespace ViewTexts {
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kLandscape =
    "The print orientation should be landscape.\nPlease use Print Setup command to set it "
    "properly.";
// A print job that failed, and why (the print host's sentence follows on a line of its own).
inline constexpr const char* kPrintFailed = "The plot could not be printed.";
// Why a print job failed, as the print host reports it.
inline constexpr const char* kPrinterNotReady = "The printer is not ready.";
inline constexpr const char* kPrintNoFileName = "No output file was named.";
inline constexpr const char* kPrintNotPlainFile =
    "%s is not a plain file (a link, a folder or a device); it was not replaced.";
inline constexpr const char* kPrintCannotWrite = "%s cannot be written: %s.";
inline constexpr const char* kPrintDidNotOpen = "The printer or the output file did not open.";
inline constexpr const char* kPrintIncomplete =
    "%s could not be written in full (the disk may be full); the file that was there is kept.";
inline constexpr const char* kPrintNotReplaced =
    "%s could not be written in full: %s. The file that was there is kept.";
inline constexpr const char* kNoReverseStep = "Reverse step does not exist.";
inline constexpr const char* kAboveOrBelowZero =
    "Selection has to be either above or below 0 on the Y axis.";
inline constexpr const char* kNoAxisOperation = "No axis operation is taken for the range selected.";
inline constexpr const char* kLegendCurrent1 = "Current 1";
inline constexpr const char* kLegendCurrent2 = "Current 2";
inline constexpr const char* kLegendZImag = "Z\"";
inline constexpr const char* kLegendZReal = "Z'";
inline constexpr const char* kChannelLabel = "CH %d ";
inline constexpr const char* kChannelLegend = "CH %d";
// Overlaid files whose values are not in the unit of the plot's title: "b.bin, c.bin in A".
inline constexpr const char* kOverlayOwnUnit = "%s in %s";
// An overlay's file whose plot shows another quantity than the frame: "b.bin: not drawn,
// log(Current/A)".
inline constexpr const char* kOverlayNotDrawn = "%s: not drawn, %s";

inline const char* PlotMessage(int n) {
    switch (n) {
    case 1: return kLandscape;
    case 2: return kNoReverseStep;
    case 3: return kAboveOrBelowZero;
    case 4: return kNoAxisOperation;
    default: return "";
    }
}
// The text column beside the plot: header block, parameter lines, processing history.
inline constexpr const char* kCurrentInterrupt = "Current Interrupt iR Comp Applied";
inline constexpr const char* kCompR = "Comp R (ohm) = ";
inline constexpr const char* kUcR = "UC R (ohm) = ";
inline constexpr const char* kDataProcPrefix = "DataProc:  ";
inline constexpr const char* kHistoryFace = "Arial Narrow";
// Processing steps in their printed order.
inline constexpr const char* kHistorySmoothing = "Smoothing; ";
inline constexpr const char* kHistoryDeriv[5] = {"1st Deriv; ", "2nd Deriv; ", "3rd Deriv; ",
                                                 "4th Deriv; ", "5th Deriv; "};
inline constexpr const char* kHistoryIntegral = "Integral; ";
inline constexpr const char* kHistorySemiDeriv = "Semi-Deriv; ";
inline constexpr const char* kHistorySemiInteg = "Semi-Integ; ";
inline constexpr const char* kHistoryInterpolation = "Interpolation; ";
inline constexpr const char* kHistoryBaseline = "Baseline; ";
inline constexpr const char* kHistoryRemoving = "Removing; ";
inline constexpr const char* kHistoryModifying = "Modifying; ";
inline constexpr const char* kHistoryBkgndSub = "Bkgnd Sub; ";
inline constexpr const char* kHistorySignalAvrg = "Signal Avrg; ";
inline constexpr const char* kHistoryXMath = "X Math; ";
inline constexpr const char* kHistoryYMath = "Y Math; ";

// Result notes of the analysis plots.
inline constexpr const char* kZeroCurrentE = "E (V, i=0) = %.3f ";
inline constexpr const char* kPolarRArea = "R = %s %s";  // in ohm cm^2
inline constexpr const char* kPolarR = "Polar. R = %s ohm";
inline constexpr const char* kSlope = "Slp = %s";
inline constexpr const char* kIntercept = "Int = %s";
inline constexpr const char* kCorrelation = "Cor = %.5f";
inline constexpr const char* kConcentration = "Conc. = %s";
inline constexpr const char* kKineticCurrent = "ik (A) = %.3e ";
inline constexpr const char* kElectronNumber = "Electron transfer no = %.3f ";
inline constexpr const char* kElectronNumberReported = "Electron transfer no = %.3e ";
inline constexpr const char* kElectrodeArea = "Electrode area (cm^2) = %.4f ";
inline constexpr const char* kDiffusion = "Diffusion coe (cm^2/s) = %s";
inline constexpr const char* kViscosity = "Kinetic viscosity (cm^2/s) = %.4f ";
inline constexpr const char* kConcentrationMol = "Concentration (mol/L) = %.6f ";

// Written across the plot when its shown range has points but none with a finite value.
inline constexpr const char* kNoFiniteData = "No finite values to draw: the data hold NaN or infinite values.";

// Result panel: peaks.
inline constexpr const char* kSegmentHeader = "Segment %d:";
// The readings the run marked as bad, left out of the results above.
inline constexpr const char* kBadLeftOutOne = "1 bad reading left out";
inline constexpr const char* kBadLeftOut = "%d bad readings left out";
inline constexpr const char* kBadLeftOutOf = "%d of %d bad readings left out";
inline constexpr const char* kSwvHeaders[4] = {"Difference:", "Sum:", "Forward:", "Reverse:"};
inline constexpr const char* kPeakTime = "tp = %.2fs";
inline constexpr const char* kPeakPotential = "Ep = %.3fV";
inline constexpr const char* kHalfPotential = "Eh = %.3fV";
inline constexpr const char* kHalfWidthTime = "Hpw = %.3fs";
inline constexpr const char* kHalfWidth = "Hpw = %.3fV";
inline constexpr const char* kPeakCurrent = "ip = %sA";
// A peak's height in the unit of what its curve holds (a density, a sweep's derivative...).
inline constexpr const char* kPeakHeight = "ip = %s%s";
inline constexpr const char* kWaveHeight = "iw = %s%s";
inline constexpr const char* kPeakCurrentPsa = "ip = %ss/V";
inline constexpr const char* kDeltaPhase = "Delta Phase=%s Degree  ";
inline constexpr const char* kDeltaCap = "Delta Cap=%sF  ";
inline constexpr const char* kDeltaR = "Delta R=%s Ohm  ";
inline constexpr const char* kPeakArea = "Ap = %s%s";
inline constexpr const char* kPeakAreaDiffusive = "Ah = %s%s";
inline constexpr const char* kWavePotential = "Ew = %.3fV";
// A sweep shown against time (CV Time Display): its peak and wave positions as times, kept to
// four figures as a fast sweep's peaks lie within milliseconds.
inline constexpr const char* kSweepPeakTime = "tp = %.4gs";
inline constexpr const char* kSweepWaveTime = "tw = %.4gs";

// Result panel: corrosion, polarisation and solar-cell blocks.
inline constexpr const char* kCorrosionLines[9] = {
    "Cat Slp (1/V)=%.3f",  "Ano Slp (1/V)=%.3f",  "Cat Int (log i)=%.3f",
    "Ano Int (log i)=%.3f", "Lin Pol R (ohm)=%.0f", "Corr i (A)=%.3e",
    "Rate (mil/year)=%.3e", "Rate (Angs/min)=%.3e", "Rate (gram/hr)=%.3e"};
// The two intercepts where the curve shows the current per cm^2 of electrode.
inline constexpr const char* kCorrosionInterceptsPerArea[2] = {"Cat Int (log A/cm^2)=%.3f",
                                                               "Ano Int (log A/cm^2)=%.3f"};
inline constexpr const char* kIsc = "Isc (A) = %.3e";
inline constexpr const char* kJsc = "Jsc (%s) = %.3e";
inline constexpr const char* kVoc = "Voc (V) = %.3f";
inline constexpr const char* kPowerMaxI = "Pwr Max i (%s) = %.3e";
inline constexpr const char* kPowerMaxE = "Pwr Max E (V) = %.3f";
inline constexpr const char* kPowerMax = "Pwr Max (%s) = %.3e";
inline constexpr const char* kFillFactor = "FF = PM/Voc/Isc = %.4f";
inline constexpr const char* kEfficiency = "Efficiency = %.4f%s";

// Result panel: step, charge, Mott-Schottky, noise and CV fit blocks.
inline constexpr const char* kForward = "Forward:";
inline constexpr const char* kReverse = "Reverse:";
inline constexpr const char* kTotalCharge = "Total Q = %sC";
inline constexpr const char* kEndCurrent = "End i = %sA";
inline constexpr const char* kResidueCurrent = "Residue i = %sA";
inline constexpr const char* kFlatBand = "Ufb = %.3f";
inline constexpr const char* kNoiseIMean = "i mean (A) =%.3e";
inline constexpr const char* kNoiseIDev = "i Deviation (A) =%.3e";
inline constexpr const char* kNoiseEMean = "E mean (V) =%.3e";
inline constexpr const char* kNoiseEDev = "E Deviation (V) =%.3e";
inline constexpr const char* kNoiseResistance = "SD Resistance (ohm) =%.3e";
inline constexpr const char* kFitKo = "Ko%d = %.3g    ";
inline constexpr const char* kFitKoFixed = "Ko%d fix= %.3g    ";
inline constexpr const char* kFitKf = "Kf%d = %.3g    ";
inline constexpr const char* kFitKfFixed = "Kf%d fix= %.3g    ";
inline constexpr const char* kFitEo = "Eo%d = %.3g    ";
inline constexpr const char* kFitEoFixed = "Eo%d fix= %.3g    ";
inline constexpr const char* kFitKb = "Kb%d = %.3g    ";
inline constexpr const char* kFitKbFixed = "Kb%d fix= %.3g    ";
inline constexpr const char* kFitAlpha = "Alpha%d = %.3g    ";
inline constexpr const char* kFitAlphaFixed = "Alpha%d fix= %.3g    ";
inline constexpr const char* kFitUndecided = "DecideK    ";
inline constexpr const char* kFitCapacitance = "C = %.3guF  ";
inline constexpr const char* kFitCapacitanceFixed = "C fix= %.3guF  ";
}  // namespace ViewTexts
