#pragma once
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "techniques/SeriesDialog.h"

// What the range checks of the table-built dialogs type into an edit: the value as the edit
// shows a float to the last digit, both bounds and the next value beyond each, and the prompt
// a refused value brings.
namespace RangeTries {

inline std::string Exact(float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// The ranged edits the exchange reads, in exchange order.
inline std::vector<const SeriesMemberRow*> RangedEdits(const std::vector<SeriesMemberRow>& rows) {
    std::vector<const SeriesMemberRow*> edits;
    for (const SeriesMemberRow& r : rows)
        if (r.exchanged && r.ranged && (r.kind == SRowKind::Float || r.kind == SRowKind::Int)) edits.push_back(&r);
    return edits;
}

inline bool IsFloat(const SeriesMemberRow& r) { return r.kind == SRowKind::Float; }

// The lower bound as typed (every other edit gets it while one is tried).
inline std::string LowText(const SeriesMemberRow& r) {
    return IsFloat(r) ? Exact(float(r.lo)) : std::to_string(int(r.lo));
}

// The lower bound as the member holds it.
inline double LowValue(const SeriesMemberRow& r) { return IsFloat(r) ? double(float(r.lo)) : double(int(r.lo)); }

struct Try {
    std::string text;
    bool ok;
    double value;  // what the member holds after an accepted try
};

// Both bounds, accepted; the next value beyond each, refused.
inline std::vector<Try> Tries(const SeriesMemberRow& r) {
    if (IsFloat(r)) {
        const float lo = float(r.lo), hi = float(r.hi);
        return {{Exact(lo), true, lo},
                {Exact(hi), true, hi},
                {Exact(std::nextafter(lo, -FLT_MAX)), false, 0},
                {Exact(std::nextafter(hi, FLT_MAX)), false, 0}};
    }
    return {{std::to_string(int(r.lo)), true, r.lo},
            {std::to_string(int(r.hi)), true, r.hi},
            {std::to_string(int(r.lo) - 1), false, 0},
            {std::to_string(int(r.hi) + 1), false, 0}};
}

// The framework's prompt for a value out of the range.
inline std::string Prompt(const SeriesMemberRow& r) {
    if (IsFloat(r))
        return "Enter a number between " + FormatDialogFloat(float(r.lo)) + " and " + FormatDialogFloat(float(r.hi)) + ".";
    return "Enter an integer between " + std::to_string(int(r.lo)) + " and " + std::to_string(int(r.hi)) + ".";
}

}  // namespace RangeTries
