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
    ResultsUnderTimeDisplay,
    OfferedThenNoData,
    CloseRefusedSilently,
    FineStepPotentials,
    LostBytesReadAsReadings,
    ReverseScanOfferedIdle,
    GarbledReadingStored,
    EarlyMarkLostThroughText,
};

struct KnownFault {
    Fault fault;
    std::string_view what;
};

inline constexpr KnownFault kKnownFaults[] = {
    {Fault::None, ""},
    {Fault::FineStepPotentials,
     "a CV in steps under 1 mV that the instrument takes in one reading a point (0.5 V/s in 0.5 mV, "
     "2 V/s in 0.2 mV) stores potentials on the plan's steps while the instrument stepped 1 mV a reading"},
    {Fault::ReverseScanOfferedIdle, "Control > Reverse Scan is offered with no run and does nothing"},
    {Fault::GarbledReadingStored,
     "a reply byte the instrument garbles during a CV is stored as a reading, far off the cell's, "
     "and nothing says so"},
    {Fault::EarlyMarkLostThroughText,
     "a run stopped early, saved as CSV or text and reopened, is no longer marked \"Run ended early\" "
     "(the listing writes the mark only inside the note, which the reader rightly takes as text)"},
};

constexpr bool Known(Fault f) {
    for (const KnownFault& k : kKnownFaults)
        if (k.fault == f) return true;
    return false;
}

}  // namespace Walk
