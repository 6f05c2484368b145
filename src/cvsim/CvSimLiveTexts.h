#pragma once

// Texts of the live CV simulation.
namespace CvSimLiveText {

// clang-format off
inline constexpr const char* kCaptionError   = "Error";
inline constexpr const char* kInitFinalApart = "Init E and Final E should be at least 0.010V apart.";
inline constexpr const char* kHighLowApart   = "High E and Low E should be at least 0.010V apart.";
// Where a refused simulation's potentials are set: a first simulation after a start has the
// defaults, which nothing on the screen shows.
inline constexpr const char* kWherePotentialsAreSet =
    "\n\nThe simulation takes its potentials from Sim > Mechanism, Exp Param (the same values "
    "as Setup > Parameters).";
inline constexpr const char* kNoMemory       = "Not enough memory for data.";
inline constexpr const char* kStatusSurface  = "Seg = %ld, E = %+.3fV  i = %+.3e%s ";
inline constexpr const char* kStatusDiffusive = "Seg = %ld  E = %+.3fV  i = %+.3e%s ";
inline constexpr const char* kSimUnsaved     = "Sim Unsaved";
inline constexpr const char* kCaptionInform  = "Inform";
inline constexpr const char* kNoTransferRate =
    "The rate constant ko of the electron transfer is 0: no electron crosses, and the "
    "simulated current is the charging current alone.\n\nEnter ko with Sim/Mechanism, Kinetics "
    "(for example 1e4 cm/s for a reversible couple).";
inline constexpr const char* kLegendCaption  = "Species:";
// clang-format on

}  // namespace CvSimLiveText
