#include "results/PerArea.h"

#include <cmath>

#include "results/Derive.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

bool PerAreaAsked(const EcParamBlock& d) { return d.CurrentDensity != 0; }

void CopyPerAreaSetting(const EcParamBlock& from, EcParamBlock& to) {
    to.CurrentDensity = from.CurrentDensity;
    Disp::ElectrodeArea(to) = Disp::ElectrodeArea(from);
}

CurvePlace OverlayOn(const EcParamBlock& docSetup) {
    return {&docSetup, GraphPrefs().applyToOverlay != 0};
}

std::string AreaShown::Unit(const std::string& stored) const {
    switch (op) {
    case Op::Divide: return UnitPerArea(stored);
    case Op::Multiply: return UnitTimesArea(stored);
    case Op::None: break;
    }
    return stored;
}

std::string AreaShown::SignalUnit(const std::string& stored) const {
    return SignalPerArea() ? Unit(stored) : stored;
}

namespace {

// A negative area would flip the currents' sign; an area from a damaged header is no area.
bool AreaDivides(float area) { return area > 0.0f && std::isfinite(area); }

// The techniques whose currents or charges current density divides by the area.
bool PerAreaTechnique(int id) { return TechniqueSets::kCurrentDensity.Has(id); }

// True when a display form of the technique divides its currents or charges by the area
// when current density is on: the sweeps, the Tafel plot, and the step techniques except
// their Cottrell and Anson forms (those show the stored values).
bool PerAreaForm(const EcParamBlock& d) {
    const int id = d.TechniqueId;
    if (!PerAreaTechnique(id)) return false;
    return !((id == TechniqueId::Ca || id == TechniqueId::Cc) &&
             Disp::DisplayForm(d) == StepTimeForm::AgainstRootTime);
}

// What the area does to a curve's display form, and the unit of the stored quantity it acts on.
struct AreaRule {
    AreaShown::Op op;
    const char* unit;
};

AreaRule RuleOf(const EcParamBlock& c) {
    using Op = AreaShown::Op;
    const int id = c.TechniqueId;
    const int form = Disp::DisplayForm(c);
    if (PerAreaTechnique(id)) {
        const char* unit = id == TechniqueId::Cc                                 ? "C"
                           : id == TechniqueId::Lsv && form == LsvForm::Power ? "W"
                                                                              : "A";
        return {PerAreaForm(c) ? Op::Divide : Op::None, unit};
    }
    switch (id) {
    case TechniqueId::Impedance:
        // Nyquist, Bode, log Z and the 3-D plots of Z', Z'' and log f in ohm cm^2; the other
        // forms as measured.
        return form <= ImpForm::LogZ || form == ImpForm::Interactive3DPlot ||
                       form == ImpForm::Interactive3DGraphics
                   ? AreaRule{Op::Multiply, "ohm"}
                   : AreaRule{Op::None, ""};
    case TechniqueId::ImpedanceTime:
    case TechniqueId::ImpedancePotential:
        if (form <= FixedFreqForm::ZParts) return {Op::Multiply, "ohm"};
        // The capacitances per cm^2; Mott-Schottky squares them (impedance - potential only).
        if (form == FixedFreqForm::Cs || form == FixedFreqForm::Cp) return {Op::Divide, "F"};
        if ((form == FixedFreqForm::MottSchottkySeries || form == FixedFreqForm::MottSchottkyParallel) &&
            id == TechniqueId::ImpedancePotential)
            return {Op::Divide, "F"};
        return {Op::None, ""};
    case TechniqueId::Be:
    case TechniqueId::Ocpt:
        return {Op::None, ""};
    default:
        // The techniques the gate keeps out divide their currents as their forms say.
        return {Op::Divide, "A"};
    }
}

AreaShown ShownPerArea(const EcParamBlock& curve, const CurvePlace& place) {
    const AreaRule rule = RuleOf(curve);
    AreaShown shown;
    shown.unit = rule.unit;
    shown.signal = PerAreaTechnique(curve.TechniqueId);
    const bool asked = place.docSetup && place.applyToOverlay ? PerAreaAsked(*place.docSetup)
                                                              : PerAreaAsked(curve);
    const float area = Disp::ElectrodeArea(curve);
    // A spectrum stands as it was transformed; a squared or logarithmic value has no share of
    // an area.
    if (!asked || Disp::SpectrumDisplay(curve) || rule.op == AreaShown::Op::None ||
        ChainOf(curve).UnitChanged())
        return shown;
    if (!AreaDivides(area)) {
        shown.areaIgnored = true;
        return shown;
    }
    shown.op = rule.op;
    shown.area = area;
    shown.unit = shown.Unit(rule.unit);
    return shown;
}

}  // namespace

ShownQuantity ShownQuantityOf(const EcParamBlock& curve, const CurvePlace& place) {
    ShownQuantity q;
    q.area = ShownPerArea(curve, place);
    // The signal is titled a density where the area divides (a current, charge or power; a
    // capacitance's technique measures no current the title could name).
    const bool divided = q.area.op == AreaShown::Op::Divide;
    q.signal = SignalQuantity(curve.TechniqueId, ChainOf(curve), divided);
    return q;
}

namespace {
// The history the display follows: every DataProc step but the Fourier spectrum, and the chain.
template <class Visit>
void ForEachHistoryField(Visit visit) {
    for (int32_t EcParamBlock::*f : kProcessingHistory)
        if (f != Disp::Member::SpectrumDisplay) visit(f);
    visit(kChainWord);
}
}  // namespace

void CopyProcessingHistory(const EcParamBlock& from, EcParamBlock& to) {
    ForEachHistoryField([&](int32_t EcParamBlock::*f) { to.*f = from.*f; });
}

bool SameProcessingHistory(const EcParamBlock& a, const EcParamBlock& b) {
    bool same = true;
    ForEachHistoryField([&](int32_t EcParamBlock::*f) { same = same && (a.*f != 0) == (b.*f != 0); });
    return same && ChainOf(a) == ChainOf(b);
}
