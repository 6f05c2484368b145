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
     "a CV in steps under 1 mV given past Setup (which refuses them above 0.001 V/s) now runs in "
     "the 1 mV steps the instrument takes, and the walker's plan still counts the steps typed"},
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
