#pragma once
// A curve's shown quantity: whether its values are per square centimetre of electrode (or
// times it), by how much they differ from the stored ones, and the title and units that say
// so. The derivation, the plot's titles, read-outs and results, the listing and the fitted
// curve all ask ShownQuantityOf, so a value and its unit cannot part.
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
    // The area acts on the technique's measured signal (its current or charge, or the power
    // drawn from it), not on an impedance or a capacitance worked out from it.
    bool signal = false;

    // Current Density asked for values per area, but the curve's own area (0, negative, not a
    // number) cannot give them: they are shown as stored, and the titles say why.
    bool areaIgnored = false;

    bool PerArea() const { return op != Op::None; }
    // The measured signal (current, charge, power) is shown divided by the area.
    bool SignalPerArea() const { return signal && op == Op::Divide; }
    // The shown value of a stored one, and back.
    float Shown(float stored) const {
        return op == Op::Divide ? stored / area : op == Op::Multiply ? stored * area : stored;
    }
    float Stored(float shown) const {
        return op == Op::Divide ? shown * area : op == Op::Multiply ? shown / area : shown;
    }
    // shown = stored * Factor() (up to rounding).
    float Factor() const { return op == Op::Divide ? 1.0f / area : op == Op::Multiply ? area : 1.0f; }
    // The same for the measured signal alone: 1 where the signal is shown as stored.
    float SignalFactor() const { return SignalPerArea() ? Factor() : 1.0f; }
    // The unit a shown value takes from the unit of its stored value: "A" gives "A/cm^2" when
    // it is divided, "ohm" gives "ohm cm^2" when it is multiplied.
    std::string Unit(const std::string& stored) const;
    // The same for a value of the measured signal (a current, charge or power, a peak's height
    // or area): per cm^2 when the signal is, else as stored.
    std::string SignalUnit(const std::string& stored) const;
};

// A curve's shown quantity: how its values stand to its own electrode area, and the title and
// unit of its measured signal as the Data Processing steps and the area left it ("Current
// Density", "A/cm^2"; "2nd Derivative", "A/(cm^2 s^2)").
struct ShownQuantity {
    AreaShown area;
    QuantityName signal;
};

// The one answer to "is this value per area, by how much, in which unit, under which title":
// for a curve (its own data set: technique, display form, Current Density, electrode area,
// spectrum flag, processing chain; and where it is drawn). Everything that derives, draws,
// reads out, lists, fits or labels a value asks here. An area of 0 or below, NaN or infinity
// never scales: the values are shown as stored, in their own unit. A spectrum is shown as it
// stands, in the unit of what was transformed.
ShownQuantity ShownQuantityOf(const EcParamBlock& curve, const CurvePlace& place = {});

// Whether the data set asks for per-area values: the Current Density box of Graph Options,
// whatever its area and form. A kept derivation of a further file keys on it (the overlay
// follows the document's box), so a change of the box derives the file again; what is shown
// asks ShownQuantityOf.
bool PerAreaAsked(const EcParamBlock& d);
// Carries the Current Density setting and the electrode area from one set to another: the
// derivation copying the setup set's display settings into the data set.
void CopyPerAreaSetting(const EcParamBlock& from, EcParamBlock& to);

// Copies the DataProc history flags and the chain of one set to another, all but the Fourier
// spectrum's flag (a spectrum is shown by a rule of its own). The setup set's flags tell what
// the stored values are; the data set's tell what the display arrays hold, which a result kept
// out of the stored data ("&Override Present Data" off) changes until the display is derived
// again.
void CopyProcessingHistory(const EcParamBlock& from, EcParamBlock& to);
// True when both sets name the same steps and chain (what CopyProcessingHistory copies).
bool SameProcessingHistory(const EcParamBlock& a, const EcParamBlock& b);
