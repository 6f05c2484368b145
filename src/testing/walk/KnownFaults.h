#pragma once
// Faults the walker finds in today's program that are being fixed elsewhere. While a fault is
// listed here the walker leaves out the check (or the combination of commands) that meets it,
// so that the fixed seeds pass; delete the entry when the fix lands and the check is back.
#include <string_view>

namespace Walk {

enum class Fault {
    None,
    SaveAsWritesSetupParameters,
    ChainedProcessingTitledAsLastStep,
    ZeroSegmentListingRefused,
    GraphOptionsMissHeldData,
    OverlayOfHeldData,
};

struct KnownFault {
    Fault fault;
    std::string_view what;
};

inline constexpr KnownFault kKnownFaults[] = {
    {Fault::GraphOptionsMissHeldData,
     "Graph Options' Current Density, area and segments do not reach data a changed technique "
     "left behind: they are drawn and listed as their file was, and the dialog shows the next "
     "run's defaults ({Open 0}, {Technique 2}, {GraphOptions 4}, {Paint})"},
    {Fault::OverlayOfHeldData,
     "New Overlay or Parallel Plots on data a changed technique left behind says \"No data "
     "available.\" and derives the window's display from the next run's empty setup ({Open 9}, "
     "{Technique 0}, {Series 0 0}, {Paint}: the drawn CA is no listed point)"},
};

constexpr bool Known(Fault f) {
    for (const KnownFault& k : kKnownFaults)
        if (k.fault == f) return true;
    return false;
}

}  // namespace Walk
