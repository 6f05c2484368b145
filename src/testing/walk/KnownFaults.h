#pragma once
// Faults the walker finds in today's program that are being fixed elsewhere. While a fault is
// listed here the walker leaves out the check (or the combination of commands) that meets it,
// so that the fixed seeds pass; delete the entry when the fix lands and the check is back.
#include <string_view>

namespace Walk {

enum class Fault {
    None,
};

struct KnownFault {
    Fault fault;
    std::string_view what;
};

inline constexpr KnownFault kKnownFaults[] = {
    {Fault::None, ""},
};

constexpr bool Known(Fault f) {
    for (const KnownFault& k : kKnownFaults)
        if (k.fault == f) return true;
    return false;
}

}  // namespace Walk
