#pragma once
// Whether the shown currents (and charges) of a data set are per square centimetre of
// electrode, by how much they differ from the stored ones, and the units that say so. The
// derivation, the plot's titles and results, the listing and the fitted curve all ask here,
// so a value and its unit cannot part.
#include <string>

#include "app/EcParamBlock.h"
#include "results/ProcessedQuantity.h"

// Where a curve is drawn, for the one question below: laid over the document's own curve (an
// overlay) it takes the document's Current Density when Graph Options' "Apply to Overlay" is
// on; every other curve (the document's own, one in a panel or a page of its own, an overlay
// with "Apply to Overlay" off) follows its own.
struct CurvePlace {
    const EcParamBlock* docSetup = nullptr;  // the document's setup set; null: not an overlay
    bool applyToOverlay = false;
};
// An overlay on the document whose setup set is `docSetup`, under the Graph Options setting.
CurvePlace OverlayOn(const EcParamBlock& docSetup);

// How a curve's values stand to its electrode area: shown per cm^2 (currents, charges, powers
// and capacitances divided by the area), times cm^2 (impedances), or as stored.
struct AreaShown {
    enum class Op { None, Divide, Multiply };
    Op op = Op::None;
    float area = 1.0f;  // the curve's own electrode area when op is not None
    std::string unit;   // the shown unit of the quantity the area acts on ("A/cm^2", "A",
                        // "C/cm^2", "W/cm^2", "ohm cm^2", "F/cm^2"); empty where the curve
                        // shows none (a potential, a resistance of the crystal)

    // Current Density asked for values per area, but the curve's own area (0, negative, not a
    // number) cannot give them: they are shown as stored, and the titles say why.
    bool areaIgnored = false;

    bool PerArea() const { return op != Op::None; }
    // The shown value of a stored one, and back.
    float Shown(float stored) const {
        return op == Op::Divide ? stored / area : op == Op::Multiply ? stored * area : stored;
    }
    float Stored(float shown) const {
        return op == Op::Divide ? shown * area : op == Op::Multiply ? shown / area : shown;
    }
    // shown = stored * Factor() (up to rounding).
    float Factor() const { return op == Op::Divide ? 1.0f / area : op == Op::Multiply ? area : 1.0f; }
};

// The one answer to "is this value per area, by how much, in which unit": for a curve (its own
// data set: technique, display form, Current Density, electrode area, spectrum flag; and where
// it is drawn). Everything that derives, draws, reads out, lists or labels a value asks here.
// An area of 0 or below, NaN or infinity never scales: the values are shown as stored, in their own
// unit. A spectrum is shown as it stands, in the unit of what was transformed.
AreaShown ShownPerArea(const EcParamBlock& curve, const CurvePlace& place = {});

// The unit a shown value takes under `shown` from the unit of its stored value: "A" gives
// "A/cm^2" when it is divided, "ohm" gives "ohm cm^2" when it is multiplied.
std::string ShownUnit(const std::string& stored, const AreaShown& shown);

// Whether the data set asks for per-area values: the Current Density box of Graph Options,
// whatever its area and form. For the key of a kept derivation; what is shown asks ShownPerArea.
bool PerAreaAsked(const EcParamBlock& d);
// The same data set with current density off: the values as stored.
EcParamBlock NotPerArea(const EcParamBlock& d);
// Carries the Current Density setting and the electrode area from one set to another.
void CopyPerAreaSetting(const EcParamBlock& from, EcParamBlock& to);
// Whether an electrode area can divide: above zero and finite.
bool AreaDivides(float area);

// The techniques whose currents or charges current density divides by the area.
bool PerAreaTechnique(int id);

// True when a display form of the technique divides its currents or charges by the area
// when current density is on: the sweeps, the Tafel plot, and the step techniques except
// their Cottrell and Anson forms (those show the stored values).
bool PerAreaForm(const EcParamBlock& d);

// True when the currents (or charges) of the document's data set are shown divided by its
// electrode area: ShownPerArea of the data set, for the techniques PerAreaTechnique names.
bool DisplayPerArea(const EcParamBlock& d);

// The same for a further data file (`own`, its values as stored) drawn in plot mode
// `plotMode` over a document whose setup set is `docSetup` (mode 1, an overlay: see
// CurvePlace).
bool RecordPerArea(const EcParamBlock& own, const EcParamBlock& docSetup, int plotMode);

// The factor from a stored current or charge to its shown value: 1 / area when the values are
// shown per area, else 1.
float ShownScale(const EcParamBlock& areaSource, bool perArea);

// The unit of a value that is per cm^2 when `perArea`: "A" gives "A/cm^2", "A/s" gives
// "A/(cm^2 s)", "A s^1/2" gives "A s^1/2/cm^2"; the unit itself when `perArea` is false or
// the unit is empty.
std::string PerAreaUnit(const std::string& unit, bool perArea);

// Copies the DataProc history flags and the chain of one set to another, all but the Fourier
// spectrum's flag (a spectrum is shown by a rule of its own). The setup set's flags tell what
// the stored values are; the data set's tell what the display arrays hold, which a result kept
// out of the stored data ("&Override Present Data" off) changes until the display is derived
// again.
void CopyProcessingHistory(const EcParamBlock& from, EcParamBlock& to);
// True when both sets name the same steps and chain (what CopyProcessingHistory copies).
bool SameProcessingHistory(const EcParamBlock& a, const EcParamBlock& b);
