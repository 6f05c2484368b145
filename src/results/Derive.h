#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/DerivationMessages.h"
#include "app/EcParamBlock.h"
#include "app/DisplayFields.h"
#include "results/PerArea.h"

struct DocAnalysis;
struct DocDataSet;
struct DocRunState;

// A stretch [first, end) of shown points.
struct ShownStretch {
    long first = 0, end = 0;
};

// What one derivation works on. The document binds its setup set, data set, acquisition,
// data and third arrays; a record binds its own parameter set in both roles and its display
// arrays as source and destination (the record is derived in place).
struct DeriveTarget {
    EcParamBlock* setup = nullptr;        // the set the rules call "setup"
    EcParamBlock* data = nullptr;         // the set the rules call "data set"
    const EcParamBlock* docSetup = nullptr;  // the document's setup set (record comparisons)
    int applyToOverlay = -1;  // an overlaid record's per-area choice; -1: Graph Options'
    const float* srcX = nullptr;          // acquisition arrays (record: the display arrays)
    const float* srcY = nullptr;
    float* x = nullptr;                   // display arrays
    float* y = nullptr;
    const float* third = nullptr;         // third acquisition array; null for records
    long stored = 0;                      // points every array above holds
    int* plotMode = nullptr;
    bool record = false;
    const DocDataSet* dataSet = nullptr;  // the data's generation
    // What the derivation's messages told already (null: it tells nothing): the data set's
    // own, or that of the view that derives its own record.
    DerivationMessages* messagesShown = nullptr;
    DocRunState* run = nullptr;           // error messages
    DocAnalysis* analysis = nullptr;      // the zero-current potential
    std::string identity;                 // names the data for the message memory
};

namespace Derive {

// N of the target: the point count of the set that rules, within the stored points.
inline long PointsOf(const DeriveTarget& t) {
    const long n = t.setup->PointCount;
    return std::clamp(n, 0L, t.stored);
}
// Indexes i in [0, n) for which offset + i is a stored point.
inline long Within(const DeriveTarget& t, long n, long offset) {
    return std::clamp(t.stored - offset, 0L, std::max(n, 0L));
}
inline bool InStore(const DeriveTarget& t, long i) { return i >= 0 && i < t.stored; }

// Sets [first, end) of a set, clamped to the stored points with first <= end.
inline void SetRange(const DeriveTarget& t, EcParamBlock& set, long first, long end) {
    first = std::clamp(first, 0L, t.stored);
    end = std::clamp(end, first, t.stored);
    Disp::FirstShownPoint(set) = int32_t(first);
    Disp::ShownEnd(set) = int32_t(end);
}
inline void SetShown(const DeriveTarget& t, long first, long end) { SetRange(t, *t.data, first, end); }
inline long First(const EcParamBlock& set) { return Disp::FirstShownPoint(set); }
inline long End(const EcParamBlock& set) { return Disp::ShownEnd(set); }

// The end of a Fourier spectrum's shown range: from the constant term up to half the sampling
// frequency. The bins above mirror those below for measured (real) data.
inline long SpectrumShownEnd(long points) { return std::clamp(points / 2 + 1, 0L, std::max(points, 0L)); }

// True when the display Y at an index is the acquisition Y at the same index (first signal,
// no density, no transform); `modifyForms` admits the Data Point Modifying forms 50 and 51.
bool ShowsStoredY(const EcParamBlock& d, bool modifyForms);
// The factor that takes a display Y back to the acquisition Y at the same index: 1 where
// ShowsStoredY holds, the electrode area where the display shows those values per area
// (current density), 0 where no factor does (a transformed form, a second signal).
float StoredYFactor(const EcParamBlock& d, bool modifyForms);

// How the target's curve stands to its electrode area (results/PerArea): the document's data
// set by its own setting, a record by where it is drawn.
AreaShown AreaOf(const DeriveTarget& t);
// y := the shown value of the source y over [from, to) (a copy where nothing is per area).
void ShowPerArea(const DeriveTarget& t, long from, long to, const AreaShown& area);
// data Y := acquisition Y over [from, to), clamped to the stored length.
void CopyStoredY(const DeriveTarget& t, long from, long to);

// Truncates toward zero into an index; non-finite values give 0 (below) or a far index.
long TruncIndex(double v);

void PlotModeTwoQuantities(const DeriveTarget& t);

// The branches. Each starts where the frame left the target.
void DeriveTechnique(DeriveTarget& t);
void DeriveSweep(DeriveTarget& t);
void DeriveTafel(DeriveTarget& t);
void DerivePlain(DeriveTarget& t);
void DeriveChronoamperometry(DeriveTarget& t);
void DeriveChronocoulometry(DeriveTarget& t);
void DeriveBulkElectrolysis(DeriveTarget& t);
void DeriveOpenCircuit(DeriveTarget& t);
// dE/dt (form 1) or |dt/dE| against E (form 2) of the first signal.
void PotentialDerivative(const DeriveTarget& t, long n, int form);
void DeriveAcImpedance(DeriveTarget& t);
void DeriveFixedFrequencyImpedance(DeriveTarget& t);
// Ids the technique gate rejects; returns false for the ids that take the plain branch.
bool DeriveOtherTechnique(DeriveTarget& t);

// The record side's per-area values over [from, to): a further file holds its values as
// measured, and shows them as AreaOf says.
void OverlayConversion(const DeriveTarget& t, long from, long to);

// [first, end) of sweep segments a..b of `n` points: `s` holds the sweep, `d` the data
// choice (a reversed scan shows every point).
ShownStretch SegmentBounds(const EcParamBlock& s, const EcParamBlock& d, long n, int firstSegment,
                           int lastSegment);
// The stretch those segments show under the data choice (the second signal's, a charge's, a
// mass's place); `plotMode` -1 where none is known. Reads only: a paint asks it for one
// segment at a time.
ShownStretch SegmentStretch(const EcParamBlock& s, const EcParamBlock& d, long n, int plotMode,
                            bool record, int firstSegment, int lastSegment);
// The data set's display derived by `setup` (the caller's copy, a form of its choosing) into
// the caller's arrays of `stored` points and parameter set `data`: the data set stays as it is.
void DisplayInto(const DocDataSet& set, EcParamBlock& setup, EcParamBlock& data, float* x,
                 float* y, long stored);
// Data a technique chosen anew left shown: their display derived by their own parameters into
// the data set's display arrays, so the cursor, zoom and listing read what the page draws.
void DisplayHeldData(DocDataSet& set);
// Segment selection on a target: writes the setup-role set's range (and the data set's on
// the zero-current window); the record form writes the record's range.
void SelectSegments(DeriveTarget& t, int firstSegment, int lastSegment);

}  // namespace Derive
