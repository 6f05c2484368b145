#include "results/ProcessedQuantity.h"

#include <algorithm>

#include "catalogue/TechniqueCatalogue.h"
#include "catalogue/TechniqueId.h"
#include "platform/TextFormat.h"
#include "results/PerArea.h"

bool ProcessingChain::UnitChanged() const {
    return unitLost || (op != MathOp::None && op > MathOp::Division);
}

ProcessingChain AfterCalculus(ProcessingChain c, int halves) {
    // A step over a changed unit acts on the operation's result; before it, the linear
    // operations and the calculus steps commute.
    (c.UnitChanged() ? c.halvesAfter : c.halves) += halves;
    c.halves = std::clamp(c.halves, -63, 63);
    c.halvesAfter = std::clamp(c.halvesAfter, -31, 31);
    return c;
}

ProcessingChain AfterMath(ProcessingChain c, MathOp op) {
    if (op == MathOp::None) return c;
    const bool linear = op <= MathOp::Division;
    // The operation that changed the unit keeps naming the value; a second one loses the unit.
    if (c.UnitChanged()) {
        if (!linear) c.unitLost = true;
        return c;
    }
    c.op = op;
    return c;
}

namespace {

// The word's layout, low bit first: the net half-order plus 64 (7 bits), the half-order after
// a unit-changing operation plus 32 (6 bits), the operation plus 1 (4 bits), the lost unit
// (1 bit), the eight calculus flags and the Y operation's flag it was recorded with (9 bits),
// and 0101 in the top bits 28-31, so that a spare word's old content is not read as a chain.
constexpr uint32_t kMark = 0x50000000u, kMarkMask = 0xF0000000u;
constexpr int kHalvesBits = 7, kAfterBits = 6, kOpBits = 4;
constexpr int kHalvesLimit = 63, kAfterLimit = 31;

uint32_t FlagBits(const int flags[9], bool yMath) {
    uint32_t bits = 0;
    for (int k = 1; k < 9; ++k) bits |= uint32_t(flags[k] != 0) << (k - 1);
    return bits | uint32_t(yMath) << 8;
}

}  // namespace

int32_t EncodeChain(const ProcessingChain& c, const int flags[9], bool yMath) {
    uint32_t w = uint32_t(std::clamp(c.halves, -kHalvesLimit, kHalvesLimit) + 64);
    int at = kHalvesBits;
    w |= uint32_t(std::clamp(c.halvesAfter, -kAfterLimit, kAfterLimit) + 32) << at;
    at += kAfterBits;
    w |= uint32_t(int(c.op) + 1) << at;
    at += kOpBits;
    w |= uint32_t(c.unitLost) << at++;
    w |= FlagBits(flags, yMath) << at;
    return int32_t(w | kMark);
}

bool DecodeChain(int32_t word, const int flags[9], bool yMath, ProcessingChain& c) {
    const uint32_t w = uint32_t(word);
    if ((w & kMarkMask) != kMark) return false;
    int at = 0;
    auto take = [&](int bits) {
        const int v = int(w >> at & ((1u << bits) - 1));
        at += bits;
        return v;
    };
    const int halves = take(kHalvesBits) - 64, after = take(kAfterBits) - 32, op = take(kOpBits) - 1;
    const bool lost = take(1) != 0;
    if (uint32_t(take(9)) != FlagBits(flags, yMath)) return false;
    if (op > int(MathOp::Unknown) || std::abs(halves) > kHalvesLimit) return false;
    c.halves = halves;
    c.halvesAfter = after;
    c.op = MathOp(op);
    c.unitLost = lost;
    return true;
}

ProcessingChain ChainOf(int32_t recorded, const int flags[9], bool yMath) {
    ProcessingChain c;
    if (DecodeChain(recorded, flags, yMath, c)) return c;
    // A file from before the chain was kept says only which steps were done: its values are
    // named by the highest of them, as they were titled then.
    int order = 0;
    for (int k = 1; k <= 5; ++k)
        if (flags[k]) order = k;
    const bool integral = flags[6], semiIntegral = flags[7], semiDerivative = flags[8];
    if (integral && !order && !semiDerivative) c.halves = HalfOrder::kIntegral;
    else if (order && !integral) c.halves = order * HalfOrder::kDerivative + (semiIntegral ? 1 : 0);
    else if (semiIntegral && !order && !integral && !semiDerivative) c.halves = HalfOrder::kSemiIntegral;
    else if (semiDerivative && !order && !integral && !semiIntegral) c.halves = HalfOrder::kSemiDerivative;
    return yMath ? AfterMath(c, MathOp::Unknown) : c;
}

namespace {
struct Flags {
    int calculus[9] = {};
    bool yMath = false;
};
Flags FlagsOf(const EcParamBlock& d) {
    Flags f;
    for (int k = 0; k < 9; ++k) f.calculus[k] = d.*kProcessingHistory[k] != 0;
    f.yMath = d.*kProcessingHistory[kProcessingStepCount - 1] != 0;  // the Y operation's
    return f;
}
}  // namespace

ProcessingChain ChainOf(const EcParamBlock& d) {
    const Flags f = FlagsOf(d);
    return ChainOf(d.*kChainWord, f.calculus, f.yMath);
}

void RecordChain(EcParamBlock& d, const ProcessingChain& c) {
    const Flags f = FlagsOf(d);
    d.*kChainWord = EncodeChain(c, f.calculus, f.yMath);
}

namespace {

// A power of a unit counted in halves ("s", "s^2", "s^3/2").
std::string Power(const std::string& u, int h) {
    const int a = h < 0 ? -h : h;
    if (a == 2) return u;
    return u + (a % 2 ? "^" + std::to_string(a) + "/2" : "^" + std::to_string(a / 2));
}

// A base unit times a power of the step unit counted in halves.
std::string UnitText(std::string base, int halves, const std::string& step) {
    if (base == "A" && step == "s" && halves >= 2) base = "C", halves -= 2;  // ampere seconds
    std::string text = base;
    if (halves > 0) text += (text.empty() ? "" : " ") + Power(step, halves);
    if (halves < 0) text = (text.empty() ? "1" : text) + "/" + Power(step, halves);
    return text;
}

std::string Bracketed(const std::string& u) {
    return u.find_first_of(" /^") == std::string::npos ? u : "(" + u + ")";
}

struct OpText {
    const char* name;  // in the title
    const char* unitBefore;
    const char* unitAfter;  // around the unit of the operated value; both null: no unit
};
// clang-format off
constexpr OpText kOps[] = {
    {"Addition",       "", ""},
    {"Subtraction",    "", ""},
    {"Multiplication", "", ""},
    {"Division",       "", ""},
    {"Exponential",    nullptr, nullptr},
    {"Logarithm",      nullptr, nullptr},
    {"Square",         "", "^2"},
    {"Square Root",    "", "^1/2"},
    {"Reciprocal",     "1/", ""},
    {"Math Operation", nullptr, nullptr},
};
// clang-format on

// A current's or charge's title, which says "Density" when the value is per area.
bool DensityName(const std::string& name) {
    auto ends = [&](const std::string& w) {
        return name.size() >= w.size() && name.compare(name.size() - w.size(), w.size(), w) == 0;
    };
    return ends("Current") || ends("Charge");
}

constexpr const char* kOrdinals[6] = {"", "", "2nd ", "3rd ", "4th ", "5th "};
constexpr const char* kUnnamed = "Unnamed Quantity";

// The title of a signal the calculus steps put `halves` of time on; empty where no name fits.
std::string CalculusTitle(const std::string& name, const std::string& base, const std::string& step,
                          int halves, bool perArea) {
    const std::string density = perArea && DensityName(name) ? " Density" : "";
    if (halves == 0) return name + density;
    // A channel's own name (i1, i2) stays in front of the step's title.
    const bool named = name != "Current" && name != "Charge" && name != "Potential";
    std::string title;
    if (halves == HalfOrder::kSemiIntegral) title = "Semi Integral";
    if (halves == HalfOrder::kSemiDerivative) title = "Semi Derivative";
    if (halves == HalfOrder::kIntegral)
        title = base == "A" && step == "s" ? (perArea ? "Charge Density" : "Charge") : "Integral";
    if (halves < 0 && halves % 2 == 0 && halves >= 5 * HalfOrder::kDerivative)
        title = std::string(kOrdinals[halves / HalfOrder::kDerivative]) + "Derivative";
    if (title.empty()) return "";
    return named ? name + " " + title : title;
}

}  // namespace

QuantityName QuantityOf(const std::string& name, const std::string& base, const std::string& step,
                         const ProcessingChain& chain, bool perArea) {
    QuantityName q;
    perArea = perArea && (base == "A" || base == "C") && !chain.UnitChanged();
    if (step.empty() || !chain.Processed()) {
        q.title = perArea && DensityName(name) ? name + " Density" : name;
        q.unit = perArea ? UnitPerArea(base) : base;
        return q;
    }
    q.processed = true;
    if (chain.unitLost) {
        q.title = kUnnamed;
        return q;
    }
    const std::string inner = CalculusTitle(name, base, step, chain.halves, perArea);
    const std::string stepUnit = UnitText(base, chain.halves, step);
    const std::string innerUnit = perArea ? UnitPerArea(stepUnit) : stepUnit;
    q.title = inner.empty() ? kUnnamed : inner;
    q.unit = innerUnit;
    if (chain.op == MathOp::None) return q;
    const OpText& op = kOps[int(chain.op)];
    if (!chain.UnitChanged()) {
        q.title += std::string(" after ") + op.name;
        return q;
    }
    q.title = std::string(op.name) + " of " + q.title;
    q.unit = op.unitBefore ? op.unitBefore + Bracketed(innerUnit) + op.unitAfter : "";
    if (chain.halvesAfter != 0) {
        q.title = kUnnamed;
        // Time joins the operated unit; a unit of two factors or a reciprocal is bracketed.
        const bool bracket = q.unit.find(' ') != std::string::npos || q.unit.rfind("1/", 0) == 0;
        q.unit = UnitText(bracket ? "(" + q.unit + ")" : q.unit, chain.halvesAfter, step);
    }
    return q;
}

namespace {

// The measured signal of a technique: its name and unit, and the unit processing steps over.
struct Signal {
    const char* name;
    const char* base;
    const char* step;
};

Signal SignalOf(int technique) {
    const TechniqueRow& row = TechniqueCatalogue::Row(technique);
    const char* step = row.listStepUnit ? row.listStepUnit : "";
    switch (row.listColumns) {
    case ListColumns::Chronocoulometry:
    case ListColumns::BulkElectrolysis: return {"Charge", "C", step};
    case ListColumns::OpenCircuit: return {"Potential", "V", step};
    // Both parts of the impedance are processed alike.
    case ListColumns::ImpedanceFrequency:
    case ListColumns::ImpedanceTime:
    case ListColumns::ImpedancePotential: return {"Impedance", "ohm", step};
    default: return {"Current", "A", step};
    }
}

}  // namespace

std::string UnitPerArea(const std::string& unit) {
    if (unit.empty()) return unit;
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

std::string UnitTimesArea(const std::string& unit) { return unit.empty() ? unit : unit + " cm^2"; }

bool SameQuantity(const EcParamBlock& a, const EcParamBlock& b) {
    const AreaShown sa = ShownQuantityOf(a).area, sb = ShownQuantityOf(b).area;
    return ChainOf(a) == ChainOf(b) && sa.op == sb.op && (!sa.PerArea() || sa.area == sb.area);
}

QuantityName SignalQuantity(int technique, const ProcessingChain& chain, bool perArea) {
    const Signal s = SignalOf(technique);
    return QuantityOf(s.name, s.base, s.step, chain, perArea);
}

std::string QuantityWords(const EcParamBlock& d) {
    const ShownQuantity shown = ShownQuantityOf(d);
    const AreaShown& area = shown.area;
    const QuantityName& q = shown.signal;
    std::string words = q.title + (q.unit.empty() ? "" : " (" + q.unit + ")");
    if (area.PerArea()) words += ", per area of " + Format("%g", double(area.area)) + " cm^2";
    return words;
}

PeakUnits SweepPeakUnitsOf(const ProcessingChain& chain, bool perArea) {
    const QuantityName height = QuantityOf("Current", "A", "s", chain, perArea);
    // The peak area is the height times time: one more whole power of seconds.
    const QuantityName area =
        QuantityOf("Current", "A", "s", AfterCalculus(chain, HalfOrder::kIntegral), perArea);
    return {height.unit, area.unit};
}

StepLineUnits StepLineUnitsOf(int technique, const ProcessingChain& chain, bool perArea) {
    // Chronoamperometry plots its signal against t^-1/2 (the slope gains s^1/2),
    // chronocoulometry against t^1/2 (the slope loses it).
    const bool cc = technique == TechniqueId::Cc;
    const std::string base = cc ? "C" : "A", name = cc ? "Charge" : "Current";
    const ProcessingChain slope = AfterCalculus(chain, cc ? -1 : 1);
    auto unitOf = [&](const ProcessingChain& c) {
        // An unprocessed signal still has its unit changed by the line's axis.
        return QuantityOf(name, base, "s", c, perArea).unit;
    };
    return {unitOf(slope), unitOf(chain)};
}
