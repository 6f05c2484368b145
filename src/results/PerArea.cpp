#include "results/PerArea.h"

#include <cmath>

#include "results/Derive.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

bool PerAreaAsked(const EcParamBlock& d) { return Disp::CurrentDensity(d) != 0; }

EcParamBlock NotPerArea(const EcParamBlock& d) {
    EcParamBlock copy = d;
    Disp::CurrentDensity(copy) = 0;
    return copy;
}

void CopyPerAreaSetting(const EcParamBlock& from, EcParamBlock& to) {
    Disp::CurrentDensity(to) = Disp::CurrentDensity(from);
    Disp::ElectrodeArea(to) = Disp::ElectrodeArea(from);
}

bool AreaDivides(float area) { return area != 0.0f && std::isfinite(area); }

bool PerAreaTechnique(int id) { return TechniqueSets::kCurrentDensity.Has(id); }

bool PerAreaForm(const EcParamBlock& d) {
    const int id = Disp::TechniqueId(d);
    if (!PerAreaTechnique(id)) return false;
    return !((id == TechniqueId::Ca || id == TechniqueId::Cc) && Disp::DisplayForm(d) == 1);
}

CurvePlace OverlayOn(const EcParamBlock& docSetup) { return {&docSetup, g_bApplyToOverlay != 0}; }

namespace {

// What the area does to a curve's display form, and the unit of the stored quantity it acts on.
struct AreaRule {
    AreaShown::Op op;
    const char* unit;
};

AreaRule RuleOf(const EcParamBlock& c) {
    using Op = AreaShown::Op;
    const int id = Disp::TechniqueId(c);
    const int form = Disp::DisplayForm(c);
    if (PerAreaTechnique(id)) {
        const char* unit = id == TechniqueId::Cc ? "C" : id == TechniqueId::Lsv && form == 10 ? "W" : "A";
        return {PerAreaForm(c) ? Op::Divide : Op::None, unit};
    }
    switch (id) {
    case TechniqueId::Impedance:
        // Nyquist, Bode and log Z in ohm cm^2; the other forms as measured.
        return form < 3 ? AreaRule{Op::Multiply, "ohm"} : AreaRule{Op::None, ""};
    case TechniqueId::ImpedanceTime:
    case TechniqueId::ImpedancePotential:
        if (form < 6) return {Op::Multiply, "ohm"};
        // The capacitances per cm^2; Mott-Schottky squares them (impedance - potential only).
        if (form == 14 || form == 16) return {Op::Divide, "F"};
        if ((form == 17 || form == 18) && id == TechniqueId::ImpedancePotential) return {Op::Divide, "F"};
        return {Op::None, ""};
    case TechniqueId::Be:
    case TechniqueId::Ocpt:
        return {Op::None, ""};
    default:
        // The techniques the gate keeps out divide their currents as their forms say.
        return {Op::Divide, "A"};
    }
}

}  // namespace

AreaShown ShownPerArea(const EcParamBlock& curve, const CurvePlace& place) {
    const AreaRule rule = RuleOf(curve);
    AreaShown shown;
    shown.unit = rule.unit;
    const bool asked = place.docSetup && place.applyToOverlay ? PerAreaAsked(*place.docSetup)
                                                              : PerAreaAsked(curve);
    const float area = Disp::ElectrodeArea(curve);
    // A spectrum stands as it was transformed.
    if (!asked || !AreaDivides(area) || Disp::SpectrumDisplay(curve)) return shown;
    shown.op = rule.op;
    if (shown.op == AreaShown::Op::None) return shown;
    shown.area = area;
    shown.unit = ShownUnit(rule.unit, shown);
    return shown;
}

std::string ShownUnit(const std::string& stored, const AreaShown& shown) {
    switch (shown.op) {
    case AreaShown::Op::Divide: return PerAreaUnit(stored, true);
    case AreaShown::Op::Multiply: return stored.empty() ? stored : stored + " cm^2";
    case AreaShown::Op::None: break;
    }
    return stored;
}

bool DisplayPerArea(const EcParamBlock& d) {
    return PerAreaTechnique(Disp::TechniqueId(d)) && ShownPerArea(d).PerArea();
}

bool RecordPerArea(const EcParamBlock& own, const EcParamBlock& docSetup, int plotMode) {
    if (!PerAreaTechnique(Disp::TechniqueId(own))) return false;
    return ShownPerArea(own, plotMode == 1 ? OverlayOn(docSetup) : CurvePlace{}).PerArea();
}

float ShownScale(const EcParamBlock& areaSource, bool perArea) {
    const float area = Disp::ElectrodeArea(areaSource);
    return perArea && AreaDivides(area) ? 1.0f / area : 1.0f;
}

std::string PerAreaUnit(const std::string& unit, bool perArea) {
    if (!perArea || unit.empty()) return unit;
    // The unit's own division, not the half of an exponent ("s^1/2").
    size_t slash = unit.find('/');
    while (slash != std::string::npos && slash >= 2 && unit[slash - 2] == '^')
        slash = unit.find('/', slash + 1);
    if (slash == std::string::npos) return unit + "/cm^2";
    // cm^2 joins the denominator, which is bracketed when it holds more than one factor.
    std::string den = unit.substr(slash + 1);
    if (den.size() > 1 && den.front() == '(' && den.back() == ')') den = den.substr(1, den.size() - 2);
    return unit.substr(0, slash) + "/(cm^2 " + den + ")";
}

ProcessingSteps ProcessingOf(const EcParamBlock& d) {
    ProcessingSteps p;
    // The first nine steps of the history, smoothing to semi-derivative.
    for (int k = 0; k < 9; ++k) p.flags[k] = d.*kProcessingHistory[k] != 0;
    return p;
}

namespace {
// The history flags the display follows: every DataProc step but the Fourier spectrum.
int32_t EcParamBlock::*const kHistory[] = {Disp::Member::SmoothingHistory,
                                           &EcParamBlock::ProcDerivative1,
                                           &EcParamBlock::ProcDerivative2,
                                           &EcParamBlock::ProcDerivative3,
                                           &EcParamBlock::ProcDerivative4,
                                           &EcParamBlock::ProcDerivative5,
                                           &EcParamBlock::ProcIntegration,
                                           &EcParamBlock::ProcSemiIntegral,
                                           &EcParamBlock::ProcSemiDerivative,
                                           &EcParamBlock::ProcInterpolation,
                                           &EcParamBlock::ProcBaseline,
                                           &EcParamBlock::ProcPointRemoving,
                                           &EcParamBlock::ProcPointModifying,
                                           &EcParamBlock::ProcBackgroundSubtraction,
                                           &EcParamBlock::ProcSignalAveraging,
                                           &EcParamBlock::ProcXMath,
                                           &EcParamBlock::ProcYMath};
}  // namespace

void CopyProcessingHistory(const EcParamBlock& from, EcParamBlock& to) {
    for (int32_t EcParamBlock::*f : kHistory) to.*f = from.*f;
}

bool SameProcessingHistory(const EcParamBlock& a, const EcParamBlock& b) {
    for (int32_t EcParamBlock::*f : kHistory)
        if ((a.*f != 0) != (b.*f != 0)) return false;
    return true;
}

bool SameProcessedQuantity(const EcParamBlock& a, const EcParamBlock& b) {
    const ProcessingSteps p = ProcessingOf(a), q = ProcessingOf(b);
    for (int k = 1; k < 9; ++k)
        if (p.flags[k] != q.flags[k]) return false;
    return true;
}

namespace {

// What the steps made of the signal, by the precedence the plot's Y title follows: an
// integral without derivatives, the highest derivative without an integral, a semi-integral
// or semi-derivative alone.
struct Processing {
    enum Kind { None, Derivative, Integral, SemiIntegral, SemiDerivative } kind = None;
    int order = 0;   // of a derivative
    int halves = 0;  // the power of the step unit the steps put on the signal, in halves
};

Processing KindOf(const ProcessingSteps& s) {
    const int* p = s.flags;
    int order = 0;
    for (int k = 1; k <= 5; ++k)
        if (p[k]) order = k;
    const bool integral = p[6], semiIntegral = p[7], semiDerivative = p[8];
    if (integral && !order && !semiDerivative) return {Processing::Integral, 0, 2};
    // A derivative of semi-integrated data is titled as a derivative.
    if (order && !integral) return {Processing::Derivative, order, -2 * order + (semiIntegral ? 1 : 0)};
    if (semiIntegral && !order && !integral && !semiDerivative) return {Processing::SemiIntegral, 0, 1};
    if (semiDerivative && !order && !integral && !semiIntegral) return {Processing::SemiDerivative, 0, -1};
    return {};
}

// A base unit times a power of the step unit counted in halves.
std::string UnitText(std::string base, int halves, const std::string& step) {
    auto power = [](const std::string& u, int h) {
        const int a = h < 0 ? -h : h;
        if (a == 2) return u;
        return u + (a % 2 ? "^" + std::to_string(a) + "/2" : "^" + std::to_string(a / 2));
    };
    if (base == "A" && step == "s" && halves >= 2) base = "C", halves -= 2;  // ampere seconds
    std::string text = base;
    if (halves > 0) text += " " + power(step, halves);
    if (halves < 0) text += "/" + power(step, halves);
    return text;
}

// A current's or charge's title, which says "Density" when the value is per area.
bool DensityName(const std::string& name) {
    auto ends = [&](const std::string& w) {
        return name.size() >= w.size() && name.compare(name.size() - w.size(), w.size(), w) == 0;
    };
    return ends("Current") || ends("Charge");
}

constexpr const char* kOrdinals[6] = {"", "", "2nd ", "3rd ", "4th ", "5th "};

}  // namespace

ShownQuantity QuantityOf(const std::string& name, const std::string& base, const std::string& step,
                         const ProcessingSteps& steps, bool perArea) {
    ShownQuantity q;
    perArea = perArea && (base == "A" || base == "C");
    const Processing p = step.empty() ? Processing{} : KindOf(steps);
    if (p.kind == Processing::None) {
        q.title = perArea && DensityName(name) ? name + " Density" : name;
        q.unit = PerAreaUnit(base, perArea);
        return q;
    }
    // The plot's titles; a channel's own name (i1, i2) stays in front of them.
    const bool named = name != "Current" && name != "Charge" && name != "Potential";
    std::string title;
    const int halves = p.halves;
    switch (p.kind) {
    case Processing::Derivative: title = std::string(kOrdinals[p.order]) + "Derivative"; break;
    case Processing::Integral:
        title = base == "A" && step == "s" ? (perArea ? "Charge Density" : "Charge") : "Integral";
        break;
    case Processing::SemiIntegral: title = "Semi Integral"; break;
    case Processing::SemiDerivative: title = "Semi Derivative"; break;
    case Processing::None: break;
    }
    q.title = named ? name + " " + title : title;
    q.unit = PerAreaUnit(UnitText(base, halves, step), perArea);
    q.processed = true;
    return q;
}

namespace {

// The power of seconds (in halves) the steps put on a signal measured over time.
int HalvesOf(const ProcessingSteps& steps) { return KindOf(steps).halves; }

}  // namespace

PeakUnits SweepPeakUnitsOf(const ProcessingSteps& steps, bool perArea) {
    const ShownQuantity height = QuantityOf("Current", "A", "s", steps, perArea);
    // The peak area is the height times time: one more whole power of seconds.
    return {height.unit, PerAreaUnit(UnitText("A", HalvesOf(steps) + 2, "s"), perArea)};
}

StepLineUnits StepLineUnitsOf(int technique, const ProcessingSteps& steps, bool perArea) {
    // Chronoamperometry plots its signal against t^-1/2 (the slope gains s^1/2),
    // chronocoulometry against t^1/2 (the slope loses it).
    const bool cc = technique == TechniqueId::Cc;
    const std::string base = cc ? "C" : "A";
    const int halves = HalvesOf(steps);
    return {PerAreaUnit(UnitText(base, halves + (cc ? -1 : 1), "s"), perArea),
            PerAreaUnit(UnitText(base, halves, "s"), perArea)};
}
